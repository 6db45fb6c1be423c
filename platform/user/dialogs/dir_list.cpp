// The directory listing helpers: ListDirectory (behind LB_DIR and CB_DIR too), DlgDirList,
// DlgDirListComboBox, DlgDirSelect and DlgDirSelectComboBox.
#include "user/dialogs/dir_list.h"

#include "dos/dos_search.h"
#include "user/controls/control_classes.h"

#include "kernel.h"
#include "msdos.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace user {

namespace {

constexpr UINT FileAttributeFlags = DDL_READONLY | DDL_HIDDEN | DDL_SYSTEM | DDL_ARCHIVE;
constexpr BYTE HiddenOrSystem = DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM;
// The longest text handed between these helpers and the program: a full path and then some.
constexpr size_t TextLimit = 128;

// Lowers an OEM text into `out` (room for TextLimit characters) in the ANSI set; gives its
// length. Called for every entry listed, so it copies and lowers in one pass.
size_t LowerAnsiInto(const char* oem, char* out) {
    size_t length = strnlen(oem, TextLimit - 1);
    bool printable = true;
    for (size_t i = 0; i < length; ++i) {
        auto u = static_cast<unsigned char>(oem[i]);
        printable &= u >= 0x20 && u < 0x7F;
        out[i] = char(u >= 'A' && u <= 'Z' ? u + 0x20 : u);
    }
    out[length] = '\0';
    // Printable ASCII is the same in both sets, and most names are nothing else.
    if (!printable) {
        OemToAnsi(out, out);
        for (size_t i = 0; i < length; ++i) {
            auto u = static_cast<unsigned char>(out[i]);
            if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7))
                out[i] = char(u + 0x20);
        }
    }
    return length;
}

std::string ToOem(const std::string& ansi) {
    std::vector<char> oem(ansi.size() + 1);
    AnsiToOem(ansi.c_str(), oem.data());
    return oem.data();
}

std::string ToLowerAnsi(const char* oem) {
    char lowered[TextLimit];
    return std::string(lowered, LowerAnsiInto(oem, lowered));
}

bool Wildcard(const std::string& text) {
    return text.find_first_of("*?") != std::string::npos;
}

// A drive whose current directory has gone is there all the same.
bool DriveExists(int drive) {
    char buffer[64];
    return drive >= 0 && drive < 26 &&
           DosGetCurrentDirectory(BYTE(drive + 1), buffer) != DOSERR_INVALID_DRIVE;
}

int DriveIndex(char letter) {
    if (letter >= 'a' && letter <= 'z')
        return letter - 'a';
    if (letter >= 'A' && letter <= 'Z')
        return letter - 'A';
    return -1;
}

bool Wanted(BYTE attr, UINT flags) {
    if (attr & DOS_ATTR_DIRECTORY) {
        // Hidden and system directories need their bits too, as in the classic find.
        return (flags & DDL_DIRECTORY) && (attr & HiddenOrSystem & ~flags) == 0;
    }
    if ((attr & HiddenOrSystem & ~flags) != 0)
        return false;
    return !(flags & DDL_EXCLUSIVE) || (attr & flags & FileAttributeFlags) != 0;
}

// The find service writes into the program's transfer area; the listing uses its own and
// gives the program's back.
class OwnTransferArea {
  public:
    OwnTransferArea() : saved_(DosGetTransferArea()) { DosSetTransferArea(&record_); }
    ~OwnTransferArea() { DosSetTransferArea(saved_); }
    OwnTransferArea(const OwnTransferArea&) = delete;
    OwnTransferArea& operator=(const OwnTransferArea&) = delete;
    const DosFindRecord& record() const { return record_; }

  private:
    DosFindRecord record_{};
    DosFindRecord* saved_;
};

// The current drive and directory, lower case: "c:\windows", "c:\" for a root.
std::string CurrentPath() {
    char below[64] = "";
    BYTE drive = DosGetDefaultDrive();
    DosGetCurrentDirectory(BYTE(drive + 1), below);
    std::string path = std::string(1, char('a' + drive)) + ":\\" + ToLowerAnsi(below);
    return path;
}

// A path cut to fit `width` cells: the drive and as many of the last components as fit, with
// "..." for those left out ("c:\...\tools\bin"); a last component that alone is too long keeps
// its end.
std::string FitPath(const std::string& path, int width) {
    if (width <= 0 || int(path.size()) <= width)
        return path;
    const std::string head = path.substr(0, 3) + "...";
    if (width <= int(head.size()))
        return path.substr(path.size() - size_t(width));
    std::string tail;
    size_t end = path.size();
    while (end > 3) {
        size_t slash = path.rfind('\\', end - 1);
        if (slash == std::string::npos || slash < 2)
            break;
        std::string candidate = path.substr(slash, path.size() - slash);
        if (int(head.size() + candidate.size()) > width)
            break;
        tail = candidate;
        end = slash;
    }
    if (tail.empty())
        return head + path.substr(path.size() - size_t(width) + head.size());
    return head + tail;
}

