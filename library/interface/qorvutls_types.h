// QorvUtls: the types that cross its interface. A program that binds the library by ordinal
// includes this header alone and declares its own import table.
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
    uint32_t Time;  // packed time in the low 16 bits, packed date in the high 16 bits
    uint32_t Size;
    char Name[13];
};
#pragma pack(pop)

typedef uint8_t (*EnumCallback)(SearchRec* entry, intptr_t data);

struct QorvExport {
    uint16_t ordinal;
    const char* name;
    void (*proc)(void);
};
extern const QorvExport QORVUTLS_EXPORTS[];

}  // extern "C"

static_assert(sizeof(SearchRec) == 43, "SearchRec is the 43-byte DOS find record");
static_assert(offsetof(SearchRec, Attr) == 21 && offsetof(SearchRec, Time) == 22 &&
                  offsetof(SearchRec, Size) == 26 && offsetof(SearchRec, Name) == 30,
              "SearchRec field offsets are pinned");
