// Figures of alias shapes over real directory trees. Each directory is named as the disk layer
// names it, once for each shape; for each shape the figures are: the directories where some
// aliases meet (so that some entry takes a longer alias), how many characters of its host name
// an alias keeps, and the directory where most entries meet. Measured, never asserted.
//
// Usage: alias_figures_bench TREE...
#include "dos/name_table.h"

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// One row of the comparison: the text printed for it and the form that Measure hands to
// dos::NameDirectory. Everything counted under a form is kept apart from the other rows.
struct Shape {
    const char* label;
    dos::AliasForm form;
};

// Kept characters, the tilde and the digits add up to eight in each row, the length of a DOS base
// name: 2+1+5, 4+1+3, 6+1+1. A longer lead therefore always costs digits. A row's position is also
// its index in Totals::shapes.
const Shape Shapes[] = {
    {"2 kept, ~, 5 digits (before)", {2, 5, false}},
    {"3 kept, ~, 4 digits", {3, 4, true}},
    {"4 kept, ~, 3 digits (chosen)", {4, 3, true}},
    {"5 kept, ~, 2 digits", {5, 2, true}},
    {"6 kept, ~, 1 digit", {6, 1, true}},
};
// Taken from the table, so a row added there also widens Totals and the loops in Measure, Print
// and Add.
constexpr size_t ShapeCount = sizeof Shapes / sizeof Shapes[0];

// Raw sums for one shape. Shares and means are worked out only in Print, because sums of separate
// trees can be added up while percentages cannot.
struct Figures {
    size_t directories = 0;        // directories with at least one alias
    size_t meetingDirectories = 0; // ... where some alias meets another name
    size_t aliases = 0;
    size_t movedOn = 0; // aliases past level 0
    // Entries that came back without a name; these count even in a directory that holds no alias.
    size_t unnamed = 0;
    size_t keptCharacters = 0; // summed over the aliases
    // This and the next two fields describe one and the same directory and must be replaced
    // together. While no alias has moved on they stay at zero and empty, and Print shows a dash.
    size_t worstMoved = 0;
    size_t worstEntries = 0;
    std::string worst;
};

// Directories and entries do not depend on the shape, so they are counted once per directory read,
// outside the per-shape figures.
struct Totals {
    size_t directories = 0;
    size_t entries = 0;
    Figures shapes[ShapeCount];
};

