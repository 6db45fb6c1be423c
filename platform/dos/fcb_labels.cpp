// 13h and 17h through an extended file control block: the volume label services.
//
// Layout: 0 the mark 0xFF, 6 the attribute (0x08), 7 the drive (1 = A, 0 = default), 8 and 16
// the name and extension (the label, '?' matching any character), 24 and 32 the new name.
#include "dos/dos_state.h"
#include "dos/host_drive.h"
#include "dos/volume_label.h"


using namespace dos;

namespace {

constexpr BYTE Failed = 0xFF;

// The root of the block's drive, when the block asks for the label of a drive that exists.
bool LabelBlock(const BYTE* fcb, std::string* root) {
    if (fcb[0] != 0xFF || fcb[6] != DOS_ATTR_VOLUME)
        return false;
    State& state = Dos();
    int drive = fcb[7] == 0 ? state.defaultDrive : fcb[7] - 1;
    return DriveRoot(drive, root) == 0;
}

// Whether the label, padded to 11 characters, matches the 11 name characters of the block.
bool Matches(const std::string& label, const BYTE* name) {
    std::string padded = label;
    padded.resize(MaxLabelLength, ' ');
    for (size_t i = 0; i < MaxLabelLength; ++i) {
        char wanted = char(name[i]);
        if (wanted != '?' && wanted != padded[i])
            return false;
    }
    return true;
}

} // namespace

// 13h: deletes the volume label named in the block.
BYTE dos::HostFcbDelete(BYTE* extendedFcb) {
    std::string root;
    std::string label;
    if (!LabelBlock(extendedFcb, &root) || !ReadLabel(root, &label) ||
        !Matches(label, extendedFcb + 8))
        return Failed;
    return RemoveLabel(root) == 0 ? 0 : Failed;
}

// 17h: renames the volume label named in the block to the new name of the block.
BYTE dos::HostFcbRename(BYTE* extendedFcb) {
    std::string root;
    std::string label;
    if (!LabelBlock(extendedFcb, &root) || !ReadLabel(root, &label) ||
        !Matches(label, extendedFcb + 8))
        return Failed;
    std::string renamed = LabelFromFields(reinterpret_cast<const char*>(extendedFcb + 24),
                                          reinterpret_cast<const char*>(extendedFcb + 32));
    if (!IsLabelText(renamed))
        return Failed;
    return WriteLabel(root, renamed) == 0 ? 0 : Failed;
}
