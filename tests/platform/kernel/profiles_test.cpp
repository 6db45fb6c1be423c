// The profile calls on a real WIN.INI in C:\WINDOWS of temporary drives: what reads give, what
// writes leave in the file byte for byte, and the files that cannot be written.
#include "child_process.h"
#include "host/user_notices.h"
#include "host_file.h"
#include "kernel.h"
#include "kernel/profile_file.h"
#include "platformhooks.h"
#include "temp_drives.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Drives the profile calls against real files and compares both the returned values and the exact
// bytes left on disk. Most tests set up their own TempDrives, write a WIN.INI there, make the
// calls and read the file back through the host. ReadString adds guard bytes around reads, while
// Stamp and Same tell whether a file was touched at all. Cases that could block run in a child
// process, and the notes kept for the user are checked where a file is refused.
constexpr const char* Ini = "WINDOWS/WIN.INI";

// One file for many read cases: blanks around a value, matched and unmatched quotes, a commented
// key, a key given twice in different case, numbers that do not parse cleanly, a line without "=",
// and bytes above 0x7F. The refusal test also compares the whole file with it, so an edit here
// affects several tests.
const std::string Sample = "; settings of this machine\r\n"
                           "[Quorvel]\r\n"
                           "Mask=*.TXT\r\n"
                           "  Editor =  notepad.exe   \r\n"
                           "Quoted=\"  spaced  \"\r\n"
                           "Single='x'\r\n"
                           "Half=\"open\r\n"
                           "Empty=\r\n"
                           "Long=0123456789ABCDEF\r\n"
                           "; Commented=1\r\n"
                           "Dup=first\r\n"
                           "DUP=second\r\n"
                           "Number=42abc\r\n"
                           "Negative=-7\r\n"
                           "Huge=99999999\r\n"
                           "Word=yes\r\n"
                           "QuotedNumber=\"5\"\r\n"
                           "not a key line\r\n"
                           "\r\n"
                           "[intl]\r\n"
                           "sTime=.\r\n"
                           "[Accents]  text after the bracket\r\n"
                           "Cl\xE9=\xFC\r\n";

// The text GetProfileString gives, with the buffer filled with 0xCC so that a byte written
// beyond the null shows.
struct Read {
    std::string text;
    // What the call returned, kept apart from the text so that a wrong count shows even when the
    // text is right.
    int16_t count;
    // True when a byte at or beyond the stated size lost its 0xCC filler.
    bool overrun;
};

// Calls GetProfileString with a stated size that may be smaller than the real buffer, which leaves
// a guarded tail to inspect. The size must lie between 0 and 300, since it bounds both the call
// and the scan.
Read ReadString(const char* section, const char* key, const char* defaultText, int16_t size) {
    char buffer[300];
    std::memset(buffer, 0xCC, sizeof buffer);
    int16_t count = GetProfileString(section, key, defaultText, buffer, size);
    // strnlen stops at the stated size, so a result without a null is still read within the
    // buffer.
    Read result{std::string(buffer, strnlen(buffer, size_t(size))), count, false};
    for (size_t i = size_t(size); i < sizeof buffer; ++i)
        result.overrun = result.overrun || uint8_t(buffer[i]) != 0xCC;
    return result;
}

} // namespace

