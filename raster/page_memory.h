// Memory for a page's image, taken straight from the kernel in 2 MiB blocks that may be
// backed by huge pages. A screen page is about 2 MB of pixels: faulted in 4 KiB at a
// time that is some 500 page faults, which cost more than drawing the page; one huge page
// takes one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kaldor {

class PageMemory {
 public:
  PageMemory() = default;
  PageMemory(const PageMemory&) = delete;
  PageMemory& operator=(const PageMemory&) = delete;
  ~PageMemory();

  // size bytes, all zero. The memory of a previous call is given back first. Throws
  // std::bad_alloc when the kernel has no memory to give.
  void assign_zeros(std::size_t size);

  std::uint8_t* data() { return data_; }
  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  void release();

  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  void* mapping_ = nullptr;
  std::size_t mapping_size_ = 0;
};

}  // namespace kaldor
