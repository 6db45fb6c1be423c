// Looks at host directories for tests.
#include "host_tree.h"

#include "host_file.h"

#include "dos/dir_view.h"

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host_tree {

namespace {

// Goes down the tree depth first. `below` is the path relative to `root`, empty at the top, and
// either output may be null when the caller does not want it. A directory that cannot be opened
// adds nothing from below it.
void Walk(const std::string& root, const std::string& below,
          std::map<std::string, std::string>* entries, std::vector<std::string>* work) {
    std::string dirPath = below.empty() ? root : root + "/" + below;
    DIR* dir = opendir(dirPath.c_str());
    if (!dir)
        return;
    // The names are gathered and the directory closed before going deeper, so one directory handle
    // is open at a time however deep the tree is.
    std::vector<std::string> names;
    while (dirent* d = readdir(dir))
        if (std::strcmp(d->d_name, ".") != 0 && std::strcmp(d->d_name, "..") != 0)
            names.emplace_back(d->d_name);
    closedir(dir);
    for (const std::string& name : names) {
        std::string relative = below.empty() ? name : below + "/" + name;
        std::string path = root + "/" + relative;
        // Noted before the lstat, so a work file that vanishes in the meantime is still reported.
        // The name alone decides, whatever kind of entry it is.
        if (work && dos::IsWorkFileName(name))
            work->push_back(relative);
        struct stat st;
        // lstat looks at the link and not at its target, so a link to a directory is recorded as a
        // link and never walked into. That also keeps a link back to a parent from making the walk
        // endless.
        if (lstat(path.c_str(), &st) != 0)
            continue;
        if (S_ISLNK(st.st_mode)) {
            char text[4096];
            ssize_t length = readlink(path.c_str(), text, sizeof text);
            // readlink writes no closing zero, so the text is built from the length it returns. A
            // failure gives "link:" with nothing after it.
            if (entries)
                (*entries)[relative] = "link:" + std::string(text, size_t(length < 0 ? 0 : length));
        } else if (S_ISDIR(st.st_mode)) {
            if (entries)
                (*entries)[relative] = "dir";
            // The walk goes on even when `entries` is null, since work files may lie at any depth.
            Walk(root, relative, entries, work);
        } else if (entries) {
            (*entries)[relative] = "file:" + ReadHostFile(path).value_or("<missing>");
        }
    }
}

} // namespace

std::map<std::string, std::string> Entries(const std::string& root) {
    std::map<std::string, std::string> entries;
    Walk(root, "", &entries, nullptr);
    return entries;
}

std::vector<std::string> WorkFiles(const std::string& root) {
    std::vector<std::string> work;
    Walk(root, "", nullptr, &work);
    return work;
}

std::string Describe(const BitsCase& bits) {
    char text[48];
    std::snprintf(text, sizeof text, "%04o under umask %03o", unsigned(bits.source),
                  unsigned(bits.umask));
    return text;
}

std::string Pattern(size_t size, unsigned seed) {
    std::string text(size, '\0');
    // The same size and seed give the same bytes each time. Unsigned arithmetic wraps by
    // definition, so a large seed does no harm, and seed 0 starts from 1.
    unsigned value = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; i++) {
        // The base value moves on once for each block of 4096 bytes, the first included. Within a
        // block the bytes count up and start over every 251. As 4096 is no multiple of 251, the
        // count stands at 80 where the second block begins, not at 0.
        if (i % 4096 == 0)
            value = value * 1103515245u + 12345u;
        text[i] = char((value >> 16) + i % 251);
    }
    return text;
}

} // namespace host_tree
