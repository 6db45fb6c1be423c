// Directories that go in another process, for the tests.
#include "gone_directories.h"

#include "child_process.h"

#include <filesystem>
#include <fstream>

std::vector<Going> EveryWayOfGoing() {
    return {Going::Removed, Going::RenamedAway, Going::Replaced};
}

const char* Describe(Going how) {
    switch (how) {
    case Going::Removed:
        return "removed";
    case Going::RenamedAway:
        return "renamed away";
    case Going::Replaced:
        return "replaced by another directory of its name";
    }
    return "?";
}

bool GoInAnotherProcess(const std::string& hostDir, Going how,
                        const std::map<std::string, std::string>& planted) {
    namespace fs = std::filesystem;
    // Only a 0 from the other process counts as success. The lambda turns every failure it notices
    // into 1, which makes the whole call false.
    return child_process::Run([&] {
               std::error_code error;
               // remove_all treats a directory that is already missing as no error, so this way
               // still succeeds then, while the two renaming ways fail.
               if (how == Going::Removed) {
                   fs::remove_all(hostDir, error);
                   return error ? 1 : 0;
               }
               // The suffix is glued onto the text, so "/t/a" becomes "/t/a.moved". `hostDir` must
               // not end in a slash, or the new name would lie inside the directory itself and the
               // rename would fail.
               fs::rename(hostDir, hostDir + ".moved", error);
               if (error || how == Going::RenamedAway)
                   return error ? 1 : 0;
               fs::create_directory(hostDir, error);
               for (const auto& [name, content] : planted) {
                   fs::path path = fs::path(hostDir) / name;
                   if (!name.empty() && name.back() == '/') {
                       fs::create_directories(path, error);
                       continue;
                   }
                   // An ofstream makes no directories, so for "sub/a.txt" the directory "sub" has
                   // to be made first.
                   fs::create_directories(path.parent_path(), error);
                   std::ofstream(path, std::ios::binary) << content;
               }
               return error ? 1 : 0;
           }) == 0;
}
