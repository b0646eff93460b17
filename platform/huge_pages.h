#pragma once
// Large buffers backed by huge pages where the kernel offers them.
#include <cstddef>
#include <string_view>

namespace platform {

// Asks the kernel to back a large buffer that is about to be filled with huge pages. Filling
// tens of megabytes page by page costs most of a list's load on a virtual machine, where every
// page fault is dear; with 2 MiB pages it costs a fraction. Call it after reserving and before
// the first write. Harmless where the kernel says no, and for small buffers it does nothing.
void preferHugePages(const void* data, std::size_t size);

// Bytes in memory of their own that starts on a 2 MiB boundary and is advised for huge pages
// over its whole length, so that every page of it can be a huge one. Nothing is written to it
// before its owner fills it (a string of the same size would first be filled with zeros, a
// page fault for every 4 KiB and a pass over the whole memory for nothing).
class HugePageBuffer {
  public:
    HugePageBuffer() = default;
    // Room for `capacity` bytes, size 0; an empty buffer when the memory cannot be had.
    explicit HugePageBuffer(std::size_t capacity);
    ~HugePageBuffer();
    HugePageBuffer(HugePageBuffer&& other) noexcept;
    HugePageBuffer& operator=(HugePageBuffer&& other) noexcept;
    HugePageBuffer(const HugePageBuffer&) = delete;
    HugePageBuffer& operator=(const HugePageBuffer&) = delete;

    char* data() { return data_; }
    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    std::string_view view() const { return {data_, size_}; }

    // The bytes written so far; at most the capacity.
    void setSize(std::size_t size);
    // At least `capacity` bytes of room, the bytes so far kept; false when the memory cannot be
    // had (the buffer is then unchanged).
    bool reserve(std::size_t capacity);

  private:
    void release();

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace platform
