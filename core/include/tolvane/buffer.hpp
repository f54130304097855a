// The core's two containers: a growable array of plain values and a view of
// text. Deliberately not <vector> and <string>: every user of the crate
// compiles the core once per clean build, and those headers with their
// instantiations cost more to compile than the whole derive. Only trivially
// copyable element types are stored, so growing is one copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

namespace tolvane {

using u8 = std::uint8_t;
using u32 = std::uint32_t;

/// No index: an absent token, piece or entry.
inline constexpr u32 none = 0xFFFFFFFFu;

/// A view of bytes that somebody else owns (the input buffer, an arena, a
/// string constant). Not NUL-terminated.
struct Text {
  const char* data = nullptr;
  std::size_t size = 0;

  constexpr Text() = default;
  constexpr Text(const char* d, std::size_t n) : data(d), size(n) {}
  template <std::size_t N>
  constexpr Text(const char (&s)[N]) : data(s), size(N - 1) {}  // NOLINT: literals convert

  [[nodiscard]] bool empty() const { return size == 0; }
  [[nodiscard]] char operator[](std::size_t i) const { return data[i]; }
  [[nodiscard]] bool starts_with(Text p) const {
    return size >= p.size && std::memcmp(data, p.data, p.size) == 0;
  }
  [[nodiscard]] Text sub(std::size_t from, std::size_t n) const { return {data + from, n}; }
  [[nodiscard]] Text from(std::size_t i) const { return {data + i, size - i}; }
  friend bool operator==(Text a, Text b) {
    return a.size == b.size && (a.size == 0 || std::memcmp(a.data, b.data, a.size) == 0);
  }
};

/// Byte order of the names that sort the Display bounds (memcmp order).
[[nodiscard]] int compare(Text a, Text b);

template <class T>
class Buf;

/// Sorts `order` (indices into `keys`) by the bytes of their keys, equal
/// keys kept in their order: a merge sort, since name lists may be long.
void sort_by_text(Buf<u32>& order, const Buf<Text>& keys);

/// A growable array of trivially copyable values, allocated with operator
/// new (so an allocation failure is std::bad_alloc, like anywhere else).
template <class T>
class Buf {
 public:
  Buf() = default;
  Buf(const Buf&) = delete;
  Buf& operator=(const Buf&) = delete;
  Buf(Buf&& other) noexcept : data_(other.data_), size_(other.size_), capacity_(other.capacity_) {
    other.data_ = nullptr;
    other.size_ = other.capacity_ = 0;
  }
  ~Buf() { ::operator delete(data_); }

  [[nodiscard]] u32 size() const { return size_; }
  [[nodiscard]] bool empty() const { return size_ == 0; }
  [[nodiscard]] T* data() { return data_; }
  [[nodiscard]] const T* data() const { return data_; }
  T& operator[](u32 i) { return data_[i]; }
  const T& operator[](u32 i) const { return data_[i]; }
  T& back() { return data_[size_ - 1]; }

  // `value` and `values` may point into this array: the old block is freed
  // only after they are copied.
  T& push(const T& value) {
    const T copy = value;
    if (size_ == capacity_) ::operator delete(grow(size_ + 1));
    data_[size_] = copy;
    return data_[size_++];
  }
  /// Appends `n` values copied from `values`.
  void append(const T* values, u32 n) {
    if (n == 0) return;
    void* old = size_ + n > capacity_ ? grow(size_ + n) : nullptr;
    std::memcpy(static_cast<void*>(data_ + size_), values, sizeof(T) * n);
    size_ += n;
    ::operator delete(old);
  }
  void reserve(u32 n) {
    if (n > capacity_) ::operator delete(grow(n));
  }
  /// Makes room for `n` more values and counts them in; returns the first,
  /// for the caller to write.
  T* extend(u32 n) {
    reserve(size_ + n);
    size_ += n;
    return data_ + size_ - n;
  }
  void clear() { size_ = 0; }
  void shrink(u32 n) { size_ = n; }

 private:
  // Moves the values to a larger block; returns the old one, for the caller
  // to free.
  [[nodiscard]] void* grow(u32 need) {
    u32 cap = capacity_ < 16 ? 16 : capacity_;
    while (cap < need) cap = cap > 0x7FFFFFFFu ? need : cap * 2;
    T* fresh = static_cast<T*>(::operator new(sizeof(T) * static_cast<std::size_t>(cap)));
    if (size_ > 0) std::memcpy(static_cast<void*>(fresh), data_, sizeof(T) * size_);
    void* old = data_;
    data_ = fresh;
    capacity_ = cap;
    return old;
  }

  T* data_ = nullptr;
  u32 size_ = 0;
  u32 capacity_ = 0;
};

/// Owned text: bytes appended one piece at a time.
struct String {
  Buf<char> bytes;

  void add(char c) { bytes.push(c); }
  void add(Text t) { bytes.append(t.data, static_cast<u32>(t.size)); }
  [[nodiscard]] Text text() const { return {bytes.data(), bytes.size()}; }
};

}  // namespace tolvane
