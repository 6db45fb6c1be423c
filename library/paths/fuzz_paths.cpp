// Fuzz target for the path rules and helpers. Every result goes into a heap buffer of exactly
// the room the helper may use, so that one byte too many is an overrun the sanitizer reports.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "path_rules.h"
#include "qorvutls.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// A fresh heap buffer of exactly `size` bytes.
struct Exact {
    char* bytes;
    explicit Exact(size_t size) : bytes(new char[size]) {}
    ~Exact() { delete[] bytes; }
    Exact(const Exact&) = delete;
    Exact& operator=(const Exact&) = delete;
};

bool HasComponent(const std::string& path, const std::string& name) {
    size_t at = 0;
    while ((at = path.find('\\' + name, at)) != std::string::npos) {
        size_t end = at + 1 + name.size();
        if (end == path.size() || path[end] == '\\') {
            return true;
        }
        at = end;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0'));
    const char* path = text.c_str();

    Exact directory(68), name(9), extension(5);
    SplitPath(path, directory.bytes, name.bytes, extension.bytes);
    Check(std::strlen(directory.bytes) <= 67 && std::strlen(name.bytes) <= 8);
    Check(std::strlen(extension.bytes) <= 4);
    Check(std::strchr(name.bytes, '\\') == nullptr && std::strchr(name.bytes, '.') == nullptr);

    Exact dirOnly(68), baseOnly(9), nameOnly(13), extOnly(5);
    DIRONLY(dirOnly.bytes, path);
    BASENAMEONLY(baseOnly.bytes, path);
    NAMEONLY(nameOnly.bytes, path);
    EXTONLY(extOnly.bytes, path);
    Check(std::string(nameOnly.bytes) == std::string(baseOnly.bytes) + extOnly.bytes);
    Check(std::strcmp(dirOnly.bytes, directory.bytes) == 0);

    // TACKON into an 80-byte path buffer: the first half of the input as the path (cut to 79),
    // the rest as the name.
    std::string start = text.substr(0, std::min<size_t>(text.size() / 2, 79));
    Exact joined(80);
    std::strcpy(joined.bytes, start.c_str());
    TACKON(joined.bytes, path + start.size());
    Check(std::strlen(joined.bytes) <= 79);
    Check(std::strncmp(joined.bytes, start.c_str(), start.size()) == 0);

    Exact stripped(text.size() + 1);
    std::memcpy(stripped.bytes, path, text.size() + 1);
    STRIPDIR(stripped.bytes);
    Check(std::strncmp(stripped.bytes, path, std::strlen(stripped.bytes)) == 0);

    ISWILD(path);
    ISEXECUTABLE(path);

    // An absolute path with its drive needs no current directory; its expansion stays within
    // 79 characters and holds no doubled backslash, and below the cut no "." or ".." and no
    // trailing backslash.
    std::string absolute = "C:\\" + text;
    Exact expanded(80);
    ExpandPath(expanded.bytes, absolute.c_str());
    std::string full(expanded.bytes);
    Check(full.size() >= 3 && full.size() <= 79 && full.compare(0, 3, "C:\\") == 0);
    Check(full.find("\\\\") == std::string::npos);
    // Below the cut the last component is whole.
    if (full.size() < 79) {
        Check(full.size() == 3 || full.back() != '\\');
        Check(!HasComponent(full, ".") && !HasComponent(full, ".."));
    }
    return 0;
}
