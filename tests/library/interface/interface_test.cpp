// The export table that programs bind by ordinal, the exit routine, and the crossing of names
// between the ANSI and OEM character sets.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <string>
#include <vector>

#include "library_state.h"
#include "oem_names.h"
#include "qorvutls.h"

namespace {

TEST(Exports, EveryOrdinalNamesItsOwnCLinkageFunction) {
    const struct {
        uint16_t ordinal;
        const char* name;
    } published[] = {
        {910, "FULLYIELD"},     {990, "GETFREERESOURCES"}, {1050, "MIN"},
        {1060, "MAX"},          {1070, "INTTOSTR"},        {1080, "LEADINGZERO"},
        {1090, "JUSTIFYINT"},   {1200, "INTTOBUF"},        {1210, "BUFTOINT"},
        {1250, "TIMETOBUF"},    {1260, "SHORTDATETOBUF"},  {1300, "ERRORMESSAGE"},
        {2000, "ENUMFILES"},    {2010, "DRIVEVALID"},      {2020, "EXISTS"},
        {2025, "ISSAMEFILE"},   {2030, "ISEXECUTABLE"},    {2040, "ISWILD"},
        {2050, "MATCHWILDBUF"}, {2060, "MATCHWILDNAME"},   {2070, "MAKEWILDDEST"},
        {2080, "TACKON"},       {2090, "STRIPDIR"},        {2100, "DIRONLY"},
        {2110, "BASENAMEONLY"}, {2120, "NAMEONLY"},        {2130, "EXTONLY"},
        {2140, "ATTRIBUTESTR"}, {3010, "GETDISKLABEL"},    {3020, "SETDISKLABEL"},
        {3030, "DELETEFILE"},   {3040, "COPYFILE"},        {3050, "MOVEFILE"},
        {3060, "RENAMEFILE"},   {3070, "GETMEDIATYPE"},    {3080, "GETFILESIZE"},
        {3081, "WEP"},
    };
    size_t count = 0;
    while (QORVUTLS_EXPORTS[count].ordinal != 0) {
        count++;
    }
    ASSERT_EQ(count, std::size(published));
    for (size_t i = 0; i < count; i++) {
        const QorvExport& entry = QORVUTLS_EXPORTS[i];
        EXPECT_EQ(entry.ordinal, published[i].ordinal) << published[i].name;
        EXPECT_STREQ(entry.name, published[i].name);
        // The name is exported unmangled and the table points at that very function.
        void* byName = dlsym(RTLD_DEFAULT, published[i].name);
        EXPECT_NE(byName, nullptr) << published[i].name;
        EXPECT_EQ(reinterpret_cast<void*>(entry.proc), byName) << published[i].name;
    }
    EXPECT_EQ(QORVUTLS_EXPORTS[count].name, nullptr);
}

TEST(Exports, CallsThroughTheTableReachTheFunctions) {
    auto find = [](uint16_t ordinal) {
        for (const QorvExport* e = QORVUTLS_EXPORTS; e->ordinal != 0; e++) {
            if (e->ordinal == ordinal) {
                return e->proc;
            }
        }
        return static_cast<void (*)(void)>(nullptr);
    };
    auto min = reinterpret_cast<int16_t (*)(int16_t, int16_t)>(find(1050));
    auto tackOn = reinterpret_cast<char* (*)(char*, const char*)>(find(2080));
    ASSERT_NE(min, nullptr);
    ASSERT_NE(tackOn, nullptr);
    EXPECT_EQ(min(-3, 4), -3);
    char path[80] = "C:\\WIN";
    EXPECT_STREQ(tackOn(path, "A.TXT"), "C:\\WIN\\A.TXT");
}

TEST(WEP, RecordsTheExitCodeAndReturnsOne) {
    EXPECT_EQ(WEP(0), 1);
    EXPECT_EQ(LibraryExitCode, 0);
    EXPECT_EQ(WEP(1), 1);
    EXPECT_EQ(LibraryExitCode, 1);
}

TEST(LibraryData, DriveTemplatesStartWithAPlaceForTheLetter) {
    EXPECT_STREQ(LabelSearchTemplate, "?:\\*.*");
    EXPECT_STREQ(LabelRootTemplate, "?:\\");
    EXPECT_EQ(DosStatus, 0);
}

TEST(OemNames, ConvertBothWaysAndBackAgain) {
    // e acute and u umlaut: 0xE9 and 0xFC in the ANSI set, 0x82 and 0x81 in the OEM set.
    char oem[80];
    EXPECT_EQ(ToOem(oem, "CAF\xe9\\M\xfcLLER.TXT"), oem);
    EXPECT_STREQ(oem, "CAF\x82\\M\x81LLER.TXT");
    char ansi[80];
    EXPECT_EQ(ToAnsi(ansi, oem), ansi);
    EXPECT_STREQ(ansi, "CAF\xe9\\M\xfcLLER.TXT");
    // In place.
    char name[80] = "\xe9t\xe9";
    ToOem(name, name);
    EXPECT_STREQ(name, "\x82t\x82");
}

TEST(OemNames, CutNamesAt79Characters) {
    std::string longName(200, 'N');
    for (auto convert : {&ToOem, &ToAnsi}) {
        unsigned char buffer[120];
        std::memset(buffer, 0xCC, sizeof buffer);
        char* text = reinterpret_cast<char*>(buffer);
        convert(text, longName.c_str());
        EXPECT_EQ(std::string(text), longName.substr(0, 79));
        for (size_t i = 80; i < sizeof buffer; i++) {
            ASSERT_EQ(buffer[i], 0xCC) << "byte " << i << " written";
        }
    }
}

} // namespace
