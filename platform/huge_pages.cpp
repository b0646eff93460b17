/*
 * Maps anonymous memory aligned to 2 MiB and advises the kernel to use huge pages for it, or gives
 * the same advice for a buffer owned elsewhere. HugePageBuffer grows by mapping a new range,
 * copying the used bytes and unmapping the old one, so pointers into it end with a growth.
 */
#include "huge_pages.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace platform {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

std::size_t roundUpToHugePage(std::size_t size) {
    // Works by masking, so the huge page size must be a power of two. 5 MiB becomes 6 MiB; an
    // exact multiple stays.
    return (size + kHugePage - 1) & ~(kHugePage - 1);
}

// Anonymous memory of `size` bytes (a multiple of the huge page) starting on a huge page's
// boundary: one huge page more is mapped and the ends beyond the aligned range are returned.
char* mapAligned(std::size_t size) {
    // For 4 MiB mapped at 3 MiB, the range runs to 9 MiB: the aligned part is 4 to 8, and 1 MiB is
    // unmapped at each end.
    void* mapped = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        return nullptr;
    }
    const auto begin = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (begin + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > begin) {
        ::munmap(mapped, aligned - begin);
    }
    const std::uintptr_t end = begin + size + kHugePage;
    if (end > aligned + size) {
        ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
    }
    ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<char*>(aligned);
}

} // namespace

void preferHugePages(const void* data, std::size_t size) {
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    // Only whole huge pages inside the buffer: advice on a neighbour's memory is not ours.
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    // The end is rounded down: 6 MiB starting at 3 MiB gets advice for 4 to 8 MiB only.
    const std::uintptr_t last = (begin + size) & ~(kHugePage - 1);
    if (last > first) {
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
}

HugePageBuffer::HugePageBuffer(std::size_t capacity) {
    reserve(capacity);
}

HugePageBuffer::~HugePageBuffer() {
    release();
}

HugePageBuffer::HugePageBuffer(HugePageBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

HugePageBuffer& HugePageBuffer::operator=(HugePageBuffer&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

void HugePageBuffer::setSize(std::size_t size) {
    size_ = std::min(size, capacity_);
}

bool HugePageBuffer::reserve(std::size_t capacity) {
    if (capacity <= capacity_) {
        return true;
    }
    const std::size_t rounded = roundUpToHugePage(capacity);
    char* grown = mapAligned(rounded);
    if (grown == nullptr) {
        return false;
    }
    // Only bytes counted by setSize are carried over; anything written beyond that size is lost on
    // growth.
    if (size_ > 0) {
        std::memcpy(grown, data_, size_);
    }
    release();
    data_ = grown;
    capacity_ = rounded;
    return true;
}

// Unmaps the full capacity, which is exactly the mapped length. The size is left alone, which lets
// reserve keep it across a growth.
void HugePageBuffer::release() {
    if (data_ != nullptr) {
        ::munmap(data_, capacity_);
    }
    data_ = nullptr;
    capacity_ = 0;
}

} // namespace platform
