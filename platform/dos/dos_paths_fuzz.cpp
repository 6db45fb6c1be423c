// Fuzz target of DOS path parsing and resolution: any text either resolves to a host path inside
// its drive's root, with a DOS path of at most 79 characters, or fails with a DOS error; names
// parse into valid 8.3 forms. Runs against a small tree of real files.
#include "dos/dos_names.h"
#include "dos/dos_paths.h"
#include "dos/host_paths.h"
#include "fuzz_drives.h"
#include "fuzz_support.h"
#include "msdos.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void Touch(const std::string& path) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd >= 0)
        close(fd);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string root = MakeFuzzDrives({"/c/dir", "/c/dir/Sub"});
    symlink((root + "/gone").c_str(), (root + "/home/dosdevices/n:").c_str());
    for (const char* file : {"/c/readme.txt", "/c/README.TXT", "/c/Long File Name.html",
                             "/c/dir/a.b", "/c/dir/Sub/f.txt", "/c/caf\xc3\xa9.txt", "/d/x"})
        Touch(root + file);
    symlink((root + "/c/dir").c_str(), (root + "/c/dirlink").c_str());
    // Relative paths go through a current directory below the root.
    if (DosChangeDirectory("C:\\DIR") != 0)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0'));

    for (bool wild : {false, true}) {
        dos::ResolvedPath resolved;
        int16_t error = dos::ResolveDosPath(text.c_str(), wild, &resolved);
        if (error != 0) {
            Check(error == DOSERR_PATH_NOT_FOUND || error == DOSERR_INVALID_DRIVE ||
                  error == DOSERR_NOT_READY || error == DOSERR_ACCESS_DENIED);
            continue;
        }
        Check(resolved.dosPath.size() <= 79);
        Check(resolved.hostPath.compare(0, resolved.root.size(), resolved.root) == 0);
        Check(resolved.isRoot == resolved.hostNames.empty());
        for (const std::string& name : resolved.hostNames)
            Check(!name.empty() && name != "." && name != ".." &&
                  name.find('/') == std::string::npos);
        if (!wild && resolved.exists) {
            char back[80];
            // A path that exists comes back from the host as the same DOS path.
            if (HostPathToDos(resolved.hostPath, back, sizeof back))
                Check(resolved.dosPath == back);
        }
    }

    dos::Fcb fcb;
    std::string given;
    if (dos::ParseComponent(text, true, &fcb, &given)) {
        std::string shown = dos::FcbText(fcb);
        Check(shown.size() <= 12 && given.size() <= 12);
        dos::Fcb again;
        if (!dos::HasWildcards(fcb)) {
            Check(dos::ParseComponent(shown, false, &again, nullptr) && again == fcb);
            Check(dos::MatchFcb(fcb, fcb));
        }
    }

    DosFindRecord record;
    DosSetTransferArea(&record);
    int found = 0;
    for (int16_t error = DosFindFirst(text.c_str(), 0x37); error == 0 && found < 16;
         error = DosFindNext())
        Check(record.name[12] == 0 && ++found > 0);
    return 0;
}
