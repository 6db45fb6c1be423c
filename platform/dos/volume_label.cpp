// Volume label files.
#include "dos/volume_label.h"

#include "charset/charset.h"
#include "dos/dir_view.h"
#include "dos/dos_state.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dos {

namespace {

std::string TrimRight(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r' ||
                             text.back() == '\t'))
        text.pop_back();
    return text;
}

} // namespace

bool ReadLabel(const std::string& root, std::string* label, timespec* written) {
    std::string path = JoinHost(root, LabelFileName);
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st;
    char buffer[256];
    ssize_t length = -1;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        length = read(fd, buffer, sizeof buffer);
    close(fd);
    if (length < 0)
        return false;
    std::string line(buffer, size_t(length));
    line = TrimRight(line.substr(0, line.find('\n')));
    std::string oem;
    if (!charset::Utf8ToOem(line, &oem)) {
        oem.clear();
        for (char c : line)
            oem += (uint8_t(c) < 0x80) ? c : '_';
    }
    oem = TrimRight(oem.substr(0, MaxLabelLength));
    if (oem.empty())
        return false;
    *label = oem;
    if (written)
        *written = st.st_mtim;
    return true;
}

int WriteLabel(const std::string& root, const std::string& label) {
    std::string path = JoinHost(root, LabelFileName);
    std::string text = charset::OemToUtf8(label) + "\n";
    // Write beside it and rename over it, so that a failed write keeps the old label.
    std::string temporary = path + ".new";
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return errno;
    ssize_t done = write(fd, text.data(), text.size());
    int error = done == ssize_t(text.size()) ? 0 : (done < 0 ? errno : ENOSPC);
    if (close(fd) != 0 && !error)
        error = errno;
    if (!error && rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error)
        unlink(temporary.c_str());
    return error;
}

int RemoveLabel(const std::string& root) {
    return unlink(JoinHost(root, LabelFileName).c_str()) == 0 ? 0 : errno;
}

std::string LabelFromFields(const char* name8, const char* ext3) {
    return TrimRight(std::string(name8, 8) + std::string(ext3, 3));
}

std::string LabelAsEntryName(const std::string& label) {
    if (label.size() <= 8)
        return label;
    return label.substr(0, 8) + "." + label.substr(8);
}

} // namespace dos
