// What the benchmarks share: running a host tool (cp, rm) to compare with, timing, and large
// files to copy.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace bench {

// Runs a host program with its arguments, no shell; its exit status, or -1.
inline int RunHostTool(std::vector<std::string> words) {
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Writes `size` bytes of a pattern that no filesystem can compress or skip.
inline void WritePatternFile(const std::string& path, int64_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    std::vector<uint64_t> block(1 << 17);
    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (int64_t done = 0; done < size;) {
        for (uint64_t& word : block) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            word = state;
        }
        size_t part = size_t(std::min<int64_t>(size - done, int64_t(block.size() * 8)));
        std::fwrite(block.data(), 1, part, file);
        done += int64_t(part);
    }
    std::fclose(file);
}

inline double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

} // namespace bench
