// Fuzz target of the attribute record (user.DOSATTRIB): any bytes, in the text form or the binary
// one of file servers, either give no bits or give only hidden, system and archive; the text
// this layer writes reads back as the bits it was written for.
#include "dos/entry_info.h"
#include "fuzz_support.h"
#include "msdos.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr BYTE RecordBits = DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_ARCHIVE;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Exactly the bytes of the record, as the host hands them over.
    char* record = new char[size];
    std::memcpy(record, data, size);
    BYTE bits = 0xFF;
    if (dos::ParseDosAttrib(record, size, &bits))
        Check((bits & ~RecordBits) == 0);
    else
        Check(bits == 0xFF);
    delete[] record;

    BYTE wanted = size > 0 ? data[0] : 0;
    std::string text = dos::DosAttribText(wanted);
    Check(dos::ParseDosAttrib(text.data(), text.size(), &bits) && bits == (wanted & RecordBits));
    return 0;
}
