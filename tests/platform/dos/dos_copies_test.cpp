// The disk layer's services for copies: a copy that has no name until it is kept, the work
// files used where the host has no unnamed files (never listed, removed once their writer is
// gone), the copy of a link, and directories made as copies of others.
#include "child_process.h"
#include "dos_test_util.h"
#include "host_file.h"
#include "host_tree.h"
#include "platformhooks.h"
#include "temp_drives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Names = std::vector<std::string>;

class DosCopiesTest : public ::testing::Test {
  protected:
    DosCopiesTest() {
        drives_.write('c', "src.txt", "source");
        std::filesystem::create_directories(drives_.host('d', "out"));
    }
    ~DosCopiesTest() override { DosClearFaults(); }

    // A copy of C:\SRC.TXT for `destination`, written and left open: its handle.
    WORD OpenCopy(const char* destination, bool unnamed) {
        WORD source = 0;
        WORD copy = 0;
        EXPECT_EQ(DosOpenFile("C:\\SRC.TXT", 0, &source), 0);
        if (!unnamed)
            DosInjectFault(DosFault::Unnamed, 1, 0);
        EXPECT_EQ(DosCreateCopyFile(destination, source, &copy), 0);
        WORD done = 0;
        EXPECT_EQ(DosWriteFile(copy, "copied", 6, &done), 0);
        DosCloseFile(source);
        return copy;
    }

    Names HostNames() const {
        Names names;
        for (const auto& [name, what] : host_tree::Entries(drives_.host('d', "out")))
            names.push_back(name);
        return names;
    }

    TempDrives drives_;
};

TEST_F(DosCopiesTest, ACopyHasNoNameUntilItIsKeptAndLeavesNothingWhenNot) {
    for (bool unnamed : {true, false}) {
        for (bool keep : {true, false}) {
            SCOPED_TRACE(std::string(unnamed ? "unnamed" : "work name") + (keep ? ", kept" : ""));
            std::filesystem::remove(drives_.host('d', "out/new.txt"));
            WORD copy = OpenCopy("D:\\OUT\\new.txt", unnamed);
            EXPECT_EQ(ListNames("D:\\OUT\\*.*", 0x37), (Names{".", ".."}));
            EXPECT_EQ(HostNames().size(), unnamed ? 0u : 1u);
            EXPECT_EQ(DosCloseCopyFile(copy, keep), 0);
            if (keep) {
                EXPECT_EQ(ListNames("D:\\OUT\\*.*", 0x37), (Names{".", "..", "NEW.TXT"}));
                EXPECT_EQ(ReadHostFile(drives_.host('d', "out/new.txt")), "copied");
                EXPECT_EQ(HostNames(), (Names{"new.txt"}));
            } else {
                EXPECT_EQ(HostNames(), (Names{}));
            }
        }
    }
}

TEST_F(DosCopiesTest, AKeptCopyNeverTakesANameThatAppearedMeanwhile) {
    WORD copy = OpenCopy("D:\\OUT\\new.txt", true);
    drives_.write('d', "out/new.txt", "someone else's");
    EXPECT_NE(DosCloseCopyFile(copy, true), 0);
    EXPECT_EQ(ReadHostFile(drives_.host('d', "out/new.txt")), "someone else's");
    EXPECT_EQ(HostNames(), (Names{"new.txt"}));
}

TEST_F(DosCopiesTest, CopiesOpenAtAResetLeaveNothing) {
    OpenCopy("D:\\OUT\\a.txt", true);
    OpenCopy("D:\\OUT\\b.txt", false);
    EXPECT_EQ(HostNames().size(), 1u);
    PlatformReset();
    EXPECT_EQ(HostNames(), (Names{}));
}

