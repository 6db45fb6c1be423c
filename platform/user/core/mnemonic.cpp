/*
 * Copies a text without its "&" marks in one pass, noting where the first marked character lands.
 */
#include "user/core/mnemonic.h"

#include "user/controls/list_items.h"

namespace user {

ShownText ParseMnemonic(std::string_view text, bool prefix) {
    ShownText shown;
    for (size_t i = 0; i < text.size(); i++) {
        char c = text[i];
        if (prefix && c == '&' && i + 1 < text.size()) {
            i++;
            // The first mark wins, and its position counts shown characters: "A&&B&C" shows "A&BC"
            // with the mnemonic at 3.
            if (text[i] != '&' && shown.mnemonic < 0)
                shown.mnemonic = int(shown.text.size());
            shown.text += text[i];
            continue;
        }
        shown.text += c;
    }
    return shown;
}

char FoldMnemonic(char c) {
    return char(controls::AnsiLowerChar(static_cast<unsigned char>(c)));
}

char MnemonicOf(std::string_view text) {
    ShownText shown = ParseMnemonic(text);
    return shown.mnemonic < 0 ? '\0' : FoldMnemonic(shown.text[size_t(shown.mnemonic)]);
}

} // namespace user