// The entries of one directory as the disk layer lists them (files, directories, links).
bool ReadDirectory(const std::string& path, std::vector<std::string>* names,
                   std::vector<std::string>* subdirectories) {
    DIR* dir = opendir(path.c_str());
    if (!dir)
        return false;
    while (dirent* d = readdir(dir)) {
        const char* name = d->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        unsigned char type = d->d_type;
        // Some file systems leave the type out of the directory entry, so it is asked for here.
        // Links are not followed, which keeps a link to a directory a link, just as d_type would
        // report it.
        if (type == DT_UNKNOWN) {
            struct stat st;
            if (fstatat(dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            // DT_FIFO stands for every remaining kind here; the test below drops them all alike.
            type = S_ISDIR(st.st_mode)   ? DT_DIR
                   : S_ISREG(st.st_mode) ? DT_REG
                   : S_ISLNK(st.st_mode) ? DT_LNK
                                         : DT_FIFO;
        }
        if (type != DT_REG && type != DT_DIR && type != DT_LNK)
            continue;
        names->push_back(name);
        // Only real directories are handed on for descent. Links are listed but never entered, so
        // a link back up the tree cannot make the walk endless. The root is a special case, to
        // give "/etc" rather than "//etc".
        if (type == DT_DIR)
            subdirectories->push_back(path == "/" ? "/" + names->back()
                                                  : path + "/" + names->back());
    }
    closedir(dir);
    return true;
}

// Names the same directory afresh for each shape, so the shapes differ only in their form and not
// in their input.
void Measure(const std::string& path, const std::vector<std::string>& names, Totals* totals) {
    // These views point into the strings of names, which must stay unchanged while the loop runs.
    std::vector<std::string_view> hosts(names.begin(), names.end());
    ++totals->directories;
    totals->entries += names.size();
    for (size_t s = 0; s < ShapeCount; ++s) {
        dos::DirectoryNames named = dos::NameDirectory(hosts, {}, Shapes[s].form);
        Figures& f = totals->shapes[s];
        size_t aliases = 0, moved = 0;
        for (const dos::NamedEntry& entry : named.entries) {
            if (!entry.named) {
                ++f.unnamed;
                continue;
            }
            // A negative level marks an entry that is not counted as an alias. With levels -1, 0,
            // 0 and 2, aliases becomes 3 and moved becomes 1.
            if (entry.given.level < 0)
                continue;
            ++aliases;
            moved += entry.given.level > 0;
            f.keptCharacters += size_t(dos::AliasLeadLength(entry.given.name));
        }
        // Directories without an alias stay out of the base of the "meeting" share, which would
        // otherwise shrink with every directory of plain short names.
        if (aliases == 0)
            continue;
        ++f.directories;
        f.aliases += aliases;
        f.movedOn += moved;
        f.meetingDirectories += moved > 0;
        // Strictly greater, so of equally bad directories the first one visited is kept.
        if (moved > f.worstMoved) {
            f.worstMoved = moved;
            f.worstEntries = names.size();
            f.worst = path;
        }
    }
}

// Keeps its own stack of paths instead of recursing, so a deep tree does not use up the call
// stack. A directory that cannot be opened is passed over and not counted, and the walk goes on.
void Walk(const std::string& root, Totals* totals) {
    std::vector<std::string> pending = {root};
    while (!pending.empty()) {
        std::string path = std::move(pending.back());
        pending.pop_back();
        std::vector<std::string> names, subdirectories;
        if (!ReadDirectory(path, &names, &subdirectories))
            continue;
        Measure(path, names, totals);
        pending.insert(pending.end(), subdirectories.begin(), subdirectories.end());
    }
}

void Print(const char* title, const Totals& totals) {
    std::printf("%s: %zu directories, %zu entries\n", title, totals.directories, totals.entries);
    std::printf("  %-30s %9s %9s %8s %9s %8s %6s  %s\n", "shape", "with alias", "meeting",
                "aliases", "moved on", "kept", "none", "worst directory (moved on / entries)");
    for (size_t s = 0; s < ShapeCount; ++s) {
        const Figures& f = totals.shapes[s];
        // Each quotient is guarded, since a tree may hold no alias at all. With 3 meeting
        // directories among 200 that hold an alias, the share is 1.50%.
        double share =
            f.directories ? 100.0 * double(f.meetingDirectories) / double(f.directories) : 0;
        double kept = f.aliases ? double(f.keptCharacters) / double(f.aliases) : 0;
        double moved = f.aliases ? 100.0 * double(f.movedOn) / double(f.aliases) : 0;
        std::printf("  %-30s %9zu %8.2f%% %8zu %8.3f%% %8.2f %6zu  %s (%zu / %zu)\n",
                    Shapes[s].label, f.directories, share, f.aliases, moved, kept, f.unnamed,
                    f.worst.empty() ? "-" : f.worst.c_str(), f.worstMoved, f.worstEntries);
    }
}

// Counts are summed, but the worst directory is taken over whole from whichever side moved more
// aliases; on a tie the earlier tree's stays.
void Add(Totals* sum, const Totals& part) {
    sum->directories += part.directories;
    sum->entries += part.entries;
    for (size_t s = 0; s < ShapeCount; ++s) {
        Figures& a = sum->shapes[s];
        const Figures& b = part.shapes[s];
        a.directories += b.directories;
        a.meetingDirectories += b.meetingDirectories;
        a.aliases += b.aliases;
        a.movedOn += b.movedOn;
        a.unnamed += b.unnamed;
        a.keptCharacters += b.keptCharacters;
        if (b.worstMoved > a.worstMoved) {
            a.worstMoved = b.worstMoved;
            a.worstEntries = b.worstEntries;
            a.worst = b.worst;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s TREE...\n", argv[0]);
        return 2;
    }
    std::printf("with alias: directories holding an alias; meeting: share of those where some\n"
                "alias meets another name and moves on; moved on: share of aliases past their\n"
                "first; kept: characters of the host name an alias keeps (mean); none: entries\n"
                "left without a name\n\n");
    Totals all;
    for (int i = 1; i < argc; ++i) {
        Totals tree;
        Walk(argv[i], &tree);
        Print(argv[i], tree);
        Add(&all, tree);
    }
    // With a single tree the sum would only repeat its table. Trees that overlap are counted once
    // for each argument.
    if (argc > 2)
        Print("all trees", all);
    return 0;
}