// A child that is killed with its copy under a work name leaves it; a child that is still
// writing holds its own. The next copy into the directory, and the removal of the directory, take
// away only what nobody holds.
TEST_F(DosCopiesTest, WorkFilesThatKilledCopiesLeftAreRemovedOnlyOnceTheirWriterIsGone) {
    std::filesystem::create_directories(drives_.host('d', "out/sub"));
    child_process::Running holder([this](const auto& ready) {
        OpenCopy("D:\\OUT\\held.txt", false);
        ready();
    });
    ASSERT_TRUE(holder.ready());
    {
        child_process::Running killed([this](const auto& ready) {
            OpenCopy("D:\\OUT\\SUB\\dead.txt", false);
            OpenCopy("D:\\OUT\\dead.txt", false);
            ready();
        });
        ASSERT_TRUE(killed.ready());
        ASSERT_TRUE(killed.Kill().killed);
    }
    ASSERT_EQ(host_tree::WorkFiles(drives_.host('d', "out")).size(), 3u);
    PlatformReset();
    EXPECT_EQ(ListNames("D:\\OUT\\*.*", 0x37), (Names{".", "..", "SUB"}));
    EXPECT_EQ(ListNames("D:\\OUT\\SUB\\*.*", 0x37), (Names{".", ".."}));

    ASSERT_EQ(DosCloseCopyFile(OpenCopy("D:\\OUT\\next.txt", true), true), 0);
    EXPECT_EQ(host_tree::WorkFiles(drives_.host('d', "out")).size(), 2u); // held, and in SUB
    // What looks empty to DOS can be removed.
    EXPECT_EQ(DosRemoveDirectory("D:\\OUT\\SUB"), 0);
    EXPECT_FALSE(std::filesystem::exists(drives_.host('d', "out/sub")));

    // The holder ends without closing its copy: now nobody holds it.
    holder.Kill();
    PlatformReset();
    ASSERT_EQ(DosCloseCopyFile(OpenCopy("D:\\OUT\\next2.txt", true), true), 0);
    EXPECT_EQ(host_tree::WorkFiles(drives_.host('d', "out")), (Names{}));
}

TEST_F(DosCopiesTest, ADirectoryPutInThePlaceOfAnotherIsSweptToo) {
    // A copy into D:\OUT sweeps it; another program then puts a new OUT in its place, holding
    // what a killed copy left. That is another directory, and the next copy into it sweeps it.
    ASSERT_EQ(DosCloseCopyFile(OpenCopy("D:\\OUT\\first.txt", true), true), 0);
    std::filesystem::rename(drives_.host('d', "out"), drives_.host('d', "old"));
    std::filesystem::create_directories(drives_.host('d', "out"));
    const std::string left = drives_.host('d', "out") + "/.quorvel-copy-1-leftover";
    close(open(left.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600));
    ASSERT_EQ(host_tree::WorkFiles(drives_.host('d', "out")).size(), 1u);

    ASSERT_EQ(DosCloseCopyFile(OpenCopy("D:\\OUT\\second.txt", true), true), 0);
    EXPECT_EQ(host_tree::WorkFiles(drives_.host('d', "out")), (Names{}));
    EXPECT_EQ(HostNames(), (Names{"second.txt"}));
}

TEST_F(DosCopiesTest, ALinkIsCopiedOnlyWhenItLeadsToNoFile) {
    drives_.write('d', "out/readonly.txt", "kept");
    chmod(drives_.host('d', "out/readonly.txt").c_str(), 0444);
    ASSERT_EQ(symlink("elsewhere", drives_.host('c', "dangling").c_str()), 0);
    EXPECT_EQ(DosCopyLink("C:\\SRC.TXT", "D:\\OUT\\X"), DOSERR_ACCESS_DENIED);
    EXPECT_EQ(DosCopyLink("C:\\MISSING", "D:\\OUT\\X"), DOSERR_FILE_NOT_FOUND);
    EXPECT_EQ(DosCopyLink("C:\\DANGLING", "D:\\OUT"), DOSERR_ACCESS_DENIED);
    EXPECT_EQ(DosCopyLink("C:\\DANGLING", "D:\\OUT\\READONLY.TXT"), DOSERR_ACCESS_DENIED);
    EXPECT_EQ(ReadHostFile(drives_.host('d', "out/readonly.txt")), "kept");
    EXPECT_EQ(DosCopyLink("C:\\DANGLING", "D:\\OUT\\link"), 0);
    EXPECT_EQ(host_tree::Entries(drives_.host('d', "out"))["link"], "link:elsewhere");
    EXPECT_EQ(ListNames("D:\\OUT\\*.*", 0x37), (Names{".", "..", "LINK", "READONLY.TXT"}));
}