TEST(GetProfileString, ReadsTrimmedUnquotedValuesIgnoringCase) {
    TempDrives drives;
    drives.write('c', Ini, Sample);
    // The size counts the null: "0123456789ABCDEF" has 16 characters, so 17 holds it whole, 5
    // gives "0123" and 1 gives an empty text. A default is cut in the same way, "abcdef" at size 4
    // becoming "abc". An empty value counts as found and does not bring in the default, and of two
    // equal keys the first wins.
    struct Case {
        const char* section;
        const char* key;
        const char* defaultText;
        int16_t size;
        const char* expected;
    } cases[] = {
        {"Quorvel", "Mask", "*.*", 12, "*.TXT"},
        {"QUORVEL", "mask", "*.*", 12, "*.TXT"},
        {"Quorvel", "Editor", "", 80, "notepad.exe"},
        {"Quorvel", "Quoted", "", 80, "  spaced  "},
        {"Quorvel", "Single", "", 80, "x"},
        {"Quorvel", "Half", "", 80, "\"open"},
        {"Quorvel", "Empty", "default", 80, ""},
        {"Quorvel", "Long", "", 5, "0123"},
        {"Quorvel", "Long", "", 1, ""},
        {"Quorvel", "Long", "", 17, "0123456789ABCDEF"},
        {"Quorvel", "Commented", "off", 80, "off"},
        {"Quorvel", "Dup", "", 80, "first"},
        {"Quorvel", "not a key line", "none", 80, "none"},
        {"Quorvel", "Missing", "fallback", 80, "fallback"},
        {"Quorvel", "Missing", nullptr, 80, ""},
        {"Quorvel", "Missing", "abcdef", 4, "abc"},
        {"NoSuchSection", "Mask", "*.*", 80, "*.*"},
        {"INTL", "STIME", ":", 3, "."},
        {"accents", "CL\xC9", "", 80, "\xFC"},
    };
    for (const Case& c : cases) {
        Read got = ReadString(c.section, c.key, c.defaultText, c.size);
        EXPECT_EQ(got.text, c.expected) << c.section << "/" << c.key << " size " << c.size;
        // The count is the length of what was copied, not of the value in the file: the 16-digit
        // value read at size 5 counts 4.
        EXPECT_EQ(got.count, int16_t(std::strlen(c.expected))) << c.section << "/" << c.key;
        EXPECT_FALSE(got.overrun) << c.section << "/" << c.key << " size " << c.size;
    }
}

TEST(GetProfileString, TheDefaultMayBeTheBufferItself) {
    TempDrives drives;
    drives.write('c', Ini, "[Quorvel]\r\nMain Dir=..\\DATA\r\n");
    char dir[256] = "C:\\WORK";
    // Default and destination are the same memory, so the call must not clear the buffer before it
    // has used the default. Both "C:\WORK" and "..\DATA" are 7 characters long, so the count alone
    // would not tell them apart; the text comparisons do.
    EXPECT_EQ(GetProfileString("Quorvel", "Alt Dir", dir, dir, 255), 7);
    EXPECT_STREQ(dir, "C:\\WORK");
    EXPECT_EQ(GetProfileString("Quorvel", "Main Dir", dir, dir, 255), 7);
    EXPECT_STREQ(dir, "..\\DATA");
}

TEST(GetProfileString, NullKeyListsTheWholeKeysThatFit) {
    TempDrives drives;
    drives.write('c', Ini, "[A]\r\nfirst=1\r\nSecond=2\r\nfirst=again\r\n;x=1\r\nthird=3\r\n");
    char buffer[64];
    std::memset(buffer, 0xCC, sizeof buffer);
    int16_t count = GetProfileString("a", nullptr, "", buffer, sizeof buffer);
    // The list is "first" and a null (6 bytes), "Second" and a null (7), "third" and a null (6),
    // which makes a count of 19, and then the closing null as the 20th byte. The second "first"
    // and the commented key are left out, and the spelling of the file is kept.
    EXPECT_EQ(std::string(buffer, size_t(count) + 1), std::string("first\0Second\0third\0\0", 20));
    EXPECT_EQ(buffer[count], '\0');

    // Room for "first\0" and the final null, not for "Second\0".
    std::memset(buffer, 0xCC, sizeof buffer);
    count = GetProfileString("A", nullptr, "", buffer, 10);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(std::string(buffer, 7), std::string("first\0\0", 7));
    // Six bytes of list and the closing null fill indexes 0 to 6. Index 7 lies within the stated
    // size of 10 yet stays untouched, so no part of "Second" was copied.
    EXPECT_EQ(uint8_t(buffer[7]), 0xCC);

    std::memset(buffer, 0xCC, sizeof buffer);
    // With a null key the default "x" is not used: a missing section gives an empty list, which is
    // still closed by two nulls.
    EXPECT_EQ(GetProfileString("Missing", nullptr, "x", buffer, sizeof buffer), 0);
    EXPECT_EQ(std::string(buffer, 2), std::string("\0\0", 2));
}

