// Opening documents through [Extensions] on temporary drives with a real child that writes down
// what it was given and where it ran; the word count of a command line.
#include "app_state.h"
#include "child_record.h"
#include "host_file.h"
#include "imports.h"
#include "shell.h"

#include "kernel.h"
#include "msdos.h"
#include "platformhooks.h"
#include "temp_drives.h"
#include "user.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Checks opening a document by its extension with temporary drives and a real child process. SetUp
// prepares the drives, the [Extensions] entries and the current directory, which the tests may
// then change. Open clears the child's log, opens a name and reads the log back, so that a test
// can compare the result code, the child's arguments and its directory. The word count is a plain
// table test that needs none of this.
TEST(CountWordsTest, EachRunOfSpacesAndTheEndCountOnce) {
    // Spaces at the end and the end itself count once together: "write  letter.wri  " gives 2. "
    // write" gives 2 as well, one for the leading run and one for the end.
    struct Case {
        const char* text;
        int16_t words;
    } cases[] = {
        {"", 1},       {"write", 1}, {"write letter.wri", 2}, {"write  letter.wri  ", 2},
        {" write", 2}, {"   ", 1},   {"a b c d", 4},          {"notes.txt /p", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountWords(c.text), c.words) << '"' << c.text << '"';
}

std::string Current() {
    char buffer[80];
    return GetCurrentDir(buffer);
}

class OpenByAssociationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        log_ = drives_.home() + "/child.log";
        // The child finds its log through the inherited environment, so this must be set before a
        // test starts one.
        setenv("QUORVEL_CHILD_LOG", log_.c_str(), 1);
        drives_.write('c', "WINDOWS/OPENER.EXE", "");
        // Replaces the empty file just written with the recording program, executable so that it
        // can be started under its DOS name.
        CopyHostFile(RECORD_CHILD, drives_.host('c', "WINDOWS/OPENER.EXE"), 0755);
        drives_.write('c', "DOCS/README.TXT", "read me");
        drives_.write('c', "DOCS/LETTER.DOC", "dear");
        drives_.write('c', "DOCS/NOTES.TXT", "notes");
        drives_.write('c', "DOCS/PLAIN", "no extension");
        drives_.write('c', "DOCS/DATA.XYZ", "unknown kind");
        mkdir(drives_.host('c', "DOCS/SUB.TXT").c_str(), 0755);
        drives_.write('d', "FAR/AWAY.TXT", "far");
        PlatformReset();
        char error[256];
        ASSERT_TRUE(BindProgramImports(error, sizeof error)) << error;
        WriteProfileString("Extensions", "txt", "opener.exe ^.txt");
        WriteProfileString("Extensions", "doc", "opener.exe ^.doc /o ^");
        SetCurrentDir("C:\\DOCS");
        ASSERT_EQ(ErrorCode, 0);
    }
    void TearDown() override { unsetenv("QUORVEL_CHILD_LOG"); }

    ChildRecord Open(const char* name, uint8_t* result) {
        // A log left by an earlier run would pass for this one's; with no log, the record reads as
        // not ran.
        unlink(log_.c_str());
        *result = OpenByAssociation(name, SW_SHOWNORMAL);
        return ReadChildRecord(log_);
    }

    TempDrives drives_;
    std::string log_;
};

TEST_F(OpenByAssociationTest, RefusedDocumentsRunNothingAndKeepTheDirectory) {
    WriteProfileString("Extensions", "xyz", "");
    // In turn: no extension, an entry with an empty value, no such file, a directory, and a drive
    // the fixture never fills.
    for (const char* name : {"PLAIN", "DATA.XYZ", "GONE.TXT", "SUB.TXT", "Q:\\NONE.TXT"}) {
        uint8_t result = 1;
        ChildRecord record = Open(name, &result);
        EXPECT_EQ(result, 0) << name;
        EXPECT_FALSE(record.ran) << name;
        EXPECT_EQ(Current(), "C:\\DOCS") << name;
    }
}

