// Binding by ordinal against a real shared library built beside the tests (libqvtestmod.so) and
// against a table in hand: found, missing ordinal, missing module, missing table.
#include "kernel.h"
#include "platformhooks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using TenProc = int (*)();
using TwiceProc = int (*)(int);

// Targets the binder writes through the addresses handed to ImportOf. They start null so that a
// test can tell a filled slot from an untouched one. Their types count too: an export whose type
// differs from its slot's is refused.
struct Slots {
    TenProc ten = nullptr;
    TwiceProc twice = nullptr;
    TenProc other = nullptr;
};

int Seven() {
    return 7;
}

} // namespace

TEST(BindModuleImports, FillsEverySlotByOrdinal) {
    PlatformReset();
    Slots slots;
    // The imports are listed as 20, then 10, so the calls below give 10 and 42 only if each slot
    // was matched by its ordinal and not by its position.
    ModuleImport imports[] = {ImportOf(20, &slots.twice), ImportOf(10, &slots.ten)};
    // The buffer starts with text in it, so the empty string checked below shows that a successful
    // binding clears the message.
    char error[128] = "untouched";
    ASSERT_EQ(BindModuleImports("QvTestMod", imports, 2, error, sizeof error), TRUE) << error;
    EXPECT_STREQ(error, "");
    ASSERT_NE(slots.ten, nullptr);
    ASSERT_NE(slots.twice, nullptr);
    EXPECT_EQ(slots.ten(), 10);
    EXPECT_EQ(slots.twice(21), 42);
    // The module was bound as "QvTestMod" and is found in lower case, so the lookup ignores case.
    EXPECT_TRUE(GetModuleHandle("qvtestmod"));
}

TEST(BindModuleImports, FailuresNameTheModuleAndFillNothing) {
    struct Case {
        const char* module;
        uint16_t missingOrdinal;
        std::string message; // the whole message, or its beginning when it ends in "..."
    } cases[] = {
        {"QVTESTMOD", 2045, "Module QVTESTMOD has no export with ordinal 2045"},
        {"qvtestmod", 30, "Module QVTESTMOD has no export with ordinal 30"},
        // TWICE takes a number, the slot does not.
        {"QVTESTMOD", 20,
         "Module QVTESTMOD: the export with ordinal 20 is not of the type its import takes"},
        {"NoSuchMod", 10, "Cannot load module NOSUCHMOD: ..."},
        {"QUORVELPLATFORM", 10,
         "Module QUORVELPLATFORM has no export table QUORVELPLATFORM_EXPORTS"},
    };
    for (const Case& c : cases) {
        PlatformReset();
        Slots slots;
        // Ordinal 10 comes first and does exist in the test library, while the second import is
        // the one that fails there. A binder that filled slots as it went would leave the first
        // one set, so every import has to be resolved before any slot is written.
        ModuleImport imports[] = {ImportOf(10, &slots.ten),
                                  ImportOf(c.missingOrdinal, &slots.other)};
        char error[160];
        EXPECT_EQ(BindModuleImports(c.module, imports, 2, error, sizeof error), FALSE) << c.module;
        std::string got = error;
        // The loader's own wording differs between systems, so such a row compares only the text
        // before the three dots and then requires that something follows it.
        if (c.message.ends_with("...")) {
            std::string start = c.message.substr(0, c.message.size() - 3);
            EXPECT_EQ(got.substr(0, start.size()), start);
            EXPECT_GT(got.size(), start.size()) << "the loader's reason is missing";
        } else {
            EXPECT_EQ(got, c.message);
        }
        EXPECT_EQ(slots.ten, nullptr) << c.module << ": a slot was filled by a failed binding";
        EXPECT_EQ(slots.other, nullptr) << c.module;
    }
}

TEST(BindModuleImports, CutsTheMessageToItsBuffer) {
    TenProc slot = nullptr;
    ModuleImport imports[] = {ImportOf(10, &slot)};
    char error[12];
    std::memset(error, 0xCC, sizeof error);
    // The array holds 12 bytes but the call is told 8. Seven characters, "Cannot " with its space,
    // and the terminator fill bytes 0 to 7, and byte 8 must keep its 0xCC.
    EXPECT_EQ(BindModuleImports("NoSuchMod", imports, 1, error, 8), FALSE);
    EXPECT_STREQ(error, "Cannot ");
    // The cast is needed because a plain char may be signed, and 0xCC would then compare as a
    // negative number.
    EXPECT_EQ(uint8_t(error[8]), 0xCC);
}

TEST(BindImportsFromTable, BindsAgainstATableInHand) {
    PlatformReset();
    // The binder gets no count of exports, so the row of zeros and nulls has to end the table.
    const ModuleExport table[] = {
        ExportOf(5, "SEVEN", &Seven),
        {0, nullptr, nullptr, nullptr},
    };
    TenProc slot = nullptr;
    ModuleImport good[] = {ImportOf(5, &slot)};
    char error[80];
    ASSERT_EQ(BindImportsFromTable("Linked", table, good, 1, error, sizeof error), TRUE);
    EXPECT_EQ(slot(), 7);
    // Binding from a table also makes the module known by name, just as loading a library does.
    EXPECT_TRUE(GetModuleHandle("LINKED"));

    TenProc other = nullptr;
    ModuleImport bad[] = {ImportOf(6, &other)};
    EXPECT_EQ(BindImportsFromTable("Linked", table, bad, 1, error, sizeof error), FALSE);
    EXPECT_STREQ(error, "Module LINKED has no export with ordinal 6");
}
