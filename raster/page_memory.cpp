// Page memory from anonymous mappings, aligned to huge pages.
#include "raster/page_memory.h"

#include <sys/mman.h>

#include <new>

namespace kaldor {

namespace {

constexpr std::size_t HUGE_PAGE = std::size_t{2} << 20;

std::size_t round_up(std::size_t size, std::size_t block) {
  return (size + block - 1) / block * block;
}

}  // namespace

PageMemory::~PageMemory() {
  release();
}

void PageMemory::release() {
  if (mapping_ != nullptr) munmap(mapping_, mapping_size_);
  mapping_ = nullptr;
  mapping_size_ = 0;
  data_ = nullptr;
  size_ = 0;
}

void PageMemory::assign_zeros(std::size_t size) {
  // 1. A fresh anonymous mapping reads as zeros; one huge page more than needed leaves
  //    room to start on a huge-page boundary.
  release();
  if (size == 0) return;
  const std::size_t used = round_up(size, HUGE_PAGE);
  const std::size_t mapped = used + HUGE_PAGE;
  void* mapping = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) throw std::bad_alloc();
  mapping_ = mapping;
  mapping_size_ = mapped;
  const auto start = round_up(reinterpret_cast<std::uintptr_t>(mapping), HUGE_PAGE);
  data_ = reinterpret_cast<std::uint8_t*>(start);
  size_ = size;
  // 2. Ask for huge pages; where the kernel gives none, the memory works as ever.
  madvise(data_, used, MADV_HUGEPAGE);
}

}  // namespace kaldor
