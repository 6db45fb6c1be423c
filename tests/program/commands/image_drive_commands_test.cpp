// The whole program with a 1.44M FAT image mapped as A: beside the host drives: files and a
// tree copied onto it, a tree deleted from it, a directory made and a file renamed on it, a
// file's information and attributes, and the drive information. After each run the platform
// lets go of the image, fsck.fat finds it clean and mtools read back what the program wrote.
// Nothing on the image is handed to a host program.
#include "app_state.h"
#include "fat_images.h"
#include "host_tree.h"
#include "mapped_images.h"
#include "program_harness.h"
#include "quorvel_ids.h"
#include "scripted_steps.h"

#include "msdos.h"
#include "user.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using Names = std::vector<std::string>;

bool Idle() {
    return CommandBusy == 0 && IsWindowEnabled(MainWindow) && GetActiveWindow() == MainWindow;
}

// A dialog or message box of the program is up over the main window.
bool BoxOpen() {
    HWND active = GetActiveWindow();
    return active && active != MainWindow && active != StatusBox;
}

class ImageDriveCommandsTest : public ::testing::Test {
  protected:
    ImageDriveCommandsTest() : h_("[windows]\n[Quorvel]\nMain Dir=C:\\SRC\nAlt Dir=A:\\\n") {
        h_.dir("C:\\SRC");
        h_.enter("C:\\SRC");
    }
    void SetUp() override {
        std::string missing;
        if (!fat_images::ToolsAvailable(&missing))
            GTEST_SKIP() << missing;
        image_ = fat_images::MapFloppy(h_.drives(), 'A');
        ASSERT_FALSE(image_.empty());
    }

    // The next run starts in `main` with `alt` as the other directory.
    void StartIn(const std::string& main, const std::string& alt,
                 const std::string& more = "") {
        h_.setWinIni("[windows]\n[Quorvel]\nMain Dir=" + main + "\nAlt Dir=" + alt + "\n" + more);
    }
    void When(std::function<bool()> ready, std::function<void()> act) {
        steps_.when(std::move(ready), std::move(act));
    }
    // Selects items of a list (the file list: several; the directory list: one) and presses
    // the command's Alt key.
    void Start(char key, int list, Names items) {
        When(Idle, [this, key, list, items] {
            HWND control = ProgramHarness::control(list);
            if (list == IDC_FILELIST)
                SendMessage(control, LB_SETSEL, FALSE, -1);
            for (const std::string& item : items) {
                LRESULT at = SendMessage(control, LB_FINDSTRINGEXACT, WPARAM(-1),
                                         reinterpret_cast<LPARAM>(item.c_str()));
                ASSERT_GE(at, 0) << item;
                if (list == IDC_FILELIST) {
                    SendMessage(control, LB_SETSEL, TRUE, at);
                    SendMessage(control, LB_SETCARETINDEX, WPARAM(at), 0);
                } else {
                    SendMessage(control, LB_SETCURSEL, WPARAM(at), 0);
                }
            }
            h_.user().alt(key);
        });
    }
    // In the box now open: `look` first, then the field 400 (where it has one) takes `name`
    // and Enter presses its default button.
    void Answer(const std::string& name, std::function<void()> look = [] {}) {
        When(BoxOpen, [this, name, look] {
            look();
            if (!name.empty())
                SetDlgItemText(GetActiveWindow(), IDC_NAME_EDIT, name.c_str());
            h_.user().key(VK_RETURN);
        });
    }
    void Status(std::string& into) {
        When(Idle, [&into] { into = ProgramHarness::text(IDC_STATUS); });
    }
    void Run() {
        steps_.play(h_.user(), [this] { h_.closeWithAltF4(); });
        EXPECT_EQ(h_.run(), 0);
    }
    void ExpectClean() {
        std::string report;
        EXPECT_TRUE(fat_images::CleanOnceLetGo(image_, &report)) << report;
    }

    ProgramHarness h_;
    ScriptedSteps steps_;
    std::string image_;
};

