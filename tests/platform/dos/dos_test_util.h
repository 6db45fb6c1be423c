// Small helpers shared by the tests of the dos layer.
#pragma once

#include "msdos.h"

#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// One found entry, as a test compares it.
struct Found {
    std::string name;
    BYTE attr;
    bool operator==(const Found&) const = default;
};

// Every entry a search lists, through a record of its own (the transfer area is put back).
inline std::vector<std::string> ListNames(const char* pattern, WORD attributes,
                                          int16_t* first = nullptr) {
    DosFindRecord* previous = DosGetTransferArea();
    DosFindRecord record;
    DosSetTransferArea(&record);
    std::vector<std::string> names;
    int16_t error = DosFindFirst(pattern, attributes);
    if (first)
        *first = error;
    while (error == 0) {
        names.push_back(record.name);
        error = DosFindNext();
    }
    DosSetTransferArea(previous);
    return names;
}

inline std::vector<Found> List(const char* pattern, WORD attributes) {
    DosFindRecord* previous = DosGetTransferArea();
    DosFindRecord record;
    DosSetTransferArea(&record);
    std::vector<Found> found;
    for (int16_t error = DosFindFirst(pattern, attributes); error == 0; error = DosFindNext())
        found.push_back(Found{record.name, record.attr});
    DosSetTransferArea(previous);
    return found;
}

// A filesystem mounted for the length of a test (root only; tests skip without it).
class ScopedMount {
  public:
    ScopedMount(const std::string& where, const char* type, const char* options = nullptr)
        : where_(where) {
        mkdir(where.c_str(), 0755);
        mounted_ = mount("quorvel-test", where.c_str(), type, 0, options) == 0;
    }
    ~ScopedMount() {
        if (mounted_)
            umount2(where_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

  private:
    std::string where_;
    bool mounted_ = false;
};
