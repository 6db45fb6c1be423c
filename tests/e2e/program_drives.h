// Temporary drives for the real program in a terminal: <base>/home is the QUORVEL_HOME, whose c:
// is <base>/home/drive_c (holding WINDOWS) and d: is <base>/data. The tmux server a test starts
// next inherits QUORVEL_HOME and a UTF-8 locale. Everything is removed with the object.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

class ProgramDrives {
  public:
    explicit ProgramDrives(const std::string& tag);
    ~ProgramDrives();
    ProgramDrives(const ProgramDrives&) = delete;
    ProgramDrives& operator=(const ProgramDrives&) = delete;

    const std::filesystem::path& base() const { return base_; }
    std::filesystem::path data() const { return base_ / "data"; }
    std::filesystem::path driveC() const { return base_ / "home/drive_c"; }
    std::filesystem::path winIni() const { return driveC() / "WINDOWS/WIN.INI"; }
    // The program started in data(), as a user starts it in a directory of theirs.
    std::vector<std::string> command(const std::string& program) const;

  private:
    std::filesystem::path base_;
};

// Writes a host file, making its parent directories.
void WriteFile(const std::filesystem::path& path, const std::string& text);

} // namespace e2e