TEST_F(ImageDriveCommandsTest, CopyFilesOntoTheImage) {
    std::string big = host_tree::Pattern(100000, 5);
    h_.file("C:\\SRC\\A.TXT", "alpha");
    h_.drives().write('c', "SRC/BIG.BIN", big);
    std::string status, progress;
    Start('c', IDC_FILELIST, {"a.txt", "big.bin"});
    When(Idle, [&] { progress = ProgramHarness::text(IDC_PROGRESS_TEXT, StatusBox); });
    Status(status);
    Run();
    EXPECT_EQ(status, "2 file(s), 100005 bytes - Copied");
    EXPECT_EQ(progress, "Copying big.bin to a:\\big.bin");
    ExpectClean();
    EXPECT_EQ(fat_images::MdirNames(image_, "::"), (Names{"A.TXT", "BIG.BIN"}));
    EXPECT_EQ(fat_images::Mtype(image_, "::A.TXT"), "alpha");
    EXPECT_EQ(fat_images::Mtype(image_, "::BIG.BIN"), big);
}

TEST_F(ImageDriveCommandsTest, CopyDirOntoTheImageThenDeleteDirThere) {
    h_.file("C:\\SRC\\TREE\\A.TXT", "alpha");
    h_.file("C:\\SRC\\TREE\\SUB\\B.TXT", "beta");
    h_.drives().write('c', "SRC/TREE/SUB/DEEP/C.TXT", host_tree::Pattern(20000, 2));
    h_.dir("C:\\SRC\\TREE\\EMPTY");
    std::string copied;
    Start('y', IDC_DIRLIST, {"[tree]"});
    Status(copied);
    Run();
    EXPECT_EQ(copied, "Copied directory \"c:\\src\\tree\" to \"a:\\tree\"");
    ExpectClean();
    EXPECT_EQ(fat_images::MdirNames(image_, "::TREE"), (Names{"A.TXT", "EMPTY", "SUB"}));
    EXPECT_EQ(fat_images::MdirNames(image_, "::TREE/SUB"), (Names{"B.TXT", "DEEP"}));
    EXPECT_EQ(fat_images::Mtype(image_, "::TREE/SUB/B.TXT"), "beta");
    EXPECT_EQ(fat_images::Mtype(image_, "::TREE/SUB/DEEP/C.TXT"), host_tree::Pattern(20000, 2));

    StartIn("A:\\", "C:\\SRC");
    std::string deleted;
    Start('e', IDC_DIRLIST, {"[tree]"});
    Answer(""); // Enter takes the question's default button, Cancel
    Run();
    ExpectClean();
    EXPECT_EQ(fat_images::MdirNames(image_, "::").size(), 1u) << "Cancel keeps the tree";

    StartIn("A:\\", "C:\\SRC", "Confirm Dir Delete=0\n");
    Start('e', IDC_DIRLIST, {"[tree]"});
    Status(deleted);
    Run();
    EXPECT_EQ(deleted, "Deleted directory \"a:\\tree\"");
    ExpectClean();
    EXPECT_EQ(fat_images::MdirNames(image_, "::"), Names{});
    DosDiskFree free;
    ASSERT_NE(DosGetDiskFree(1, &free), 0xFFFF);
    EXPECT_EQ(free.availableClusters, free.totalClusters);
}

TEST_F(ImageDriveCommandsTest, MakeDirAndRenameOnTheImage) {
    ASSERT_TRUE(fat_images::PutOnImage(h_.drives(), image_, "::OLD.TXT", "old"));
    StartIn("A:\\", "C:\\SRC");
    std::string made, renamed;
    Start('a', IDC_FILELIST, {});
    Answer("new");
    Status(made);
    Start('r', IDC_FILELIST, {"old.txt"});
    Answer("young.txt");
    Status(renamed);
    Run();
    EXPECT_EQ(made, "Created directory \"new\"");
    EXPECT_EQ(renamed, "Renamed file \"old.txt\" to \"young.txt\"");
    ExpectClean();
    EXPECT_EQ(fat_images::MdirNames(image_, "::"), (Names{"NEW", "YOUNG.TXT"}));
    EXPECT_EQ(fat_images::Mtype(image_, "::YOUNG.TXT"), "old");
}

