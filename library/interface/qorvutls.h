// QorvUtls: the exported interface. Every export has C linkage under its own name and is listed
// in QORVUTLS_EXPORTS by ordinal; programs bind by ordinal.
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

void FULLYIELD(void);
int16_t GETFREERESOURCES(void);
int16_t MIN(int16_t a, int16_t b);
int16_t MAX(int16_t a, int16_t b);
QorvText INTTOSTR(int64_t value);
QorvText LEADINGZERO(uint16_t value);
QorvText JUSTIFYINT(int64_t value, uint16_t width);
char* INTTOBUF(char* dest, int64_t value);
int32_t BUFTOINT(const char* text);
char* TIMETOBUF(char* dest, int16_t hour, int16_t minute, int16_t second);
char* SHORTDATETOBUF(char* dest, int16_t year, int16_t month, int16_t day);
char* ERRORMESSAGE(char* dest, uint16_t most, int16_t code);
int16_t ENUMFILES(const char* path, uint16_t attrs, uint8_t recurse, uint8_t before,
                  EnumCallback callback, intptr_t data);
uint8_t DRIVEVALID(char drive);
int16_t EXISTS(const char* path, int16_t* error);
uint8_t ISSAMEFILE(const char* first, const char* second);
uint8_t ISEXECUTABLE(const char* path);
uint8_t ISWILD(const char* path);
uint8_t MATCHWILDBUF(const char* text, const char* pattern);
uint8_t MATCHWILDNAME(const char* name, const char* pattern);
char* MAKEWILDDEST(char* dest, const char* name, const char* pattern);
char* TACKON(char* path, const char* name);
char* STRIPDIR(char* path);
char* DIRONLY(char* dest, const char* path);
char* BASENAMEONLY(char* dest, const char* path);
char* NAMEONLY(char* dest, const char* path);
char* EXTONLY(char* dest, const char* path);
char* ATTRIBUTESTR(char* dest, uint16_t attrs);
char* GETDISKLABEL(char* dest, char drive);
int16_t SETDISKLABEL(char drive, const char* label);
int16_t DELETEFILE(const char* path);
int16_t COPYFILE(const char* source, const char* destination);
int16_t MOVEFILE(const char* source, const char* destination);
int16_t RENAMEFILE(const char* oldPath, const char* newPath);
uint8_t GETMEDIATYPE(char drive, char* other);
int64_t GETFILESIZE(const char* path, int16_t* error);
int16_t WEP(int16_t exitCode);

}  // extern "C"

static_assert(sizeof(SearchRec) == 43, "SearchRec is the 43-byte DOS find record");
static_assert(offsetof(SearchRec, Attr) == 21 && offsetof(SearchRec, Time) == 22 &&
                  offsetof(SearchRec, Size) == 26 && offsetof(SearchRec, Name) == 30,
              "SearchRec field offsets are pinned");
