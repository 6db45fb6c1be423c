// QorvUtls: the types that cross its interface. A program that binds the library by ordinal
// includes this header alone and makes its import slots from qorvutls_exports.h.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// A text value returned by value: at most 255 characters and the null.
struct QorvText {
    char text[256];
};

// The DOS find record of one entry, 43 bytes, packed.
#pragma pack(push, 1)
struct SearchRec {
    char Reserved[21];
    uint8_t Attr;
    uint32_t Time; // packed time in the low 16 bits, packed date in the high 16 bits
    uint32_t Size;
    char Name[13];
};
#pragma pack(pop)

typedef uint8_t (*EnumCallback)(SearchRec* entry, intptr_t data);

} // extern "C"

// The type of each export, under the export's name: QorvProc::COPYFILE is the type of COPYFILE.
// The library declares its exports with these types and a program its import slots, so the two
// cannot disagree.
namespace QorvProc {
#define QORVUTLS_EXPORT(ordinal, name, result, parameters) using name = result parameters;
#include "qorvutls_exports.h"
} // namespace QorvProc

static_assert(sizeof(SearchRec) == 43, "SearchRec is the 43-byte DOS find record");
static_assert(offsetof(SearchRec, Attr) == 21 && offsetof(SearchRec, Time) == 22 &&
                  offsetof(SearchRec, Size) == 26 && offsetof(SearchRec, Name) == 30,
              "SearchRec field offsets are pinned");
