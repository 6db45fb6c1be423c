// Volume label files.
#include "dos/volume_label.h"

#include "charset/charset.h"
#include "dos/dir_view.h"
#include "dos/dos_state.h"
#include "host/own_files.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace dos {

namespace {

std::string TrimRight(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r' ||
                             text.back() == '\t'))
        text.pop_back();
    return text;
}

} // namespace

std::string LabelFromFileText(std::string_view text) {
    // Without a newline, find gives npos and the whole text is the line; trimming also drops the
    // \r of a CRLF ending.
    std::string line = TrimRight(std::string(text.substr(0, text.find('\n'))));
    std::string oem;
    // When conversion fails, each byte from 0x80 up becomes its own '_', so a two-byte UTF-8
    // character gives two.
    if (!charset::Utf8ToOem(line, &oem)) {
        oem.clear();
        for (char c : line)
            oem += (uint8_t(c) < 0x80) ? c : '_';
    }
    // Trimmed again because the cut can expose a blank: "ABCDEFGHIJ KL" is cut after the space and
    // ends as "ABCDEFGHIJ".
    return TrimRight(oem.substr(0, MaxLabelLength));
}

std::string LabelFileText(const std::string& label) {
    return charset::OemToUtf8(label) + "\n";
}

// On false, neither *label nor *written is touched.
bool ReadLabel(const std::string& root, std::string* label, timespec* written) {
    host::OwnFile file(JoinHost(root, LabelFileName));
    if (!file.ready())
        return false;
    // A label is one short line: the start of the file is all there is to read.
    char buffer[256];
    ssize_t length = read(file.descriptor(), buffer, sizeof buffer);
    if (length < 0)
        return false;
    std::string oem = LabelFromFileText(std::string_view(buffer, size_t(length)));
    if (oem.empty())
        return false;
    *label = oem;
    if (written)
        *written = file.facts().st_mtim;
    return true;
}

int WriteLabel(const std::string& root, const std::string& label) {
    // Written beside it and renamed over it, so that a failed write keeps the old label.
    return host::ReplaceOwnFile(JoinHost(root, LabelFileName), LabelFileText(label), 0644);
}

int RemoveLabel(const std::string& root) {
    return unlink(JoinHost(root, LabelFileName).c_str()) == 0 ? 0 : errno;
}

std::string LabelFromFields(const char* name8, const char* ext3) {
    // The fields need no terminator, and blanks between them stay: "AB      " and "C  " give "AB
    // C".
    return TrimRight(std::string(name8, 8) + std::string(ext3, 3));
}

bool IsLabelText(const std::string& label) {
    if (label.empty())
        return false;
    // The cast lets OEM bytes from 0x80 up pass where char is signed. Length is not checked here.
    for (char c : label)
        if (uint8_t(c) < 0x20 || std::strchr("*?/\\|.,;:+=<>[]\"", c))
            return false;
    return true;
}

std::string LabelAsEntryName(const std::string& label) {
    if (label.size() <= 8)
        return label;
    // "MYDISKLABEL" becomes "MYDISKLA.BEL", so 11 characters take 12.
    return label.substr(0, 8) + "." + label.substr(8);
}

} // namespace dos
