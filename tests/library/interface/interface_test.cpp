// The export table that programs bind by ordinal, the exit routine, and the crossing of names
// between the ANSI and OEM character sets.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

#include "library_state.h"
#include "oem_names.h"
#include "qorvutls.h"

namespace {

// The exports as their list gives them: the table must hold each, under its name and type.
struct Published {
    uint16_t ordinal;
    const char* name;
    const char* type;
};
const Published PublishedExports[] = {
#define QORVUTLS_EXPORT(ordinal, proc, result, parameters)                                         \
    {ordinal, #proc, typeid(QorvProc::proc*).name()},
#include "qorvutls_exports.h"
};

TEST(Exports, EveryOrdinalNamesItsOwnCLinkageFunctionOfItsType) {
    size_t count = 0;
    while (QORVUTLS_EXPORTS[count].ordinal != 0) {
        count++;
    }
    // Thirty-six functions and the exit routine, in order of ordinal.
    ASSERT_EQ(std::size(PublishedExports), 37u);
    EXPECT_STREQ(PublishedExports[36].name, "WEP");
    ASSERT_EQ(count, std::size(PublishedExports));
    for (size_t i = 0; i < count; i++) {
        if (i > 0) {
            EXPECT_LT(PublishedExports[i - 1].ordinal, PublishedExports[i].ordinal);
        }
        const ModuleExport& entry = QORVUTLS_EXPORTS[i];
        const Published& published = PublishedExports[i];
        EXPECT_EQ(entry.ordinal, published.ordinal) << published.name;
        EXPECT_STREQ(entry.name, published.name);
        EXPECT_STREQ(entry.type, published.type) << published.name;
        // The name is exported unmangled and the table points at that very function.
        void* byName = dlsym(RTLD_DEFAULT, published.name);
        EXPECT_NE(byName, nullptr) << published.name;
        EXPECT_EQ(reinterpret_cast<void*>(entry.proc), byName) << published.name;
    }
    EXPECT_EQ(QORVUTLS_EXPORTS[count].name, nullptr);
}

TEST(Exports, SlotsOfTheExportsTypesBindAndCallThrough) {
    QorvProc::MIN* min = nullptr;
    QorvProc::TACKON* tackOn = nullptr;
    const ModuleImport imports[] = {ImportOf(1050, &min), ImportOf(2080, &tackOn)};
    char error[128];
    ASSERT_EQ(BindImportsFromTable("QORVUTLS", QORVUTLS_EXPORTS, imports, 2, error, sizeof error),
              TRUE)
        << error;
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