TEST_F(DosCopiesTest, ADirectoryMadeAsACopyHasItsSourcesBitsAndTheOwnersOwn) {
    const host_tree::BitsCase cases[] = {
        {0700, 022, 0700}, {0750, 022, 0750}, {0755, 022, 0755}, {0500, 022, 0700},
        {0555, 022, 0755}, {0711, 022, 0711}, {0777, 077, 0700}, {0750, 0777, 0700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(host_tree::Describe(c));
        std::filesystem::create_directories(drives_.host('c', "tree"));
        chmod(drives_.host('c', "tree").c_str(), c.source);
        mode_t saved = umask(c.umask);
        int16_t made = DosMakeCopyDirectory("D:\\OUT\\tree", "C:\\TREE");
        umask(saved);
        ASSERT_EQ(made, 0);
        struct stat st;
        ASSERT_EQ(stat(drives_.host('d', "out/tree").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.copy);
        rmdir(drives_.host('d', "out/tree").c_str());
        rmdir(drives_.host('c', "tree").c_str());
    }
    EXPECT_EQ(DosMakeCopyDirectory("D:\\OUT\\x", "C:\\SRC.TXT"), DOSERR_PATH_NOT_FOUND);
    EXPECT_EQ(DosMakeCopyDirectory("D:\\OUT\\x", "C:\\GONE"), DOSERR_PATH_NOT_FOUND);
    EXPECT_FALSE(std::filesystem::exists(drives_.host('d', "out/x")));
}

// The DOS name of the one entry (besides "." and "..") that a directory lists.
std::string OnlyName(const std::string& dosDir) {
    Names names = ListNames((dosDir + "\\*.*").c_str(), 0x37);
    std::erase(names, ".");
    std::erase(names, "..");
    EXPECT_EQ(names.size(), 1u) << dosDir;
    return names.empty() ? "" : names.front();
}

std::string Lower(std::string text) {
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A copy given its source's own date and time keeps the source's exact time; given any other
// stamp, it has that stamp's time.
TEST_F(DosCopiesTest, ACopyGivenItsSourcesStampKeepsTheSourcesExactTime) {
    const timespec exact{1700000001, 123456789};
    const timespec times[2] = {exact, exact};
    ASSERT_EQ(utimensat(AT_FDCWD, drives_.host('c', "src.txt").c_str(), times, 0), 0);
    for (int later : {0, 2}) {
        SCOPED_TRACE(later ? "another stamp" : "the source's stamp");
        WORD source = 0;
        WORD copy = 0;
        ASSERT_EQ(DosOpenFile("C:\\SRC.TXT", 0, &source), 0);
        ASSERT_EQ(DosCreateCopyFile("D:\\OUT\\src.txt", source, &copy), 0);
        WORD time = 0;
        WORD date = 0;
        ASSERT_EQ(DosGetFileDateTime(source, &time, &date), 0);
        WORD done = 0;
        EXPECT_EQ(DosWriteFile(copy, "source", 6, &done), 0);
        EXPECT_EQ(DosSetFileDateTime(copy, WORD(time + later / 2), date), 0);
        EXPECT_EQ(DosCloseCopyFile(copy, true), 0);
        DosCloseFile(source);
        struct stat st;
        ASSERT_EQ(stat(drives_.host('d', "out/src.txt").c_str(), &st), 0);
        EXPECT_EQ(st.st_mtim.tv_sec, exact.tv_sec + (later ? 1 : 0));
        EXPECT_EQ(st.st_mtim.tv_nsec, later ? 0 : exact.tv_nsec);
        std::filesystem::remove(drives_.host('d', "out/src.txt"));
    }
}

// A source written through its own handle before the copy is made has its new time: the copy
// given that stamp keeps it exactly, not the time the file had when it was opened.
TEST_F(DosCopiesTest, ASourceWrittenThroughItsHandleLendsTheCopyItsNewTime) {
    const timespec old{1000000001, 123456789};
    const timespec times[2] = {old, old};
    ASSERT_EQ(utimensat(AT_FDCWD, drives_.host('c', "src.txt").c_str(), times, 0), 0);
    WORD source = 0;
    WORD copy = 0;
    WORD done = 0;
    ASSERT_EQ(DosOpenFile("C:\\SRC.TXT", 2, &source), 0);
    ASSERT_EQ(DosWriteFile(source, "more", 4, &done), 0);
    ASSERT_EQ(DosCreateCopyFile("D:\\OUT\\src.txt", source, &copy), 0);
    WORD time = 0;
    WORD date = 0;
    ASSERT_EQ(DosGetFileDateTime(source, &time, &date), 0);
    EXPECT_EQ(DosWriteFile(copy, "source", 6, &done), 0);
    EXPECT_EQ(DosSetFileDateTime(copy, time, date), 0);
    EXPECT_EQ(DosCloseCopyFile(copy, true), 0);
    DosCloseFile(source);
    struct stat written;
    struct stat copied;
    ASSERT_EQ(stat(drives_.host('c', "src.txt").c_str(), &written), 0);
    ASSERT_EQ(stat(drives_.host('d', "out/src.txt").c_str(), &copied), 0);
    EXPECT_NE(written.st_mtim.tv_sec, old.tv_sec);
    EXPECT_EQ(copied.st_mtim.tv_sec, written.st_mtim.tv_sec);
    EXPECT_EQ(copied.st_mtim.tv_nsec, written.st_mtim.tv_nsec);
}

// Directories and links made as copies take their sources' host names under the same DOS name,
// and the names given otherwise.
TEST_F(DosCopiesTest, DirectoriesAndLinksMadeAsCopiesTakeTheirSourcesHostNames) {
    std::filesystem::create_directories(drives_.host('c', "dirs/Source Tree"));
    std::filesystem::create_directories(drives_.host('c', "dirs2/.git"));
    std::filesystem::create_directories(drives_.host('c', "links"));
    ASSERT_EQ(symlink("nowhere", drives_.host('c', "links/Old Link").c_str()), 0);
    const struct {
        std::string sourceDir;
        std::string host;
        bool link;
    } cases[] = {{"C:\\DIRS", "Source Tree", false},
                 {"C:\\DIRS2", ".git", false},
                 {"C:\\LINKS", "Old Link", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        std::string dos = OnlyName(c.sourceDir);
        std::string source = c.sourceDir + "\\" + dos;
        // Under its DOS name, in any case: its host name.
        std::string same = "D:\\OUT\\" + Lower(dos);
        EXPECT_EQ(c.link ? DosCopyLink(source.c_str(), same.c_str())
                         : DosMakeCopyDirectory(same.c_str(), source.c_str()),
                  0);
        // Under another name: that name.
        EXPECT_EQ(c.link ? DosCopyLink(source.c_str(), "D:\\OUT\\other")
                         : DosMakeCopyDirectory("D:\\OUT\\other", source.c_str()),
                  0);
        EXPECT_EQ(HostNames(), (Names{c.host, "other"}));
        Names listed = ListNames("D:\\OUT\\*.*", 0x37);
        Names expected = {".", "..", dos, "OTHER"};
        std::sort(expected.begin() + 2, expected.end());
        EXPECT_EQ(listed, expected);
        std::filesystem::remove_all(drives_.host('d', "out"));
        std::filesystem::create_directories(drives_.host('d', "out"));
    }
}

// A file that a root keeps for its label, elsewhere an ordinary file under an alias, copied into
// a root under that alias takes the alias: it never becomes the label.
TEST_F(DosCopiesTest, ACopyIntoARootNeverTakesTheLabelsHostName) {
    drives_.write('c', "sub/.windows-label", "not a label");
    std::string dos = OnlyName("C:\\SUB");
    WORD source = 0;
    WORD copy = 0;
    ASSERT_EQ(DosOpenFile(("C:\\SUB\\" + dos).c_str(), 0, &source), 0);
    ASSERT_EQ(DosCreateCopyFile(("D:\\" + Lower(dos)).c_str(), source, &copy), 0);
    WORD done = 0;
    EXPECT_EQ(DosWriteFile(copy, "not a label", 11, &done), 0);
    EXPECT_EQ(DosCloseCopyFile(copy, true), 0);
    DosCloseFile(source);
    EXPECT_EQ(ReadHostFile(drives_.host('d', Lower(dos))), "not a label");
    EXPECT_FALSE(std::filesystem::exists(drives_.host('d', ".windows-label")));
    Names expected = {dos, "OUT"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ListNames("D:\\*.*", 0x37), expected);
}

} // namespace
