/*
 * Builds a throwaway tree of drives, points this process's environment at it and removes the tree
 * with the object, so a program has to be started after construction and end before destruction.
 */
#include "program_drives.h"

#include "host_file.h"

#include <cstdlib>
#include <stdexcept>

namespace e2e {

namespace fs = std::filesystem;

ProgramDrives::ProgramDrives(const std::string& tag) {
    std::string pattern = "/tmp/quorvel-e2e-" + tag + "-XXXXXX";
    // mkdtemp fills in the X's inside pattern itself, so base_ is taken from it only afterwards.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make " + pattern);
    base_ = pattern;
    fs::create_directories(base_ / "home/dosdevices");
    fs::create_directories(driveC() / "WINDOWS");
    fs::create_directories(data());
    fs::create_symlink("../drive_c", base_ / "home/dosdevices/c:");
    fs::create_symlink(data(), base_ / "home/dosdevices/d:");
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ::setenv("QUORVEL_HOME", (base_ / "home").c_str(), 1);
}

ProgramDrives::~ProgramDrives() {
    // With an error_code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    fs::remove_all(base_, ignored);
}

std::vector<std::string> ProgramDrives::command(const std::string& program) const {
    return {"env", "-C", data().string(), program};
}

void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    WriteHostFile(path, text);
}

} // namespace e2e
