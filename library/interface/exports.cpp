// The export table of QorvUtls, in order of ordinal. Programs bind by these ordinals; they
// never change.
#include "qorvutls.h"

namespace {
template <class F> void (*entry(F* proc))(void) { return reinterpret_cast<void (*)(void)>(proc); }
}  // namespace

extern "C" const QorvExport QORVUTLS_EXPORTS[] = {
    {910, "FULLYIELD", entry(&FULLYIELD)},
    {990, "GETFREERESOURCES", entry(&GETFREERESOURCES)},
    {1050, "MIN", entry(&MIN)},
    {1060, "MAX", entry(&MAX)},
    {1070, "INTTOSTR", entry(&INTTOSTR)},
    {1080, "LEADINGZERO", entry(&LEADINGZERO)},
    {1090, "JUSTIFYINT", entry(&JUSTIFYINT)},
    {1200, "INTTOBUF", entry(&INTTOBUF)},
    {1210, "BUFTOINT", entry(&BUFTOINT)},
    {1250, "TIMETOBUF", entry(&TIMETOBUF)},
    {1260, "SHORTDATETOBUF", entry(&SHORTDATETOBUF)},
    {1300, "ERRORMESSAGE", entry(&ERRORMESSAGE)},
    {2000, "ENUMFILES", entry(&ENUMFILES)},
    {2010, "DRIVEVALID", entry(&DRIVEVALID)},
    {2020, "EXISTS", entry(&EXISTS)},
    {2025, "ISSAMEFILE", entry(&ISSAMEFILE)},
    {2030, "ISEXECUTABLE", entry(&ISEXECUTABLE)},
    {2040, "ISWILD", entry(&ISWILD)},
    {2050, "MATCHWILDBUF", entry(&MATCHWILDBUF)},
    {2060, "MATCHWILDNAME", entry(&MATCHWILDNAME)},
    {2070, "MAKEWILDDEST", entry(&MAKEWILDDEST)},
    {2080, "TACKON", entry(&TACKON)},
    {2090, "STRIPDIR", entry(&STRIPDIR)},
    {2100, "DIRONLY", entry(&DIRONLY)},
    {2110, "BASENAMEONLY", entry(&BASENAMEONLY)},
    {2120, "NAMEONLY", entry(&NAMEONLY)},
    {2130, "EXTONLY", entry(&EXTONLY)},
    {2140, "ATTRIBUTESTR", entry(&ATTRIBUTESTR)},
    {3010, "GETDISKLABEL", entry(&GETDISKLABEL)},
    {3020, "SETDISKLABEL", entry(&SETDISKLABEL)},
    {3030, "DELETEFILE", entry(&DELETEFILE)},
    {3040, "COPYFILE", entry(&COPYFILE)},
    {3050, "MOVEFILE", entry(&MOVEFILE)},
    {3060, "RENAMEFILE", entry(&RENAMEFILE)},
    {3070, "GETMEDIATYPE", entry(&GETMEDIATYPE)},
    {3080, "GETFILESIZE", entry(&GETFILESIZE)},
    {3081, "WEP", entry(&WEP)},
    {0, nullptr, nullptr},
};
