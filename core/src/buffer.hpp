// The core's two containers, a growable array of plain values and a view of
// text (the integer types they are written with are tolvane/types.hpp's).
//
// Deliberately not <vector> and <string>, nor any standard header: the core
// needs nothing but a C++ compiler (no C++ runtime, no exceptions), and every
// user of the crate compiles it once per clean build. Memory comes from the
// C library's malloc and free, through buffer.cpp, the one file that declares
// them. Growing can fail: every operation that allocates says so by its
// [[nodiscard]] result, and leaves the array as it was when it fails. Only
// trivially copyable element types are stored, so growing is one copy.
#pragma once

#include "invariant.hpp"
#include "tolvane/types.hpp"

/// Inlined even where the core is compiled unoptimised: a function that
/// costs less than its call, at run time, and for a template with many
/// instances, at compile time too, where none is then compiled on its own.
#if defined(__GNUC__) || defined(__clang__)
#define TOLVANE_ALWAYS_INLINE __attribute__((always_inline))
#else
#define TOLVANE_ALWAYS_INLINE
#endif

namespace tolvane {

/// No index: an absent token, piece or entry.
inline constexpr u32 none = 0xFFFFFFFFu;

/// malloc, free and the mem* functions of the C library (buffer.cpp).
[[nodiscard]] void* allocate(usize size);
void release(void* block);
void copy_bytes(void* to, const void* from, usize n);
void move_bytes(void* to, const void* from, usize n);
[[nodiscard]] int compare_bytes(const void* a, const void* b, usize n);

/// A view of bytes that somebody else owns (the input buffer, an arena, a
/// string constant). Not NUL-terminated.
struct Text {
  const char* data = nullptr;
  usize size = 0;

  constexpr Text() = default;
  constexpr Text(const char* d, usize n) : data(d), size(n) {}
  // One instance per length of literal: always inlined, so that none is
  // compiled on its own where the core is compiled unoptimised.
  template <usize N>
  TOLVANE_ALWAYS_INLINE constexpr Text(const char (&s)[N])  // NOLINT: literals convert
      : data(s), size(N - 1) {}

  [[nodiscard]] bool empty() const { return size == 0; }
  [[nodiscard]] char operator[](usize i) const { return data[i]; }
  [[nodiscard]] bool starts_with(Text p) const {
    return size >= p.size && (p.size == 0 || compare_bytes(data, p.data, p.size) == 0);
  }
  [[nodiscard]] Text sub(usize from, usize n) const { return {data + from, n}; }
  [[nodiscard]] Text from(usize i) const { return {data + i, size - i}; }
  friend bool operator==(Text a, Text b) {
    return a.size == b.size && (a.size == 0 || compare_bytes(a.data, b.data, a.size) == 0);
  }
};

/// Byte order of the names that sort the Display bounds (memcmp order).
[[nodiscard]] int compare(Text a, Text b);

template <class T>
class Buf;

/// Buf's growing, once for every element type: moves the `size` values of
/// `width` bytes in `block` (of room for `capacity`) to a new block with room
/// for at least `base + extra`, doubling; `old` is the old block, for the
/// caller to free. False, nothing changed, when the size overflows or no
/// block can be had.
[[nodiscard]] bool grow_block(void*& block, u32& capacity, u32 size, u32 base, u32 extra,
                              usize width, void*& old);

/// Sorts `order` (indices into `keys`) by the bytes of their keys, equal
/// keys kept in their order: a merge sort, since name lists may be long.
/// False, `order` as it was, when out of memory.
[[nodiscard]] bool sort_by_text(Buf<u32>& order, const Buf<Text>& keys);

/// A growable array of trivially copyable values. An operation that needs
/// more room returns false (or null) when it cannot get it, the array
/// unchanged: the caller stops there and reports running out of memory.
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
  Buf& operator=(Buf&& other) noexcept {
    if (this != &other) {
      release(data_);
      data_ = other.data_;
      size_ = other.size_;
      capacity_ = other.capacity_;
      other.data_ = nullptr;
      other.size_ = other.capacity_ = 0;
    }
    return *this;
  }
  ~Buf() { release(data_); }

  [[nodiscard]] u32 size() const { return size_; }
  [[nodiscard]] bool empty() const { return size_ == 0; }
  [[nodiscard]] T* data() { return data_; }
  [[nodiscard]] const T* data() const { return data_; }
  T& operator[](u32 i) {
    TOLVANE_ASSERT(i < size_);
    return data_[i];
  }
  const T& operator[](u32 i) const {
    TOLVANE_ASSERT(i < size_);
    return data_[i];
  }
  T& back() {
    TOLVANE_ASSERT(size_ > 0);
    return data_[size_ - 1];
  }

  // `value` and `values` may point into this array: the old block is freed
  // only after they are copied.
  [[nodiscard]] bool push(const T& value) {
    const T copy = value;
    if (size_ == capacity_) {
      void* old = nullptr;
      if (!grow(size_, 1, old)) return false;
      release(old);
    }
    data_[size_++] = copy;
    return true;
  }
  /// Appends `n` values copied from `values`.
  [[nodiscard]] bool append(const T* values, u32 n) {
    if (n == 0) return true;
    void* old = nullptr;
    if (n > capacity_ - size_ && !grow(size_, n, old)) return false;
    copy_bytes(static_cast<void*>(data_ + size_), values, sizeof(T) * n);
    size_ += n;
    release(old);
    return true;
  }
  /// Room for `n` values in all.
  [[nodiscard]] bool reserve(u32 n) {
    if (n <= capacity_) return true;
    void* old = nullptr;
    if (!grow(n, 0, old)) return false;
    release(old);
    return true;
  }
  /// Makes room for `n` more values and counts them in; returns the first,
  /// for the caller to write, or null when out of memory (never else: an
  /// array without a block gets one, even for no values).
  [[nodiscard]] T* extend(u32 n) {
    if (n > capacity_ - size_ || data_ == nullptr) {
      void* old = nullptr;
      if (!grow(size_, n, old)) return nullptr;
      release(old);
    }
    size_ += n;
    return data_ + size_ - n;
  }
  void clear() { size_ = 0; }
  void shrink(u32 n) {
    TOLVANE_ASSERT(n <= size_);
    size_ = n;
  }

  /// Hands the block to the caller, who frees it with release(); the array
  /// is empty after.
  [[nodiscard]] T* take() {
    T* block = data_;
    data_ = nullptr;
    size_ = capacity_ = 0;
    return block;
  }

 private:
  [[nodiscard]] bool grow(u32 base, u32 extra, void*& old) {
    void* block = data_;
    if (!grow_block(block, capacity_, size_, base, extra, sizeof(T), old)) return false;
    data_ = static_cast<T*>(block);
    return true;
  }

  T* data_ = nullptr;
  u32 size_ = 0;
  u32 capacity_ = 0;
};

/// Owned text: bytes appended one piece at a time.
struct String {
  Buf<char> bytes;

  [[nodiscard]] bool add(char c) { return bytes.push(c); }
  [[nodiscard]] bool add(Text t) {
    return t.size <= 0xFFFFFFFFu && bytes.append(t.data, static_cast<u32>(t.size));
  }
  [[nodiscard]] Text text() const { return {bytes.data(), bytes.size()}; }
};

}  // namespace tolvane
