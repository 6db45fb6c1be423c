// The program's import tables: every QorvUtls export it uses, under the export's own name and
// type, and BWCC's four entry points under the names of their roles. WinMain binds both modules
// by ordinal before it does anything else; until then every slot is empty.
#pragma once

#include "bwcc.h"
#include "qorvutls_types.h"
#include "wintypes.h"

extern void (*FULLYIELD)(void);
extern int16_t (*GETFREERESOURCES)(void);
extern int16_t (*MIN)(int16_t a, int16_t b);
extern int16_t (*MAX)(int16_t a, int16_t b);
extern QorvText (*INTTOSTR)(int64_t value);
extern QorvText (*LEADINGZERO)(uint16_t value);
extern QorvText (*JUSTIFYINT)(int64_t value, uint16_t width);
extern char* (*INTTOBUF)(char* dest, int64_t value);
extern int32_t (*BUFTOINT)(const char* text);
extern char* (*TIMETOBUF)(char* dest, int16_t hour, int16_t minute, int16_t second);
extern char* (*SHORTDATETOBUF)(char* dest, int16_t year, int16_t month, int16_t day);
extern char* (*ERRORMESSAGE)(char* dest, uint16_t most, int16_t code);
extern int16_t (*ENUMFILES)(const char* path, uint16_t attrs, uint8_t recurse, uint8_t before,
                            EnumCallback callback, intptr_t data);
extern uint8_t (*DRIVEVALID)(char drive);
extern int16_t (*EXISTS)(const char* path, int16_t* error);
extern uint8_t (*ISSAMEFILE)(const char* first, const char* second);
extern uint8_t (*ISEXECUTABLE)(const char* path);
extern uint8_t (*ISWILD)(const char* path);
extern uint8_t (*MATCHWILDBUF)(const char* text, const char* pattern);
extern uint8_t (*MATCHWILDNAME)(const char* name, const char* pattern);
extern char* (*MAKEWILDDEST)(char* dest, const char* name, const char* pattern);
extern char* (*TACKON)(char* path, const char* name);
extern char* (*STRIPDIR)(char* path);
extern char* (*DIRONLY)(char* dest, const char* path);
extern char* (*BASENAMEONLY)(char* dest, const char* path);
extern char* (*NAMEONLY)(char* dest, const char* path);
extern char* (*EXTONLY)(char* dest, const char* path);
extern char* (*ATTRIBUTESTR)(char* dest, uint16_t attrs);
extern char* (*GETDISKLABEL)(char* dest, char drive);
extern int16_t (*SETDISKLABEL)(char drive, const char* label);
extern int16_t (*DELETEFILE)(const char* path);
extern int16_t (*COPYFILE)(const char* source, const char* destination);
extern int16_t (*MOVEFILE)(const char* source, const char* destination);
extern int16_t (*RENAMEFILE)(const char* oldPath, const char* newPath);
extern uint8_t (*GETMEDIATYPE)(char drive, char* other);
extern int64_t (*GETFILESIZE)(const char* path, int16_t* error);

extern BorDialogBoxProc RunModalDialog;          // ordinal 2
extern BorCreateDialogProc CreateModelessDialog; // ordinal 4
extern BorDefDialogProcProc DefaultDialogProc;   // ordinal 6
extern BorMessageBoxProc ShowMessageBox;         // ordinal 9

// Binds QorvUtls, then BWCC. FALSE with the message naming the missing module or ordinal in
// errorText when either cannot be bound whole.
BOOL BindProgramImports(char* errorText, int errorSize);
