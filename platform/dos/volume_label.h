// Volume labels of host drives: one line of text in the file .windows-label in the drive's root.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace dos {

constexpr size_t MaxLabelLength = 11;

// The label (OEM, at most 11 characters) and the time it was written; false when there is none
// (no file, or one that is not a regular file).
bool ReadLabel(const std::string& root, std::string* label, timespec* written = nullptr);
// Writes (or replaces) the label; errno on failure, 0 on success.
int WriteLabel(const std::string& root, const std::string& label);
int RemoveLabel(const std::string& root);

// The label that the start of a label file gives (OEM, the first line's first 11 characters,
// blanks at the end trimmed); empty for none. And the file text of a label.
std::string LabelFromFileText(std::string_view text);
std::string LabelFileText(const std::string& label);

// The label as the 8+3 name fields of a directory entry or control block hold it.
std::string LabelFromFields(const char* name8, const char* ext3);
// Whether a text may be a label: not empty, and none of the characters a name may not hold.
bool IsLabelText(const std::string& label);

// The label as a found entry's name: eight characters, a dot, the rest.
std::string LabelAsEntryName(const std::string& label);

} // namespace dos