TEST_F(ImageDriveCommandsTest, FileInformationAndAttributesOfAnImageFile) {
    ASSERT_TRUE(fat_images::PutOnImage(h_.drives(), image_, "::NOTE.TXT", std::string(1536, 'n')));
    ASSERT_TRUE(fat_images::Mtool("mattrib", image_, {"+r", "::NOTE.TXT"}));
    StartIn("A:\\", "C:\\SRC");
    std::string path, size;
    std::vector<UINT> boxes;
    Start('f', IDC_FILELIST, {"note.txt"});
    // Read-Only off, Hidden on, then OK.
    When(BoxOpen, [&] {
        HWND dialog = GetActiveWindow();
        path = ProgramHarness::text(IDC_INFO_PATH, dialog);
        size = ProgramHarness::text(IDC_INFO_SIZE, dialog);
        for (int16_t id = IDC_ATTR_FIRST; id < IDC_ATTR_FIRST + 4; id++)
            boxes.push_back(IsDlgButtonChecked(dialog, id));
        h_.user().alt('r').alt('h').key(VK_RETURN);
    });
    Run();
    EXPECT_EQ(path, "a:\\");
    EXPECT_EQ(size, "1536 Bytes");
    EXPECT_EQ(boxes, (std::vector<UINT>{0, 0, 1, 1})); // Hidden, System, Read-Only, Archive
    EXPECT_EQ(ErrorCode, 0);
    ExpectClean();
    std::string listing;
    ASSERT_TRUE(fat_images::Mtool("mattrib", image_, {"::NOTE.TXT"}, &listing));
    // mattrib's letters before the name: archive and hidden now, read-only no more.
    std::string letters = listing.substr(0, listing.find("::"));
    EXPECT_EQ(letters.find('R'), std::string::npos) << listing;
    EXPECT_NE(letters.find('H'), std::string::npos) << listing;
    EXPECT_NE(letters.find('A'), std::string::npos) << listing;
}

TEST_F(ImageDriveCommandsTest, DriveInformationShowsTheFloppy) {
    std::vector<std::string> lines;
    h_.user().alt('v');
    h_.user().then([&] { lines = ProgramHarness::items(IDC_DRIVE_LIST, GetActiveWindow()); });
    h_.user().key(VK_RETURN);
    h_.closeWithAltF4();
    ASSERT_EQ(h_.run(), 0);
    ASSERT_FALSE(lines.empty());
    // 2847 clusters of 512 bytes, all of them free on a fresh image.
    EXPECT_EQ(lines[0], "A\t1423\t  1423\t  1.44Mb floppy");
}

TEST_F(ImageDriveCommandsTest, AWriteProtectedImageSaysSo) {
    fat_images::LetGo();
    ASSERT_EQ(chmod(image_.c_str(), 0444), 0);
    StartIn("A:\\", "C:\\SRC");
    bool shown = false;
    std::string caption;
    Start('a', IDC_FILELIST, {});
    Answer("new");
    When(BoxOpen, [&] {
        shown = h_.user().shows("Disk is write-protected");
        char text[64] = "";
        GetWindowText(GetActiveWindow(), text, sizeof text);
        caption = text;
        h_.user().key(VK_RETURN);
    });
    Run();
    EXPECT_TRUE(shown);
    EXPECT_EQ(caption, "new");
    ExpectClean();
    EXPECT_EQ(fat_images::MdirNames(image_, "::"), Names{});
}

// The host's editor cannot be handed a file that lives on an image: the program says so, and
// no other file is opened in its place.
TEST_F(ImageDriveCommandsTest, EditFileOfAnImageFileSaysItCannot) {
    ASSERT_TRUE(fat_images::PutOnImage(h_.drives(), image_, "::NOTE.TXT", "note"));
    StartIn("A:\\", "C:\\SRC");
    std::string status;
    Start('t', IDC_FILELIST, {"note.txt"});
    Status(status);
    Run();
    EXPECT_EQ(status, "Unable to execute desired file.");
    ExpectClean();
    EXPECT_EQ(fat_images::Mtype(image_, "::NOTE.TXT"), "note");
}

} // namespace
