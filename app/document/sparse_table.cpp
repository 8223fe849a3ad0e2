/*
 * Stores a long table of 32-bit values that are mostly 0. A block of kBlockEntries entries is
 * allocated only when a non-zero value lands in it, and any entry in an absent block reads as 0.
 * Reset sets the bound before Set stores anything, Free drops everything, and Clear releases the
 * blocks but keeps the bound.
 */
#include "app/document/sparse_table.h"

#include <new>

#include "app/document/table_memory.h"

// Free runs first, so when the allocation policy refuses, the table is left empty with exists_
// false. No block is allocated here: count_ is only the bound.
bool SparseU32Table::Reset(std::size_t count) {
  Free();
  try {
    tablemem::CheckAllocationPolicy();
  } catch (const std::bad_alloc&) {
    return false;
  }
  count_ = count;
  exists_ = true;
  return true;
}

void SparseU32Table::Free() {
  // Swapping with a temporary also releases the vector's capacity, which clear() would keep.
  std::vector<std::unique_ptr<std::uint32_t[]>>().swap(blocks_);
  count_ = 0;
  exists_ = false;
}

std::uint32_t SparseU32Table::Get(std::size_t i) const {
  if (i >= count_ || i / kBlockEntries >= blocks_.size()) return 0;
  const auto& block = blocks_[i / kBlockEntries];
  return block ? block[i % kBlockEntries] : 0;
}

bool SparseU32Table::Set(std::size_t i, std::uint32_t value) {
  // An index past the bound is ignored but still reported as success; false means only that an
  // allocation failed.
  if (i >= count_) return true;
  const std::size_t b = i / kBlockEntries;
  if (b >= blocks_.size() || !blocks_[b]) {
    // Storing 0 into an absent block changes nothing a reader sees, so no block is made.
    if (value == 0) return true;
    try {
      if (b >= blocks_.size()) blocks_.resize(b + 1);
      blocks_[b] = std::make_unique<std::uint32_t[]>(kBlockEntries);  // zeroed
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  auto& block = blocks_[b];
  block[i % kBlockEntries] = value;
  return true;
}

void SparseU32Table::Clear() {
  // Keeps count_, exists_ and the vector's length, so later Sets reuse the same slots.
  for (auto& block : blocks_) block.reset();
}

std::size_t SparseU32Table::BytesHeld() const {
  std::size_t n = 0;
  for (const auto& block : blocks_)
    if (block) n += kBlockEntries * sizeof(std::uint32_t);
  // Counts the allocated blocks plus every pointer slot the vector has reserved, not just the
  // slots in use.
  return n + blocks_.capacity() * sizeof(blocks_[0]);
}
