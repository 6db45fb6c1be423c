// A small NTFS disk mounted for the length of a test through ntfs-3g with Windows' naming rules,
// so that a test meets a real filesystem that refuses names the host's own take (':', '?', '"',
// '|', a trailing dot or space) as a FAT disk does. Needs mkntfs, ntfs-3g and /dev/fuse;
// `mounted()` says whether it worked, and `why()` why not, for the test's skip.
#pragma once

#include <string>

class NtfsMount {
  public:
    // The image is made in `dir`, and mounted at `dir`/ntfs.
    explicit NtfsMount(const std::string& dir, int megabytes = 16);
    ~NtfsMount();
    NtfsMount(const NtfsMount&) = delete;
    NtfsMount& operator=(const NtfsMount&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    // The mounted filesystem's root.
    const std::string& root() const { return root_; }

  private:
    std::string image_;
    std::string root_;
    std::string why_;
    bool mounted_ = false;
};
