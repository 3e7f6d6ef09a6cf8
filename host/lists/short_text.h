// short_text.h: the bytes of an item's name or text in 16 bytes: up to 15
// held in place, longer ones on the heap.
//
// Lists hold millions of items, nearly all with a short name (a key such as
// "_X1_") and most with a short text or none. A std::string takes 32 bytes
// for each; this takes 16, so an item fits in a cache line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

namespace duv {

class ShortText {
public:
    static constexpr size_t kInPlace = 15;

    ShortText() noexcept { clear_bytes(); }
    ShortText(std::string_view text) { set_new(text); }  // NOLINT: converts as std::string does
    ShortText(const std::string &text) : ShortText(std::string_view(text)) {}  // NOLINT
    ShortText(const char *text) : ShortText(std::string_view(text)) {}  // NOLINT
    ShortText(const ShortText &other) { set_new(other.view()); }
    ShortText(ShortText &&other) noexcept
    {
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        other.clear_bytes();
    }
    ~ShortText() { release(); }

    ShortText &operator=(const ShortText &other)
    {
        if (this != &other) assign(other.data(), other.size());
        return *this;
    }
    ShortText &operator=(ShortText &&other) noexcept
    {
        if (this == &other) return *this;
        release();
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        other.clear_bytes();
        return *this;
    }
    ShortText &operator=(std::string_view text)
    {
        assign(text.data(), text.size());
        return *this;
    }
    ShortText &operator=(const std::string &text) { return *this = std::string_view(text); }
    ShortText &operator=(const char *text) { return *this = std::string_view(text); }

    // Replaces the bytes; throws std::bad_alloc leaving them as they were
    // (also for more than 4 GiB, beyond what a size here can say).
    void assign(const char *data, size_t size)
    {
        if (size > UINT32_MAX) throw std::bad_alloc();
        if (size <= kInPlace) {
            // `data` may lie in these bytes, or in the heap block they
            // point to: that block is freed only once the bytes are copied.
            const char *old = on_heap() ? heap() : nullptr;
            if (size) std::memmove(bytes_, data, size);
            bytes_[kTag] = static_cast<char>(size);
            delete[] old;
            return;
        }
        char *heap = new char[size];
        std::memcpy(heap, data, size);
        release();
        set_heap(heap, size);
    }
    void clear() noexcept
    {
        release();
        clear_bytes();
    }

    bool on_heap() const noexcept { return static_cast<uint8_t>(bytes_[kTag]) == kHeapTag; }
    size_t size() const noexcept
    {
        if (!on_heap()) return static_cast<uint8_t>(bytes_[kTag]);
        uint32_t size = 0;
        std::memcpy(&size, bytes_ + sizeof(char *), sizeof size);
        return size;
    }
    bool empty() const noexcept { return size() == 0; }
    const char *data() const noexcept { return on_heap() ? heap() : bytes_; }
    std::string_view view() const noexcept { return {data(), size()}; }
    operator std::string_view() const noexcept { return view(); }  // NOLINT: reads as a std::string does
    std::string str() const { return std::string(view()); }
    char operator[](size_t i) const noexcept { return data()[i]; }

    friend bool operator==(const ShortText &a, const ShortText &b) noexcept { return a.view() == b.view(); }
    friend bool operator==(const ShortText &a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const ShortText &a, const char *b) noexcept { return a.view() == b; }

private:
    static constexpr size_t kTag = 15;          // in place: the size; on the heap: kHeapTag
    static constexpr uint8_t kHeapTag = 0xFF;

    const char *heap() const noexcept
    {
        const char *p = nullptr;
        std::memcpy(&p, bytes_, sizeof p);
        return p;
    }
    void set_heap(char *p, size_t size) noexcept
    {
        const auto size32 = static_cast<uint32_t>(size);
        std::memcpy(bytes_, &p, sizeof p);
        std::memcpy(bytes_ + sizeof p, &size32, sizeof size32);
        bytes_[kTag] = static_cast<char>(kHeapTag);
    }
    void set_new(std::string_view text)
    {
        clear_bytes();
        assign(text.data(), text.size());
    }
    void release() noexcept
    {
        if (on_heap()) delete[] heap();
        bytes_[kTag] = 0;
    }
    void clear_bytes() noexcept { std::memset(bytes_, 0, sizeof bytes_); }

    char bytes_[16];
};

static_assert(sizeof(ShortText) == 16);

}  // namespace duv
