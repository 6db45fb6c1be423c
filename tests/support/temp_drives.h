// Temporary drives for tests: a fresh QUORVEL_HOME whose dosdevices map c: and d: to fresh
// temporary directories. The host working directory becomes the root of c:, and the platform
// starts afresh on it. Everything is removed again, and the working directory and environment
// restored, when the object goes.
#pragma once

#include <map>
#include <string>
#include <string_view>

class TempDrives {
  public:
    TempDrives();
    ~TempDrives();
    TempDrives(const TempDrives&) = delete;
    TempDrives& operator=(const TempDrives&) = delete;

    // The QUORVEL_HOME.
    std::string home() const;
    // The host directory of a mapped drive (the link's target as given).
    std::string root(char drive) const;
    // Adds or replaces a drive link, then starts the platform afresh.
    void map(char drive, const std::string& hostTarget);
    void unmap(char drive);
    // root(drive) + "/" + relative.
    std::string host(char drive, const std::string& relative) const;
    // Writes a host file below a drive's root, making its parent directories.
    void write(char drive, const std::string& relative, std::string_view content);
    std::string read(char drive, const std::string& relative) const;
    // Every entry below a drive's root, by its path from the root: its kind, permission bits,
    // DOS attribute record and content (a link's target), so that a test sees any change.
    std::map<std::string, std::string> tree(char drive) const;

  private:
    std::string base_;
    std::string savedCwd_;
    std::string savedHome_;
    bool hadHome_ = false;
};
