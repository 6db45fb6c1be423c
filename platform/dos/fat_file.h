// The contents of a file on a FAT volume: its chain of clusters read and written in runs of
// neighbouring clusters, and grown from the free ones.
#pragma once

#include "dos/fat_volume.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dos {

// Clusters needed for `bytes`.
uint32_t ClustersFor(uint64_t bytes, uint32_t clusterBytes);

// Reads up to `size` bytes at `position` of what the chain holds; *done is fewer where the
// chain ends.
int16_t ReadChain(const FatVolume& volume, const std::vector<uint32_t>& chain, uint64_t position,
                  void* buffer, size_t size, size_t* done);
// Writes bytes at `position`, inside what the chain holds.
int16_t WriteChain(FatVolume& volume, const std::vector<uint32_t>& chain, uint64_t position,
                   const void* buffer, size_t size);
// Grows the chain in memory towards `bytes` by as many clusters as are free, so that a full
// disk takes what still fits.
void GrowChain(FatVolume& volume, std::vector<uint32_t>* chain, uint64_t bytes);

} // namespace dos
