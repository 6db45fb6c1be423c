// Module handles, the executable's own name in drive terms, procedure instances and the local
// heaps of GetHeapSpaces, which this platform does not keep.
#include "dos/host_paths.h"
#include "kernel.h"
#include "platformhooks.h"
#include "temp_drives.h"
#include "user.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <unistd.h>

namespace {

// Checks module lookup, the program's file name in drive terms, procedure instance counting and
// heap facts against values worked out independently. Two helpers derive the program's path and
// upper-case name from /proc/self/exe, and the tests compare the kernel's answers with them. Tests
// that count instances or set a system fact call PlatformReset first, because both are state kept
// between calls.
std::string ExecutablePath() {
    char path[PATH_MAX];
    // readlink adds no null, so the string is built from the returned length; a failure (-1)
    // becomes an empty path.
    ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    return length > 0 ? std::string(path, size_t(length)) : std::string();
}

std::string ExecutableModuleName() {
    std::string path = ExecutablePath();
    // Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole text is kept.
    std::string name = path.substr(path.rfind('/') + 1);
    for (char& c : name)
        c = char(std::toupper(uint8_t(c)));
    return name;
}

void Procedure() {}
void OtherProcedure() {}

} // namespace

TEST(GetModuleHandle, KnowsTheSystemAndTheProgramIgnoringCase) {
    PlatformReset();
    std::string program = ExecutableModuleName();
    const char* known[] = {"KERNEL", "user", "Gdi", "USER.EXE", program.c_str()};
    std::set<uint16_t> handles;
    for (const char* name : known) {
        HMODULE handle = GetModuleHandle(name);
        EXPECT_TRUE(handle) << name;
        handles.insert(handle.value);
    }
    EXPECT_EQ(handles.size(), 4u) << "USER and USER.EXE are one module, the others differ";
    EXPECT_EQ(GetModuleHandle(nullptr), GetModuleHandle(program.c_str()));
    EXPECT_FALSE(GetModuleHandle("QORVUTLX"));
    EXPECT_FALSE(GetModuleHandle(""));
}

TEST(GetModuleFileName, GivesTheExecutableInDriveTermsOrNothing) {
    TempDrives drives;
    HINSTANCE program = GetModuleHandle(nullptr);
    char buffer[100];
    // The build directory lies outside both temporary drives.
    std::memset(buffer, 0xCC, sizeof buffer);
    EXPECT_EQ(GetModuleFileName(program, buffer, sizeof buffer), 0);

    std::string exe = ExecutablePath();
    // With E: on the program's own directory, the name becomes "E:\" plus the file name.
    drives.map('e', exe.substr(0, exe.rfind('/')));
    std::memset(buffer, 0xCC, sizeof buffer);
    int16_t length = GetModuleFileName(program, buffer, sizeof buffer);
    ASSERT_GT(length, 3);
    EXPECT_EQ(std::strlen(buffer), size_t(length));
    EXPECT_EQ(std::string(buffer, 3), "E:\\");
    for (char c : std::string(buffer))
        EXPECT_FALSE(c >= 'a' && c <= 'z') << buffer;
    // The upper-case path must lead back to the exact host file, whatever its case there.
    auto host = DosPathToHost(buffer);
    ASSERT_TRUE(host.has_value()) << buffer;
    EXPECT_EQ(*host, exe);

    std::string whole = buffer;
    std::memset(buffer, 0xCC, sizeof buffer);
    // Size 6 holds five characters and the null at index 5, so index 6 must keep its filler.
    EXPECT_EQ(GetModuleFileName(program, buffer, 6), 5);
    EXPECT_EQ(std::string(buffer), whole.substr(0, 5));
    EXPECT_EQ(uint8_t(buffer[6]), 0xCC);

    EXPECT_EQ(GetModuleFileName(HINSTANCE(0x7777), buffer, sizeof buffer), 0);
}

TEST(MakeProcInstance, CountsLiveInstancesAndIgnoresStrayFrees) {
    PlatformReset();
    FARPROC first = MakeProcInstance(&Procedure, HINSTANCE());
    // The instance is the procedure's own address; only the count shows that one was made.
    EXPECT_EQ(first, &Procedure);
    MakeProcInstance(&Procedure, HINSTANCE());
    MakeProcInstance(&OtherProcedure, HINSTANCE());
    EXPECT_EQ(KernelLiveProcInstances(), 3);
    FreeProcInstance(&Procedure);
    EXPECT_EQ(KernelLiveProcInstances(), 2);
    // Freeing what was never made, or once too often, changes nothing.
    FreeProcInstance(&Procedure);
    // The call above released the last Procedure instance, so this one finds none and
    // OtherProcedure's stays counted.
    FreeProcInstance(&Procedure);
    FreeProcInstance(nullptr);
    EXPECT_EQ(KernelLiveProcInstances(), 1);
    FreeProcInstance(&OtherProcedure);
    EXPECT_EQ(KernelLiveProcInstances(), 0);
    EXPECT_EQ(MakeProcInstance(nullptr, HINSTANCE()), nullptr);
    EXPECT_EQ(KernelLiveProcInstances(), 0);
}

TEST(GetHeapSpaces, NoHeapIsMeasuredUnlessATestSetsOne) {
    PlatformReset();
    HMODULE user = GetModuleHandle("USER");
    HMODULE gdi = GetModuleHandle("GDI");
    for (HMODULE module : {user, gdi, GetModuleHandle("KERNEL"), HMODULE()})
        EXPECT_EQ(GetHeapSpaces(module), 0u) << module.value;
    KernelSetSystemFact(SystemFact::UserHeap, MAKELONG(31000, 50000));
    // The high word 50000 sets the top bit, hence the unsigned cast before comparing.
    EXPECT_EQ(GetHeapSpaces(user), DWORD(MAKELONG(31000, 50000)));
    EXPECT_EQ(GetHeapSpaces(gdi), 0u);
    PlatformReset();
    EXPECT_EQ(GetHeapSpaces(user), 0u) << "a fresh start reports the host's facts again";
}
