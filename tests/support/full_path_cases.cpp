#include "full_path_cases.h"

#include "msdos.h"
#include "temp_drives.h"

#include <filesystem>

namespace {

// C: and ten components of eight characters: 92 characters, 13 more than a full path holds.
std::string Deep() {
    std::string deep = "C:";
    for (int i = 0; i < 10; i++)
        deep += "\\DIR" + std::to_string(1000 + i);
    return deep;
}

std::vector<FullPathCase> MakeCases() {
    std::vector<FullPathCase> cases = {
        {"", "C:\\WIN\\SYSTEM"},
        {".", "C:\\WIN\\SYSTEM"},
        {"..", "C:\\WIN"},
        {"..\\..\\..\\..", "C:\\"}, // never above the root
        {"a.txt", "C:\\WIN\\SYSTEM\\A.TXT"},
        {"..\\a.txt", "C:\\WIN\\A.TXT"},
        {".\\x\\.\\y", "C:\\WIN\\SYSTEM\\X\\Y"},
        {"\\x", "C:\\X"},
        {"C:", "C:\\WIN\\SYSTEM"},
        {"c:file", "C:\\WIN\\SYSTEM\\FILE"},
        {"C:\\", "C:\\"},
        {"D:", "D:\\DATA"}, // each drive keeps its own directory
        {"d:rel", "D:\\DATA\\REL"},
        {"d:sub\\..\\f.txt", "D:\\DATA\\F.TXT"},
        {"d:\\", "D:\\"},
        {"C:\\A\\.\\B\\", "C:\\A\\B"},
        {"C:\\A\\\\B", "C:\\A\\B"},
        {"C:\\LONGFILENAME.TEXT\\A", "C:\\LONGFILE.TEX\\A"},
        {"c:\\abcdefghij.klmno\\p", "C:\\ABCDEFGH.KLM\\P"},
        {"C:\\A.B.CDEF", "C:\\A.B.CDE"}, // at most three after each dot
        {"C:\\*.*", "C:\\*.*"},
        {"c:\\caf\xe9.txt", "C:\\CAF\xc9.TXT"}, // the ANSI upper-casing
        {"Q:\\X", "Q:\\X"},                     // no such drive: expanded all the same
    };
    // The cut to 79 characters comes after "." and "..": components beyond the cut still count,
    // so that a later ".." removes the right one.
    std::string deep = Deep();
    cases.push_back({deep, deep.substr(0, 79)});
    cases.push_back({deep + "\\..\\..\\X", deep.substr(0, 2 + 8 * 8) + "\\X"});
    std::string climb = deep;
    for (int i = 0; i < 10; i++)
        climb += "\\..";
    cases.push_back({climb, "C:\\"});
    // A component cut in its middle by the limit, then undone.
    std::string cut = deep.substr(0, 2 + 8 * 9) + "\\ABCDEFGH";
    cases.push_back({cut, cut.substr(0, 79)});
    cases.push_back({cut + "\\..", deep.substr(0, 2 + 8 * 9)});
    // A relative path far longer than the limit that climbs back two of its components.
    std::string relative = "\\";
    std::string kept = "C:";
    for (int i = 0; i < 20; i++) {
        relative += "abcdefgh\\";
        if (i < 18)
            kept += "\\ABCDEFGH";
    }
    cases.push_back({relative + "..\\..\\end", (kept + "\\END").substr(0, 79)});
    return cases;
}

} // namespace

bool EnterFullPathDrives(TempDrives& drives) {
    std::filesystem::create_directories(drives.host('c', "WIN/SYSTEM"));
    std::filesystem::create_directories(drives.host('d', "DATA"));
    return DosChangeDirectory("D:\\DATA") == 0 && DosChangeDirectory("C:\\WIN\\SYSTEM") == 0 &&
           DosGetDefaultDrive() == 2;
}

const std::vector<FullPathCase>& FullPathCases() {
    static const std::vector<FullPathCase> cases = MakeCases();
    return cases;
}