TEST(GetProfileInt, ReadsLeadingDigitsAndGivesTheDefaultOnlyForMissingKeys) {
    TempDrives drives;
    drives.write('c', Ini, Sample);
    // Digits are read up to the first other character, so "42abc" gives 42, while "-7" and "yes"
    // give 0. 99999999 is held at 65535 and not wrapped, which would have given 57599. A key with
    // an empty value exists, so it gives 0 and not the default. The default -1 comes back as
    // 0xFFFF because the result is unsigned.
    struct Case {
        const char* key;
        int16_t defaultValue;
        UINT expected;
    } cases[] = {
        {"Number", 1, 42}, {"Negative", 1, 0},      {"Huge", 1, 65535},
        {"Word", 1, 0},    {"Empty", 1, 0},         {"QuotedNumber", 1, 5},
        {"Missing", 7, 7}, {"Missing", -1, 0xFFFF}, {"Commented", 3, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetProfileInt("quorvel", c.key, c.defaultValue), c.expected) << c.key;
}

TEST(Profiles, WithoutWinIniReadsGiveDefaultsAndMakeNothing) {
    TempDrives drives;
    EXPECT_EQ(ReadString("Quorvel", "Mask", "*.*", 12).text, "*.*");
    EXPECT_EQ(GetProfileInt("WC Quorvel", "Keyboard Interface", 0), 0);
    // Removing a key or section that is not there counts as success, since the wanted state
    // already holds; it must not create a file to say so.
    EXPECT_EQ(WriteProfileString("Quorvel", "Mask", nullptr), TRUE);
    EXPECT_EQ(WriteProfileString("Quorvel", nullptr, nullptr), TRUE);
    struct stat st;
    EXPECT_NE(stat(drives.host('c', "WINDOWS").c_str(), &st), 0) << "C:\\WINDOWS was made";
}

TEST(WriteProfileString, FirstWriteMakesTheWindowsDirectoryAndTheFile) {
    TempDrives drives;
    ASSERT_EQ(WriteProfileString("Quorvel", "Main Dir", "C:\\DATA"), TRUE);
    // The first section of a new file gets no blank line before it, unlike a section added to a
    // file that already has text.
    EXPECT_EQ(drives.read('c', Ini), "[Quorvel]\r\nMain Dir=C:\\DATA\r\n");
    EXPECT_EQ(ReadString("quorvel", "main dir", "", 80).text, "C:\\DATA");
}

TEST(WriteProfileString, ChangesOnlyItsOwnLine) {
    // Each case gives the whole file before and after one call, so a change to any other line,
    // line end or comment fails it. A null key removes the section, and a null value with a key
    // removes that key.
    struct Case {
        const char* what;
        std::string before;
        const char* section;
        const char* key;
        const char* value;
        std::string after;
    } cases[] = {
        {"replace in place, keeping the spelling and spacing before the value",
         "; c\r\n[Quorvel]\r\n  Editor =  notepad.exe   \r\nMask=*.*\r\n", "QUORVEL", "editor",
         "vi", "; c\r\n[Quorvel]\r\n  Editor =  vi\r\nMask=*.*\r\n"},
        {"add after the section's last key, above the comment that opens the next section",
         "[Quorvel]\r\nMask=*.*\r\n\r\n; colours\r\n[Colors]\r\nWindow=255\r\n", "Quorvel",
         "Editor", "vi",
         "[Quorvel]\r\nMask=*.*\r\nEditor=vi\r\n\r\n; colours\r\n[Colors]\r\nWindow=255\r\n"},
        {"add to a section that has no keys yet", "[Empty]\r\n[Next]\r\nx=1\r\n", "Empty", "k", "v",
         "[Empty]\r\nk=v\r\n[Next]\r\nx=1\r\n"},
        {"add a section at the end, after a blank line", "[A]\r\nx=1\r\n", "Quorvel", "Mask", "*.*",
         "[A]\r\nx=1\r\n\r\n[Quorvel]\r\nMask=*.*\r\n"},
        {"a file without a final line end gets one before the new key", "[A]\r\nx=1", "A", "y", "2",
         "[A]\r\nx=1\r\ny=2\r\n"},
        {"a file of bare line feeds keeps them", "[A]\nx=1\n", "A", "y", "2", "[A]\nx=1\ny=2\n"},
        {"an unchanged value leaves the file alone", "[A]\r\nx = 1 \r\n", "A", "x", "1",
         "[A]\r\nx = 1 \r\n"},
        {"a null value removes every line of the key in that section only",
         "[A]\r\nx=1\r\n;keep\r\nX=2\r\n[B]\r\nx=3\r\n", "a", "x", nullptr,
         "[A]\r\n;keep\r\n[B]\r\nx=3\r\n"},
        {"a null key removes the section up to the next one",
         "; top\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "A", nullptr, nullptr,
         "; top\r\n[B]\r\ny=2\r\n"},
        {"every section of that name goes, the last one with its blank separator",
         "[A]\r\nx=1\r\n[B]\r\ny=2\r\n\r\n[a]\r\nz=3\r\n", "A", nullptr, nullptr, "[B]\r\ny=2\r\n"},
        {"twins of a key at the end of a file without a final line end leave none behind",
         "[A]\r\nk=0\r\nx=1\r\nX=2", "A", "x", nullptr, "[A]\r\nk=0"},
        {"removing the last section takes its blank separator with it",
         "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "b", nullptr, nullptr, "[A]\r\nx=1\r\n"},
        {"ANSI bytes go in and out as they are", "[A]\r\n", "A", "Caf\xE9", "\xFC",
         "[A]\r\nCaf\xE9=\xFC\r\n"},
        {"a value that reading would trim is quoted so that it reads back as given", "[A]\r\n", "A",
         "pad", "  two  ", "[A]\r\npad=\"  two  \"\r\n"},
        {"a value of blanks only is replaced with its blanks",
         "[Quorvel]\r\nAlt Dir=   \r\nMask=*.*\r\n", "Quorvel", "Alt Dir", "C:\\WINDOWS",
         "[Quorvel]\r\nAlt Dir=C:\\WINDOWS\r\nMask=*.*\r\n"},
        {"blanks and tabs only, with blanks before the \"=\", which stay", "[A]\r\n x =\t \t\r\n",
         "A", "x", "1", "[A]\r\n x =1\r\n"},
        {"blanks only on the last line, without a line end", "[A]\r\nx=  ", "A", "x", "1",
         "[A]\r\nx=1"},
        {"an empty value written over blanks only leaves them", "[A]\r\nx=  \r\n", "A", "x", "",
         "[A]\r\nx=  \r\n"},
    };
    for (const Case& c : cases) {
        // Fresh drives for each case, so that no file or remembered content carries over from the
        // one before.
        TempDrives drives;
        drives.write('c', Ini, c.before);
        EXPECT_EQ(WriteProfileString(c.section, c.key, c.value), TRUE) << c.what;
        EXPECT_EQ(drives.read('c', Ini), c.after) << c.what;
        // Removals have nothing to read back. For the others the value must return exactly as
        // given, which is what makes the quotes around "  two  " necessary: reading trims bare
        // blanks but keeps those inside quotes.
        if (c.key && c.value) {
            EXPECT_EQ(ReadString(c.section, c.key, "<missing>", 80).text, c.value) << c.what;
        }
    }
}

TEST(WriteProfileString, RefusesNamesThatWouldBreakOtherLines) {
    TempDrives drives;
    drives.write('c', Ini, Sample);
    // Each name or value here would change how the file is parsed: a line break in a value starts
    // a new line, "]" ends a header early, "=" splits a key, and a leading ";" or "[" turns the
    // key into a comment or a header. Empty names are refused too. The last case shows that a
    // removal checks its section name as well.
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"Quorvel", "Mask", "*.*\r\n[Evil]"},
        {"Quo]rvel", "Mask", "x"},
        {"Quorvel", "Ma=sk", "x"},
        {"Quorvel", ";Mask", "x"},
        {"Quorvel", "[Mask", "x"},
        {"", "Mask", "x"},
        {"Quorvel", "", "x"},
        {"Quor\nvel", nullptr, nullptr},
    };
    // The key may be null, so the message puts a text in its place before streaming it.
    for (const Case& c : cases)
        EXPECT_EQ(WriteProfileString(c.section, c.key, c.value), FALSE)
            << c.section << "/" << (c.key ? c.key : "(null)");
    // Checked once after all the calls: a single refused write that still reached the file would
    // show here.
    EXPECT_EQ(drives.read('c', Ini), Sample);
}

