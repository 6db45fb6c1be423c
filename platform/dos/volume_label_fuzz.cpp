// Fuzz target of volume label texts: the start of any label file gives a label of at most 11
// OEM characters without blanks at its end (or none), which is written and read back as itself,
// and fits the 8+3 fields of an entry and a control block.
#include "dos/volume_label.h"
#include "fuzz_support.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string label = dos::LabelFromFileText(text);
    Check(label.size() <= dos::MaxLabelLength);
    if (label.empty())
        return 0;
    char last = label.back();
    Check(last != ' ' && last != '\t' && last != '\r' && last != '\n');
    Check(label.find('\n') == std::string::npos);

    Check(dos::LabelFromFileText(dos::LabelFileText(label)) == label);

    std::string entry = dos::LabelAsEntryName(label);
    Check(entry.size() <= 12 && (label.size() <= 8 ? entry == label : entry[8] == '.'));
    std::string fields = label + std::string(11 - label.size(), ' ');
    Check(dos::LabelFromFields(fields.data(), fields.data() + 8) == label);
    return 0;
}
