// WIN.INI shared by running programs: a reader never sees a half-written file, and two writers
// at once lose nothing. The other programs are forked processes on the same temporary drives.
#include "host_file.h"
#include "kernel.h"
#include "temp_drives.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <new>
#include <sched.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* Ini = "WINDOWS/WIN.INI";

// Runs `work` in a child process; its return value is the child's exit status.
template <class Work> pid_t Spawn(Work work) {
    pid_t pid = fork();
    if (pid == 0)
        _exit(work());
    return pid;
}

int ExitStatus(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

TEST(WriteProfileString, AReaderNeverSeesAPartialFile) {
    TempDrives drives;
    // Large enough that writing it takes more than one block.
    std::string padding(20000, 'p');
    std::string head = "; first line\r\n[Other]\r\nPad=" + padding + "\r\n\r\n[Counter]\r\n";
    std::string tail = "; last line\r\n";
    drives.write('c', Ini, head + "Value=0\r\n" + tail);

    // The writer goes on until the reader has read enough while writes were made; what it has
    // written so far is counted where the reader sees it.
    struct Shared {
        std::atomic<int> written{0};
        std::atomic<bool> stop{false};
    };
    void* memory =
        mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    Shared* shared = new (memory) Shared;
    pid_t writer = Spawn([shared] {
        for (int i = 1; !shared->stop; ++i) {
            if (!WriteProfileString("Counter", "Value", std::to_string(i).c_str()))
                return 1;
            shared->written = i;
        }
        return 0;
    });

    // At least this many reads, and this many writes made while the reader read; a writer that
    // stopped writing ends the reading too.
    constexpr int Reads = 200;
    constexpr int WritesMeanwhile = 50;
    std::string path = drives.host('c', Ini);
    int reads = 0;
    int torn = 0;
    std::string example;
    while (shared->written == 0 && waitpid(writer, nullptr, WNOHANG) == 0)
        sched_yield();
    int first = shared->written;
    int status = 0;
    pid_t ended = 0;
    while ((reads < Reads || shared->written - first < WritesMeanwhile) &&
           (ended = waitpid(writer, &status, WNOHANG)) == 0) {
        std::string content = ReadHostFile(path).value_or("");
        ++reads;
        bool whole = content.size() > head.size() + tail.size() &&
                     content.compare(0, head.size(), head) == 0 &&
                     content.compare(content.size() - tail.size(), tail.size(), tail) == 0 &&
                     content.compare(head.size(), 6, "Value=") == 0;
        if (!whole && torn++ == 0)
            example = content.substr(0, 200);
    }
    shared->stop = true;
    if (ended == 0)
        ended = waitpid(writer, &status, 0);
    ASSERT_TRUE(ended == writer && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the writer failed";
    EXPECT_EQ(torn, 0) << "of " << reads << " reads, for example: " << example;
    EXPECT_EQ(GetProfileInt("Counter", "Value", -1), UINT(shared->written.load()));
    munmap(memory, sizeof(Shared));
}

TEST(WriteProfileString, TwoWritersAtOnceLoseNothing) {
    TempDrives drives;
    drives.write('c', Ini, "; shared\r\n[Shared]\r\n");
    constexpr int Keys = 200;
    auto writer = [](char prefix) {
        return [prefix] {
            for (int i = 0; i < Keys; ++i) {
                std::string key = prefix + std::to_string(i);
                if (!WriteProfileString("Shared", key.c_str(), std::to_string(i).c_str()))
                    return 1;
            }
            return 0;
        };
    };
    pid_t first = Spawn(writer('A'));
    pid_t second = Spawn(writer('B'));
    ASSERT_EQ(ExitStatus(first), 0);
    ASSERT_EQ(ExitStatus(second), 0);

    for (char prefix : {'A', 'B'}) {
        for (int i = 0; i < Keys; ++i) {
            std::string key = prefix + std::to_string(i);
            EXPECT_EQ(GetProfileInt("Shared", key.c_str(), -1), UINT(i)) << key;
        }
    }
    // Well formed: the comment, one header, then one line per key and nothing else.
    std::istringstream lines(drives.read('c', Ini));
    std::string line;
    std::set<std::string> keys;
    int headers = 0;
    int others = 0;
    while (std::getline(lines, line)) {
        ASSERT_FALSE(line.empty()) << "a blank line crept in";
        ASSERT_EQ(line.back(), '\r') << line;
        line.pop_back();
        if (line == "[Shared]")
            ++headers;
        else if (size_t equals = line.find('='); equals != std::string::npos)
            EXPECT_TRUE(keys.insert(line.substr(0, equals)).second) << "twice: " << line;
        else if (line != "; shared")
            ++others;
    }
    EXPECT_EQ(headers, 1);
    EXPECT_EQ(others, 0);
    EXPECT_EQ(keys.size(), size_t(2 * Keys));
}
