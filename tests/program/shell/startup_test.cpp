// Start-up, the settings in WIN.INI and the way out.
#include "program_harness.h"

#include "app_state.h"
#include "quorvel_ids.h"

#include <gtest/gtest.h>

namespace {

using Keys = std::vector<std::string>;

TEST(Startup, FirstStartUsesTheDefaultsAndLeavesOnlyDirectoriesAndMask) {
    ProgramHarness program;
    program.dir("C:\\WORK\\SUB");
    program.file("C:\\WORK\\A.TXT", "abc");
    program.enter("C:\\WORK");
    program.user().then([&] {
        EXPECT_STREQ(Dirs[SourceSide], "C:\\WORK");
        EXPECT_STREQ(Dirs[1 - SourceSide], "C:\\WINDOWS");
        EXPECT_STREQ(FileMask, "*.*");
        EXPECT_STREQ(Editor, "NOTEPAD.EXE");
        EXPECT_TRUE(ConfirmFileReplace && ConfirmFileDelete && ConfirmDirReplace &&
                    ConfirmDirDelete);
        EXPECT_TRUE(program.user().shows("Quorvel")) << program.user().text();
        EXPECT_EQ(ProgramHarness::text(IDC_STATUS), "1 file(s), 3 bytes - Selected");
    });
    program.closeWithAltF4();
    EXPECT_EQ(program.run(), 0);
    EXPECT_EQ(program.sectionKeys("Quorvel"), (Keys{"Main Dir", "Alt Dir", "Mask"}));
    EXPECT_EQ(program.profile("Quorvel", "Main Dir"), "C:\\WORK");
    EXPECT_EQ(program.profile("Quorvel", "Alt Dir"), "C:\\WINDOWS");
    EXPECT_EQ(program.profile("Quorvel", "Mask"), "*.*");
}

} // namespace