TEST_F(OpenByAssociationTest, TheDocumentsNameTakesTheFirstCaretOnly) {
    // The entry "opener.exe ^.doc /o ^" becomes "opener.exe letter.doc /o ^", so the second caret
    // reaches the child as it stands.
    uint8_t result = 0;
    ChildRecord record = Open("letter.doc", &result);
    EXPECT_EQ(result, 1);
    ASSERT_EQ(record.args.size(), 3u);
    // The child gets the host path of the existing file the word names.
    EXPECT_EQ(record.args[0], drives_.host('c', "DOCS/LETTER.DOC"));
    EXPECT_EQ(record.args[1], "/o");
    EXPECT_EQ(record.args[2], "^");
}

TEST_F(OpenByAssociationTest, WithoutACaretTheProgramStartsWithoutTheDocument) {
    WriteProfileString("Extensions", "txt", "opener.exe /new");
    uint8_t result = 0;
    ChildRecord record = Open("README.TXT", &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(record.args, std::vector<std::string>{"/new"});
}

TEST_F(OpenByAssociationTest, ACommandLineIsLookedUpByItsFirstWordAndItsArgumentsDropped) {
    uint8_t result = 0;
    ChildRecord record = Open("NOTES.TXT /P", &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(record.args, std::vector<std::string>{drives_.host('c', "DOCS/NOTES.TXT")});
}

TEST_F(OpenByAssociationTest, ADocumentOnAnotherDriveRunsThereAndTheDirectoryComesBack) {
    uint8_t result = 0;
    ChildRecord record = Open("D:\\FAR\\AWAY.TXT", &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(record.facts["cwd"], drives_.host('d', "FAR"));
    EXPECT_EQ(Current(), "C:\\DOCS");
    // The disk keeps a current directory per drive: D's stays where the document was.
    SetCurrentDir("D:");
    EXPECT_EQ(Current(), "D:\\FAR");
}

TEST_F(OpenByAssociationTest, AProgramThatIsNotThereStartsNothing) {
    WriteProfileString("Extensions", "txt", "nosuch.exe ^.txt");
    uint8_t result = 1;
    Open("README.TXT", &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Current(), "C:\\DOCS");
}

TEST_F(OpenByAssociationTest, ALineThatWouldOutgrowItsBufferIsRefusedWhole) {
    // 255 characters with the caret; the name adds seven more.
    std::string value = "opener.exe " + std::string(240, 'x') + " ^.txt";
    // 11 + 240 + 6 characters make 257, cut here to 255, so the line ends in "^.t" and keeps its
    // caret. The eight letters of LONGNAME in its place give 254 + 8 = 262.
    value.resize(255, 'y');
    WriteProfileString("Extensions", "txt", value.c_str());
    drives_.write('c', "DOCS/LONGNAME.TXT", "");
    uint8_t result = 1;
    ChildRecord record = Open("LONGNAME.TXT", &result);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(record.ran);
}

TEST_F(OpenByAssociationTest, NamesWithShellCharactersAreOnlyWords) {
    drives_.write('c', "DOCS/A$(B).TXT", "");
    WriteProfileString("Extensions", "txt", "opener.exe ^.txt;touch PWNED");
    uint8_t result = 0;
    ChildRecord record = Open("A$(B).TXT", &result);
    EXPECT_EQ(result, 1);
    ASSERT_EQ(record.args.size(), 2u);
    // The word runs to the next space, semicolon included. It names no existing file and arrives
    // unchanged, not as a host path.
    EXPECT_EQ(record.args[0], "A$(B).txt;touch");
    EXPECT_EQ(record.args[1], "PWNED");
    // A shell would have run touch and left this file in the document's directory.
    struct stat st;
    EXPECT_NE(stat(drives_.host('c', "DOCS/PWNED").c_str(), &st), 0);
}

} // namespace
