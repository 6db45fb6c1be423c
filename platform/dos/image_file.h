// What an image drive keeps for one of its open files.
#pragma once

#include "dos/drive_kind.h"
#include "dos/fat_directory.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dos {

struct ImageFile final : KindFile {
    enum class Role { File, Label, Copy };
    Role role = Role::File;
    uint32_t dirCluster = 0; // the directory of its entry (for a copy: of its destination)
    FatEntry entry;          // its entry as opened (for a copy: the one it will be given)
    std::vector<uint32_t> chain;
    std::vector<uint32_t> cut; // clusters a cut took off, freed once the entry is written
    uint32_t size = 0;
    uint64_t position = 0;
    bool canRead = false;
    bool canWrite = false;
    bool written = false;
    bool changed = false; // chain or size differ from the entry's
    bool timeSet = false;
    uint16_t time = 0;
    uint16_t date = 0;
    std::string longName; // of its entry as opened, for the copies made of it

    std::string LongName() const override { return longName; }
};

// The date and time of now as an entry holds them: the time in the low word.
DWORD NowDosStamp();

} // namespace dos