int ClientWidth(HWND control) {
    RECT client;
    GetClientRect(control, &client);
    return client.right - client.left;
}

// Splits a path spec into the directory to change to and the mask: "c:\windows\*.ini" gives
// "c:\windows" and "*.ini"; a spec that names a directory or a drive is all directory, with the
// mask "*.*".
void SplitSpec(const std::string& spec, std::string* directory, std::string* mask) {
    size_t cut = spec.find_last_of("\\:");
    std::string last = cut == std::string::npos ? spec : spec.substr(cut + 1);
    bool namesDirectory = false;
    if (last.empty() || last == "." || last == "..") {
        namesDirectory = true;
    } else if (!Wildcard(last)) {
        WORD attributes = 0;
        namesDirectory = DosGetAttributes(ToOem(spec).c_str(), &attributes) == 0 &&
                         (attributes & DOS_ATTR_DIRECTORY);
    }
    if (namesDirectory) {
        *directory = spec;
        *mask = "*.*";
        return;
    }
    *directory = cut == std::string::npos ? std::string() : spec.substr(0, cut + 1);
    *mask = last;
}

// Makes the directory of a spec current: its drive first, then its path. False, with the drive
// as it was, when either does not exist.
bool ChangeTo(const std::string& directory) {
    std::string path = directory;
    BYTE before = DosGetDefaultDrive();
    if (path.size() >= 2 && path[1] == ':') {
        int drive = DriveIndex(path[0]);
        if (!DriveExists(drive))
            return false;
        DosSetDefaultDrive(BYTE(drive));
        path = path.substr(2);
    }
    // A trailing backslash belongs to the root alone.
    if (path.size() > 1 && path.back() == '\\')
        path.pop_back();
    if (!path.empty() && DosChangeDirectory(ToOem(path).c_str()) != 0) {
        DosSetDefaultDrive(before);
        return false;
    }
    return true;
}

struct ListMessages {
    UINT reset;
    UINT add;
};
constexpr ListMessages ListBoxMessages{LB_RESETCONTENT, LB_ADDSTRING};
constexpr ListMessages ComboBoxMessages{CB_RESETCONTENT, CB_ADDSTRING};

int16_t DirList(HWND dialog, LPSTR pathSpec, int16_t listId, int16_t staticId, UINT flags,
                const ListMessages& messages) {
    std::string spec = pathSpec && *pathSpec ? std::string(pathSpec).substr(0, TextLimit) : "*.*";
    std::string directory;
    std::string mask;
    SplitSpec(spec, &directory, &mask);
    if (!directory.empty() && !ChangeTo(directory))
        return FALSE;
    // The caller's spec becomes the bare mask, where it fits in the text it gave.
    if (pathSpec && mask != pathSpec && mask.size() <= std::strlen(pathSpec))
        std::memcpy(pathSpec, mask.c_str(), mask.size() + 1);

    if (listId) {
        HWND list = GetDlgItem(dialog, listId);
        if (list) {
            SendMessage(list, messages.reset, 0, 0);
            // A list box of the class's own procedure fills itself in one message; one that
            // a program subclassed is sent each name, as it may watch them come.
            if (messages.add == LB_ADDSTRING &&
                reinterpret_cast<WNDPROC>(GetWindowLong(list, GWL_WNDPROC)) ==
                    controls::ListBoxWndProc)
                SendMessage(list, LB_DIR, flags, reinterpret_cast<LPARAM>(mask.c_str()));
            else
                ListDirectory(mask.c_str(), flags, [&](const char* entry) {
                    SendMessage(list, messages.add, 0, reinterpret_cast<LPARAM>(entry));
                });
        }
    }
    if (staticId) {
        if (HWND label = GetDlgItem(dialog, staticId))
            SetWindowText(label, FitPath(CurrentPath(), ClientWidth(label)).c_str());
    }
    return TRUE;
}

// The current entry of a list in the form DlgDirSelect gives; TRUE for a directory or a drive.
BOOL SelectEntry(const std::string& entry, LPSTR buffer) {
    std::string result = entry;
    BOOL directory = FALSE;
    if (entry.size() == 5 && entry.compare(0, 2, "[-") == 0 && entry.compare(3, 2, "-]") == 0) {
        result = std::string(1, entry[2]) + ":";
        directory = TRUE;
    } else if (entry.size() >= 2 && entry.front() == '[' && entry.back() == ']') {
        result = entry.substr(1, entry.size() - 2) + "\\";
        directory = TRUE;
    }
    if (buffer)
        std::snprintf(buffer, TextLimit, "%s", result.c_str());
    return directory;
}

