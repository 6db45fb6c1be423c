// QorvUtls: the exported interface. Every export has C linkage under its own name and is listed
// in QORVUTLS_EXPORTS by ordinal; programs bind by ordinal (they include only qorvutls_types.h
// and call through their own import table).
#pragma once

#include "qorvutls_types.h"

extern "C" {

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
