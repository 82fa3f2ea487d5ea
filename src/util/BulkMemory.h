#pragma once
// Memory for many objects made at once: a grid's cells for thousands of rows, the records of one import.
// Every fresh 4 KB page costs a fault, and a fault is dear in a virtual machine, so a block of some
// megabytes is mapped on its own and asks for large pages, which come in a few faults.
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

inline constexpr std::size_t kLargePage = std::size_t(2) << 20;
inline std::size_t LargeRounded(std::size_t bytes) { return (bytes + kLargePage - 1) / kLargePage * kLargePage; }

// An anonymous mapping of whole large pages (the system then places it on a large-page boundary, and
// no part of it falls back to small pages), asking for them; nullptr when nothing could be mapped. A hint
// only: without large pages the mapping is ordinary memory. The hint covers the whole mapping: one ending
// inside the last large page leaves that page to small ones.
inline void* MapLargePages(std::size_t bytes) {
    const std::size_t mapped = LargeRounded(bytes);
    void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    madvise(p, mapped, MADV_HUGEPAGE);
    return p;
}

class BulkBlock {
public:
    explicit BulkBlock(std::size_t bytes) : bytes_(bytes) {
        if (bytes >= kLargePage) {
            if (void* p = MapLargePages(bytes)) {
                bytes_ = LargeRounded(bytes);
                mem_ = p;
                mapped_ = true;
                return;
            }
        }
        mem_ = ::operator new(bytes > 0 ? bytes : 1);
    }
    ~BulkBlock() {
        if (mapped_) munmap(mem_, bytes_);
        else ::operator delete(mem_);
    }
    BulkBlock(const BulkBlock&) = delete;
    BulkBlock& operator=(const BulkBlock&) = delete;
    void* Data() const { return mem_; }
    std::size_t Size() const { return bytes_; }
    bool Mapped() const { return mapped_; }

private:
    void* mem_ = nullptr;
    std::size_t bytes_ = 0;
    bool mapped_ = false;
};

// Hands out the pieces of one block in turn and takes none back alone: the block goes with the arena,
// which every object allocated through BulkAllocator keeps alive. What no longer fits comes from the heap.
class BulkArena {
public:
    explicit BulkArena(std::size_t bytes) : block_(bytes) {}
    // nullptr when the rest of the block is too small.
    void* Take(std::size_t bytes, std::size_t align) {
        const auto base = reinterpret_cast<std::uintptr_t>(block_.Data());
        const std::uintptr_t at = (base + used_ + align - 1) & ~(std::uintptr_t(align) - 1);
        if (at + bytes > base + block_.Size()) return nullptr;
        used_ = at + bytes - base;
        return reinterpret_cast<void*>(at);
    }
    bool Owns(const void* p) const {
        const auto base = reinterpret_cast<std::uintptr_t>(block_.Data());
        const auto q = reinterpret_cast<std::uintptr_t>(p);
        return q >= base && q < base + block_.Size();
    }

private:
    BulkBlock block_;
    std::size_t used_ = 0;
};

template <class T>
class BulkAllocator {
public:
    using value_type = T;
    explicit BulkAllocator(std::shared_ptr<BulkArena> arena) : arena_(std::move(arena)) {}
    template <class U>
    BulkAllocator(const BulkAllocator<U>& o) : arena_(o.arena_) {}
    T* allocate(std::size_t n) {
        if (void* p = arena_->Take(n * sizeof(T), alignof(T))) return static_cast<T*>(p);
        return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(alignof(T))));
    }
    void deallocate(T* p, std::size_t n) {
        if (!arena_->Owns(p)) ::operator delete(p, n * sizeof(T), std::align_val_t(alignof(T)));
    }
    template <class U>
    bool operator==(const BulkAllocator<U>& o) const { return arena_ == o.arena_; }

private:
    template <class U>
    friend class BulkAllocator;
    std::shared_ptr<BulkArena> arena_;
};

// For one long array (a grid's row list): from some hundreds of kilobytes on, mapped on its own in whole
// large pages, as a bulk block is; smaller ones from the heap. LargeFree takes the size LargeTake was given.
inline constexpr std::size_t kLargeFrom = std::size_t(512) << 10;
inline void* LargeTake(std::size_t bytes, std::size_t align) {
    if (bytes < kLargeFrom) return ::operator new(bytes, std::align_val_t(align));
    if (void* p = MapLargePages(bytes)) return p;
    throw std::bad_alloc();
}
inline void LargeFree(void* p, std::size_t bytes, std::size_t align) {
    if (bytes < kLargeFrom) ::operator delete(p, bytes, std::align_val_t(align));
    else munmap(p, LargeRounded(bytes));
}
