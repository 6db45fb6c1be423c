// Runs of clusters: the clusters of a chain that follow one another on the disk are one read or
// one write, so a file on a fresh disk moves in a few large transfers.
#include "dos/fat_file.h"

#include <algorithm>

namespace dos {

namespace {

// Calls `move(offset in the image, offset in the buffer, bytes)` for each run of neighbouring
// clusters that the bytes at `position` cover; stops at the chain's end or at an error.
template <typename Move>
int16_t ForEachRun(const FatVolume& volume, const std::vector<uint32_t>& chain, uint64_t position,
                   size_t size, size_t* covered, Move move) {
    const uint32_t clusterBytes = volume.geometry().ClusterBytes();
    size_t done = 0;
    *covered = 0;
    while (done < size) {
        uint64_t at = position + done;
        size_t index = size_t(at / clusterBytes);
        if (index >= chain.size())
            break;
        size_t within = size_t(at % clusterBytes);
        size_t run = 1;
        while (index + run < chain.size() && chain[index + run] == chain[index] + run &&
               run * clusterBytes - within < size - done)
            ++run;
        size_t bytes = std::min(run * clusterBytes - within, size - done);
        if (int16_t error = move(volume.geometry().ClusterOffset(chain[index]) + within, done, bytes))
            return error;
        done += bytes;
        *covered = done;
    }
    return 0;
}

} // namespace

uint32_t ClustersFor(uint64_t bytes, uint32_t clusterBytes) {
    return uint32_t((bytes + clusterBytes - 1) / clusterBytes);
}

int16_t ReadChain(const FatVolume& volume, const std::vector<uint32_t>& chain, uint64_t position,
                  void* buffer, size_t size, size_t* done) {
    return ForEachRun(volume, chain, position, size, done,
                      [&](uint64_t offset, size_t from, size_t bytes) {
                          return volume.ReadAt(offset, static_cast<char*>(buffer) + from, bytes);
                      });
}

int16_t WriteChain(FatVolume& volume, const std::vector<uint32_t>& chain, uint64_t position,
                   const void* buffer, size_t size) {
    size_t done = 0;
    return ForEachRun(volume, chain, position, size, &done,
                      [&](uint64_t offset, size_t from, size_t bytes) {
                          return volume.WriteAt(offset, static_cast<const char*>(buffer) + from,
                                                bytes);
                      });
}

void GrowChain(FatVolume& volume, std::vector<uint32_t>* chain, uint64_t bytes) {
    uint32_t wanted = ClustersFor(bytes, volume.geometry().ClusterBytes());
    if (wanted <= chain->size())
        return;
    uint32_t more = std::min<uint32_t>(wanted - uint32_t(chain->size()), volume.FreeClusters());
    std::vector<uint32_t> taken;
    if (more && volume.Allocate(more, chain->empty() ? 0 : chain->back(), &taken) == 0)
        chain->insert(chain->end(), taken.begin(), taken.end());
}

} // namespace dos