BOOL DirSelect(HWND dialog, LPSTR buffer, int16_t listId, UINT getCurrent, UINT getLength,
               UINT getText) {
    if (buffer)
        buffer[0] = '\0';
    HWND list = GetDlgItem(dialog, listId);
    if (!list)
        return FALSE;
    LRESULT index = SendMessage(list, getCurrent, 0, 0);
    if (index < 0)
        return FALSE;
    LRESULT length = SendMessage(list, getLength, WPARAM(index), 0);
    if (length < 0 || size_t(length) >= TextLimit)
        return FALSE;
    char entry[TextLimit] = "";
    SendMessage(list, getText, WPARAM(index), reinterpret_cast<LPARAM>(entry));
    return SelectEntry(entry, buffer);
}

} // namespace

int16_t ListDirectory(LPCSTR spec, UINT flags, const std::function<void(const char* entry)>& add) {
    std::string mask = spec && *spec ? std::string(spec).substr(0, TextLimit) : "*.*";
    int16_t error = 0;
    bool filesOrDirectories =
        !(flags & DDL_EXCLUSIVE) || (flags & (FileAttributeFlags | DDL_DIRECTORY));
    if (filesOrDirectories) {
        OwnTransferArea area;
        // A list of directories alone need not read the facts of every file.
        bool directoriesOnly = (flags & DDL_EXCLUSIVE) && (flags & DDL_DIRECTORY) &&
                               !(flags & FileAttributeFlags);
        WORD attributes = DOS_ATTR_HIDDEN | DOS_ATTR_SYSTEM | DOS_ATTR_DIRECTORY;
        std::string oemMask = ToOem(mask);
        error = directoriesOnly ? dos::FindFirstDirectory(oemMask.c_str(), attributes)
                                : DosFindFirst(oemMask.c_str(), attributes);
        for (; error == 0; error = DosFindNext()) {
            const DosFindRecord& found = area.record();
            if (found.attr & DOS_ATTR_VOLUME || std::strcmp(found.name, ".") == 0)
                continue;
            if (!Wanted(found.attr, flags))
                continue;
            char entry[TextLimit + 2];
            if (found.attr & DOS_ATTR_DIRECTORY) {
                entry[0] = '[';
                size_t length = LowerAnsiInto(found.name, entry + 1);
                entry[length + 1] = ']';
                entry[length + 2] = '\0';
            } else {
                LowerAnsiInto(found.name, entry);
            }
            add(entry);
        }
        if (error == DOSERR_NO_MORE_FILES || error == DOSERR_FILE_NOT_FOUND)
            error = 0;
    }
    if (flags & DDL_DRIVES) {
        for (int drive = 0; drive < 26; ++drive) {
            if (!DriveExists(drive))
                continue;
            char entry[] = "[-a-]";
            entry[2] = char('a' + drive);
            add(entry);
        }
    }
    return error;
}

} // namespace user

// Fills a list box with what the path spec selects (see ListDirectory for the flags) and makes
// the pattern's drive and directory current, as the classic helper does. The pattern is left
// holding the bare mask; the static control, when named, shows the current path in lower case, cut
// to its width with "..." in place of middle directories. FALSE when the pattern's drive or
// directory does not exist (the list is then left alone).
int16_t DlgDirList(HWND dialog, LPSTR pathSpec, int16_t listBoxId, int16_t staticPathId,
                   UINT fileType) {
    return user::DirList(dialog, pathSpec, listBoxId, staticPathId, fileType,
                         user::ListBoxMessages);
}

// The same for the list of a combo box.
int16_t DlgDirListComboBox(HWND dialog, LPSTR pathSpec, int16_t comboBoxId, int16_t staticPathId,
                           UINT fileType) {
    return user::DirList(dialog, pathSpec, comboBoxId, staticPathId, fileType,
                         user::ComboBoxMessages);
}

// The current entry of a list box filled by DlgDirList, as a name to use: a file as its bare
// name, a directory as "name\" ("..\" for the parent), a drive as "x:". TRUE for a directory or
// a drive. The buffer gets at most 127 characters; it is emptied when nothing is current.
BOOL DlgDirSelect(HWND dialog, LPSTR buffer, int16_t listBoxId) {
    return user::DirSelect(dialog, buffer, listBoxId, LB_GETCURSEL, LB_GETTEXTLEN, LB_GETTEXT);
}

BOOL DlgDirSelectComboBox(HWND dialog, LPSTR buffer, int16_t comboBoxId) {
    return user::DirSelect(dialog, buffer, comboBoxId, CB_GETCURSEL, CB_GETLBTEXTLEN, CB_GETLBTEXT);
}
