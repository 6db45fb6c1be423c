// Texts with "&" marks, the one reading of them for dialogs, menus, the system menu, controls
// and picture buttons: "&x" shows x underlined and makes it the text's mnemonic, "&&" shows one
// "&", and an "&" at the very end shows as itself. Mnemonics compare without regard to case, as
// the system folds ANSI text: accented capitals too.
#pragma once

#include <string>
#include <string_view>

namespace user {

// A text as it shows.
struct ShownText {
    std::string text;
    int mnemonic = -1; // the position of the underlined character, or -1
};
// With `prefix` false, "&" is a plain character (a label with SS_NOPREFIX).
ShownText ParseMnemonic(std::string_view text, bool prefix = true);

// The character folded as mnemonics compare it.
char FoldMnemonic(char c);
// The text's mnemonic, folded; 0 for none.
char MnemonicOf(std::string_view text);

} // namespace user
