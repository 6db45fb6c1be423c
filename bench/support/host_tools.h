// What the benchmarks share: running a host tool (cp, rm, ls) to compare with, timing wall and
// processor time over rounds with their median and spread, and large files to copy.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace bench {

// Enough rounds on a shared, loaded machine for a median to mean something.
constexpr int Rounds = 7;

inline double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// User and system time so far, of this process (RUSAGE_SELF) or of its waited-for children
// (RUSAGE_CHILDREN).
inline double ProcessorSeconds(int who = RUSAGE_SELF) {
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One timed piece of work: wall time and processor time.
struct Timing {
    double wall = 0;
    double processor = 0;
};

// Times work done in this process.
class Stopwatch {
  public:
    Stopwatch() : start_(std::chrono::steady_clock::now()), processor_(ProcessorSeconds()) {}
    Timing stop() const { return {Seconds(start_), ProcessorSeconds() - processor_}; }

  private:
    std::chrono::steady_clock::time_point start_;
    double processor_;
};

// Runs a host program with its arguments, no shell, its output to /dev/null when `quiet`;
// its exit status (or -1), with its wall and processor time in `timing`.
inline int RunHostTool(std::vector<std::string> words, Timing* timing = nullptr,
                       bool quiet = false) {
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const double children = ProcessorSeconds(RUSAGE_CHILDREN);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    waitpid(child, &status, 0);
    if (timing)
        *timing = {Seconds(start), ProcessorSeconds(RUSAGE_CHILDREN) - children};
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The timings of one side over its rounds.
class Series {
  public:
    void add(Timing timing) {
        wall_.push_back(timing.wall);
        processor_.push_back(timing.processor);
    }
    bool empty() const { return wall_.empty(); }
    double wall() const { return Median(wall_); }
    double processor() const { return Median(processor_); }
    // "name: median wall (spread min-max), processor median (min-max)".
    void print(const char* name) const {
        std::printf("  %-28s wall %8.4f s (%.4f-%.4f)  processor %8.4f s (%.4f-%.4f)\n", name,
                    wall(), Lowest(wall_), Highest(wall_), processor(), Lowest(processor_),
                    Highest(processor_));
    }

  private:
    static double Median(std::vector<double> values) {
        if (values.empty())
            return 0;
        std::sort(values.begin(), values.end());
        size_t middle = values.size() / 2;
        return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    }
    static double Lowest(const std::vector<double>& v) {
        return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
    }
    static double Highest(const std::vector<double>& v) {
        return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
    }
    std::vector<double> wall_;
    std::vector<double> processor_;
};

// "what against peer: 1.23x wall, 1.45x processor (goal ...)", from the medians; a throughput
// ratio is the peer's time over ours.
inline void PrintTimeRatio(const char* what, const Series& ours, const Series& peer,
                           const char* goal) {
    std::printf("  %s: %.2fx wall, %.2fx processor (goal %s)\n", what, ours.wall() / peer.wall(),
                ours.processor() / peer.processor(), goal);
}
inline void PrintThroughputRatio(const char* what, const Series& ours, const Series& peer,
                                 const char* goal) {
    std::printf("  %s: %.2f of its throughput (goal %s)\n", what, peer.wall() / ours.wall(), goal);
}

// The sizes given on the command line, or `defaults` when none are.
inline std::vector<long> SizesFromArguments(int argc, char** argv, std::vector<long> defaults) {
    std::vector<long> sizes;
    for (int i = 1; i < argc; i++)
        sizes.push_back(std::atol(argv[i]));
    return sizes.empty() ? defaults : sizes;
}

// Measures each size given on the command line (or each of `defaults`), a blank line after
// each; the exit status: 1 when a measure failed.
template <typename Measure>
int MeasureEachSize(int argc, char** argv, std::vector<long> defaults, Measure measure) {
    for (long size : SizesFromArguments(argc, argv, defaults)) {
        if (!measure(size))
            return 1;
        std::printf("\n");
    }
    return 0;
}

// Makes `count` empty files in a host directory: <prefix>0.txt, <prefix>1.txt, ...
inline void MakeEmptyFiles(const std::string& directory, const char* prefix, long count) {
    for (long i = 0; i < count; ++i) {
        std::string name = directory + "/" + prefix + std::to_string(i) + ".txt";
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0)
            close(fd);
    }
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

} // namespace bench
