// WIN.INI shared by running programs: a reader never sees a half-written file, and two writers
// at once lose nothing. The other programs are forked processes on the same temporary drives.
#include "child_process.h"
#include "host_tree.h"
#include "kernel.h"
#include "temp_drives.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* Ini = "WINDOWS/WIN.INI";

} // namespace

TEST(WriteProfileString, AReaderNeverSeesAPartialFile) {
    TempDrives drives;
    // Large enough that writing it takes more than one block.
    std::string padding(20000, 'p');
    std::string head = "; first line\r\n[Other]\r\nPad=" + padding + "\r\n\r\n[Counter]\r\n";
    std::string tail = "; last line\r\n";
    drives.write('c', Ini, head + "Value=0\r\n" + tail);

    constexpr int Writes = 2000;
    pid_t writer = child_process::Start([] {
        for (int i = 1; i <= Writes; ++i) {
            if (!WriteProfileString("Counter", "Value", std::to_string(i).c_str()))
                return 1;
        }
        return 0;
    });

    std::string path = drives.host('c', Ini);
    int reads = 0;
    int torn = 0;
    std::string example;
    int status = 0;
    pid_t ended;
    while ((ended = waitpid(writer, &status, WNOHANG)) == 0) {
        std::string content = host_tree::Read(path);
        ++reads;
        bool whole = content.size() > head.size() + tail.size() &&
                     content.compare(0, head.size(), head) == 0 &&
                     content.compare(content.size() - tail.size(), tail.size(), tail) == 0 &&
                     content.compare(head.size(), 6, "Value=") == 0;
        if (!whole && torn++ == 0)
            example = content.substr(0, 200);
    }
    ASSERT_TRUE(ended == writer && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the writer failed";
    EXPECT_EQ(torn, 0) << "of " << reads << " reads, for example: " << example;
    EXPECT_GT(reads, 10) << "the reader hardly ran alongside the writer";
    EXPECT_EQ(GetProfileInt("Counter", "Value", -1), UINT(Writes));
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
    pid_t first = child_process::Start(writer('A'));
    pid_t second = child_process::Start(writer('B'));
    ASSERT_EQ(child_process::Wait(first).exitCode, 0);
    ASSERT_EQ(child_process::Wait(second).exitCode, 0);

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