TEST(WriteProfileString, ReadOnlyWinIniStaysAsItWas) {
    TempDrives drives;
    drives.write('c', Ini, "[A]\r\nx=1\r\n");
    // Mode 0444 is on the file and not on its directory. Renaming a new file over it needs only
    // the directory's permission, so the refusal has to come from regard for the file's own mode.
    ASSERT_EQ(chmod(drives.host('c', Ini).c_str(), 0444), 0);
    EXPECT_EQ(WriteProfileString("A", "x", "2"), FALSE);
    EXPECT_EQ(WriteProfileString("A", nullptr, nullptr), FALSE);
    EXPECT_EQ(drives.read('c', Ini), "[A]\r\nx=1\r\n");
    // Refusing writes must not stop reads: the old value is still served.
    EXPECT_EQ(GetProfileInt("A", "x", 0), 1u);
}

TEST(WriteProfileString, KeepsTheFilesModeAndALinkToIt) {
    TempDrives drives;
    drives.write('d', "shared.ini", "[A]\r\nx=1\r\n");
    ASSERT_EQ(chmod(drives.host('d', "shared.ini").c_str(), 0640), 0);
    ASSERT_EQ(mkdir(drives.host('c', "WINDOWS").c_str(), 0755), 0);
    // C:\WINDOWS\WIN.INI is now a link to a file on the other drive. Writing a new file and
    // renaming it over the link's own name would cut the link and leave the target stale.
    ASSERT_EQ(symlink(drives.host('d', "shared.ini").c_str(), drives.host('c', Ini).c_str()), 0);

    ASSERT_EQ(WriteProfileString("A", "x", "2"), TRUE);
    struct stat st;
    // lstat looks at the link itself; stat would follow it and could not tell a link from a file.
    ASSERT_EQ(lstat(drives.host('c', Ini).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
    EXPECT_EQ(drives.read('d', "shared.ini"), "[A]\r\nx=2\r\n");
    ASSERT_EQ(stat(drives.host('d', "shared.ini").c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions. 0640 differs from a common
    // default such as 0644, so a newly made file that did not copy the mode would show.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(GetProfileString, SeesChangesMadeByAnotherProgram) {
    TempDrives drives;
    drives.write('c', Ini, "[A]\r\nx=1\r\n");
    // This first read gives the calls a chance to remember the content; the later reads then show
    // that nothing stale is served.
    EXPECT_EQ(ReadString("A", "x", "", 80).text, "1");
    // Rewritten in place, same size and inode, as an editor might.
    drives.write('c', Ini, "[A]\r\nx=2\r\n");
    // Size and inode are the same as before, so a check of those two alone would still give "1".
    EXPECT_EQ(ReadString("A", "x", "", 80).text, "2");
    // Replaced by another file.
    std::string other = drives.host('c', "WINDOWS/OTHER.INI");
    drives.write('c', "WINDOWS/OTHER.INI", "[A]\r\nx=3\r\n");
    ASSERT_EQ(rename(other.c_str(), drives.host('c', Ini).c_str()), 0);
    EXPECT_EQ(ReadString("A", "x", "", 80).text, "3");
    // Once the file is gone the default applies again, and the last value read must not linger.
    ASSERT_EQ(unlink(drives.host('c', Ini).c_str()), 0);
    EXPECT_EQ(ReadString("A", "x", "gone", 80).text, "gone");
}

TEST(GetWindowsDirectory, GivesCWindowsOrTheRoomItNeeds) {
    char buffer[16];
    std::memset(buffer, 0xCC, sizeof buffer);
    // On success the count leaves out the null: "C:\WINDOWS" has 10 characters.
    EXPECT_EQ(GetWindowsDirectory(buffer, sizeof buffer), 10);
    EXPECT_STREQ(buffer, "C:\\WINDOWS");
    std::memset(buffer, 0xCC, sizeof buffer);
    // Ten bytes lack room for the null, so the call returns the 11 it needs and writes nothing,
    // not even a shortened path.
    EXPECT_EQ(GetWindowsDirectory(buffer, 10), 11);
    EXPECT_EQ(uint8_t(buffer[0]), 0xCC);
}

namespace {

// Identity and last change of a file. Device and inode show a replacement, size and modification
// time a write in place.
struct Stamp {
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;
};

// Uses lstat, so for a link the stamp is that of the link and not of its target.
Stamp StampOf(const std::string& path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    return Stamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

// Compares the times down to the nanosecond, since a rewrite within the same second may leave
// every other field equal.
bool Same(const Stamp& a, const Stamp& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec;
}

// What the profile calls do with WIN.INI, or its lock, replaced by something that is not a file:
// the reads give the defaults, the writes fail, and the thing stays where it is.
std::string ProfileCallsOnSpecialFile() {
    char text[16];
    if (GetProfileString("Quorvel", "Mask", "*.*", text, sizeof text) != 3 ||
        std::strcmp(text, "*.*") != 0)
        return std::string("GetProfileString gave ") + text;
    if (GetProfileInt("Quorvel", "Use Saved Dirs", 7) != 7)
        return "GetProfileInt did not give the default";
    if (WriteProfileString("Quorvel", "Mask", "*.TXT") != FALSE)
        return "WriteProfileString reported a write";
    if (WriteProfileString("Quorvel", "Mask", nullptr) != FALSE)
        return "removing a key reported a write";
    // An empty text means success; otherwise the first call that went wrong is named. The parent
    // process receives it as the failure of the findings.
    return {};
}

} // namespace

TEST(Profiles, APipeOrASocketInPlaceOfWinIniOrItsLockNeverBlocksAndStays) {
    for (SpecialFile kind : {SpecialFile::Pipe, SpecialFile::Socket}) {
        for (const char* name : {"WIN.INI", ".WIN.INI.lock"}) {
            TempDrives drives;
            ASSERT_EQ(mkdir(drives.host('c', "WINDOWS").c_str(), 0755), 0);
            // When the lock is the special file, WIN.INI itself is a proper file. Its Mask equals
            // the default asked for, "*.*", so the same expectations hold whether or not the file
            // gets read.
            if (std::string(name) != "WIN.INI")
                drives.write('c', Ini, "[Quorvel]\r\nMask=*.*\r\n");
            std::string path = drives.host('c', std::string("WINDOWS/") + name);
            // Some systems do not allow such a file to be made; the test is then skipped and not
            // failed.
            if (!MakeSpecialFile(kind, path))
                GTEST_SKIP() << "cannot make " << SpecialFileName(kind) << " here";
            Stamp before = StampOf(path);
            // Opening a pipe that has no other end can wait forever. In a child process such a
            // wait cannot hang the whole test run, and outcome.ended tells whether the child came
            // to its end.
            child_process::Findings outcome =
                child_process::RunAndReport(ProfileCallsOnSpecialFile, 20);
            EXPECT_TRUE(outcome.ended && outcome.failure.empty())
                << SpecialFileName(kind) << " as " << name << ": " << outcome.failure;
            // The pipe or socket must be the same one, neither replaced by a fresh file nor
            // removed.
            EXPECT_TRUE(Same(StampOf(path), before)) << SpecialFileName(kind) << " as " << name;
            if (std::string(name) != "WIN.INI") {
                EXPECT_EQ(drives.read('c', Ini), "[Quorvel]\r\nMask=*.*\r\n");
            }
        }
    }
}

TEST(Profiles, WinIniThatIsNotAFileIsToldOfOnce) {
    TempDrives drives;
    ASSERT_EQ(mkdir(drives.host('c', "WINDOWS").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(drives.host('c', Ini).c_str(), 0755), 0) << "WIN.INI as a directory";
    // The list has to start empty, or the single note counted below could stem from something
    // earlier.
    EXPECT_TRUE(host::NotesForUser().empty());
    EXPECT_EQ(ReadString("Quorvel", "Mask", "*.*", 12).text, "*.*");
    EXPECT_EQ(WriteProfileString("Quorvel", "Mask", "*.TXT"), FALSE);
    EXPECT_EQ(ReadString("Quorvel", "Mask", "*.*", 12).text, "*.*");
    std::vector<std::string> notes = host::NotesForUser();
    // Two reads and a write met the directory, but only one note is kept.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], drives.host('c', Ini) +
                            " is not a regular file: its settings were read as empty, and no "
                            "setting was saved.");
}

namespace {

constexpr size_t Bound = kernel::MaxProfileFileSize;
// The notes to the user say "16 MiB" in words, so a change of the limit must fail here and lead to
// those texts.
static_assert(Bound == 16u << 20);
// Ends with an open ";", so the filler that follows belongs to a comment and adds no key line.
const std::string BigHead = "[Quorvel]\r\nMask=*.TXT\r\nAlt Dir=   \r\n;";

// A WIN.INI of `size` bytes whose [Quorvel] section comes first, then a long comment.
std::string BigProfile(size_t size) {
    // The 2 stands for the final line end, so the result has exactly the given size. The size must
    // be at least that of BigHead plus 2; a smaller one would wrap the unsigned subtraction.
    return BigHead + std::string(size - BigHead.size() - 2, 'x') + "\r\n";
}

} // namespace

TEST(Profiles, WinIniOverTheBoundIsReadAsEmptyAndNeverWritten) {
    // One byte over shows that the limit is exact, four times over that a far larger file is
    // treated alike.
    for (size_t size : {Bound + 1, Bound * 4}) {
        TempDrives drives;
        drives.write('c', Ini, BigProfile(size));
        std::string path = drives.host('c', Ini);
        Stamp before = StampOf(path);

        EXPECT_EQ(ReadString("Quorvel", "Mask", "*.*", 12).text, "*.*") << size;
        // Mask is in the file, and a value without digits would give 0; getting 9 shows that the
        // file counted as empty.
        EXPECT_EQ(GetProfileInt("Quorvel", "Mask", 9), 9u) << size;
        EXPECT_EQ(WriteProfileString("Quorvel", "Alt Dir", "C:\\WINDOWS"), FALSE) << size;
        EXPECT_EQ(WriteProfileString("Quorvel", "Mask", nullptr), FALSE) << size;
        // Removals would make the file smaller, yet they are refused as well: content taken as
        // empty must not become the basis for a rewrite.
        EXPECT_EQ(WriteProfileString("Quorvel", nullptr, nullptr), FALSE) << size;
        EXPECT_EQ(ReadString("Quorvel", "Mask", "*.*", 12).text, "*.*") << size;

        EXPECT_TRUE(Same(StampOf(path), before)) << "WIN.INI of " << size << " bytes was touched";
        EXPECT_EQ(drives.read('c', Ini).compare(0, BigHead.size(), BigHead), 0);
        std::vector<std::string> notes = host::NotesForUser();
        // Three reads and three writes met the file by now, and they share one note.
        ASSERT_EQ(notes.size(), 1u) << "told once, however often it was met";
        EXPECT_EQ(notes[0], path +
                                " is larger than 16 MiB: its settings were read as empty, and it "
                                "was left as it is (no setting was saved).");
    }
}

TEST(Profiles, WinIniUpToTheBoundIsUsedAndNoWriteTakesItPast) {
    TempDrives drives;
    // Exactly at the limit is still allowed; only a larger file is refused.
    drives.write('c', Ini, BigProfile(Bound));
    std::string path = drives.host('c', Ini);
    EXPECT_EQ(ReadString("Quorvel", "Mask", "*.*", 12).text, "*.TXT");
    ASSERT_EQ(WriteProfileString("Quorvel", "Mask", "*.TX"), TRUE);
    EXPECT_EQ(ReadString("Quorvel", "Mask", "*.*", 12).text, "*.TX");
    EXPECT_TRUE(host::NotesForUser().empty());

    Stamp before = StampOf(path);
    // "*.TX" is one character shorter than "*.TXT", which leaves the file one byte below the
    // limit.
    ASSERT_EQ(before.size, off_t(Bound - 1));
    // "*.TXT!" is two characters longer than "*.TX": from one below the limit, the result would be
    // one above it.
    EXPECT_EQ(WriteProfileString("Quorvel", "Mask", "*.TXT!"), FALSE) << "one byte past the bound";
    EXPECT_TRUE(Same(StampOf(path), before));
    // The refused value must not be served from memory either; reads go on giving what the file
    // holds.
    EXPECT_EQ(ReadString("Quorvel", "Mask", "*.*", 12).text, "*.TX");
    std::vector<std::string> notes = host::NotesForUser();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0],
              "a setting was not saved in " + path + ", which would have grown past 16 MiB.");
}
