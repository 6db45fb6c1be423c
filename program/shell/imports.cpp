// The import tables by ordinal. The ordinals are those of the modules' export tables and never
// change; a slot stays empty until BindProgramImports fills it.
#include "imports.h"

#include "kernel.h"

void (*FULLYIELD)(void);
int16_t (*GETFREERESOURCES)(void);
int16_t (*MIN)(int16_t, int16_t);
int16_t (*MAX)(int16_t, int16_t);
QorvText (*INTTOSTR)(int64_t);
QorvText (*LEADINGZERO)(uint16_t);
QorvText (*JUSTIFYINT)(int64_t, uint16_t);
char* (*INTTOBUF)(char*, int64_t);
int32_t (*BUFTOINT)(const char*);
char* (*TIMETOBUF)(char*, int16_t, int16_t, int16_t);
char* (*SHORTDATETOBUF)(char*, int16_t, int16_t, int16_t);
char* (*ERRORMESSAGE)(char*, uint16_t, int16_t);
int16_t (*ENUMFILES)(const char*, uint16_t, uint8_t, uint8_t, EnumCallback, intptr_t);
uint8_t (*DRIVEVALID)(char);
int16_t (*EXISTS)(const char*, int16_t*);
uint8_t (*ISSAMEFILE)(const char*, const char*);
uint8_t (*ISEXECUTABLE)(const char*);
uint8_t (*ISWILD)(const char*);
uint8_t (*MATCHWILDBUF)(const char*, const char*);
uint8_t (*MATCHWILDNAME)(const char*, const char*);
char* (*MAKEWILDDEST)(char*, const char*, const char*);
char* (*TACKON)(char*, const char*);
char* (*STRIPDIR)(char*);
char* (*DIRONLY)(char*, const char*);
char* (*BASENAMEONLY)(char*, const char*);
char* (*NAMEONLY)(char*, const char*);
char* (*EXTONLY)(char*, const char*);
char* (*ATTRIBUTESTR)(char*, uint16_t);
char* (*GETDISKLABEL)(char*, char);
int16_t (*SETDISKLABEL)(char, const char*);
int16_t (*DELETEFILE)(const char*);
int16_t (*COPYFILE)(const char*, const char*);
int16_t (*MOVEFILE)(const char*, const char*);
int16_t (*RENAMEFILE)(const char*, const char*);
uint8_t (*GETMEDIATYPE)(char, char*);
int64_t (*GETFILESIZE)(const char*, int16_t*);

BorDialogBoxProc RunModalDialog;
BorCreateDialogProc CreateModelessDialog;
BorDefDialogProcProc DefaultDialogProc;
BorMessageBoxProc ShowMessageBox;

namespace {

// A slot of any procedure type as the binder sees it: the untyped procedure pointer.
template <class Proc> void (**Slot(Proc* slot))(void) {
    return reinterpret_cast<void (**)(void)>(slot);
}

const ModuleImport QorvUtlsImports[] = {
    {910, Slot(&FULLYIELD)},     {990, Slot(&GETFREERESOURCES)}, {1050, Slot(&MIN)},
    {1060, Slot(&MAX)},          {1070, Slot(&INTTOSTR)},        {1080, Slot(&LEADINGZERO)},
    {1090, Slot(&JUSTIFYINT)},   {1200, Slot(&INTTOBUF)},        {1210, Slot(&BUFTOINT)},
    {1250, Slot(&TIMETOBUF)},    {1260, Slot(&SHORTDATETOBUF)},  {1300, Slot(&ERRORMESSAGE)},
    {2000, Slot(&ENUMFILES)},    {2010, Slot(&DRIVEVALID)},      {2020, Slot(&EXISTS)},
    {2025, Slot(&ISSAMEFILE)},   {2030, Slot(&ISEXECUTABLE)},    {2040, Slot(&ISWILD)},
    {2050, Slot(&MATCHWILDBUF)}, {2060, Slot(&MATCHWILDNAME)},   {2070, Slot(&MAKEWILDDEST)},
    {2080, Slot(&TACKON)},       {2090, Slot(&STRIPDIR)},        {2100, Slot(&DIRONLY)},
    {2110, Slot(&BASENAMEONLY)}, {2120, Slot(&NAMEONLY)},        {2130, Slot(&EXTONLY)},
    {2140, Slot(&ATTRIBUTESTR)}, {3010, Slot(&GETDISKLABEL)},    {3020, Slot(&SETDISKLABEL)},
    {3030, Slot(&DELETEFILE)},   {3040, Slot(&COPYFILE)},        {3050, Slot(&MOVEFILE)},
    {3060, Slot(&RENAMEFILE)},   {3070, Slot(&GETMEDIATYPE)},    {3080, Slot(&GETFILESIZE)},
};

const ModuleImport BwccImports[] = {
    {BWCC_ORDINAL_DIALOGBOX, Slot(&RunModalDialog)},
    {BWCC_ORDINAL_CREATEDIALOG, Slot(&CreateModelessDialog)},
    {BWCC_ORDINAL_DEFDIALOGPROC, Slot(&DefaultDialogProc)},
    {BWCC_ORDINAL_MESSAGEBOX, Slot(&ShowMessageBox)},
};

} // namespace

BOOL BindProgramImports(char* errorText, int errorSize) {
    if (!BindModuleImports("QORVUTLS", QorvUtlsImports,
                           int(sizeof QorvUtlsImports / sizeof QorvUtlsImports[0]), errorText,
                           errorSize))
        return FALSE;
    return BindModuleImports("BWCC", BwccImports, int(sizeof BwccImports / sizeof BwccImports[0]),
                             errorText, errorSize);
}
