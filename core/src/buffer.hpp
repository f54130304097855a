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

/// Never inlined: a function that many places call and whose body costs far
/// more than a call, which an optimiser that sees it (a build with
/// optimising CXXFLAGS, in a unit with buffer.cpp) would otherwise copy into
/// every caller.
#if defined(__GNUC__) || defined(__clang__)
#define TOLVANE_NEVER_INLINE __attribute__((noinline))
#elif defined(_MSC_VER)
#define TOLVANE_NEVER_INLINE __declspec(noinline)
#else
#define TOLVANE_NEVER_INLINE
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

/// Buf's storage, the same for every element type: what grows, copies and
/// frees is compiled once, not once per type.
struct Block {
  void* data = nullptr;
  u32 size = 0;
  u32 capacity = 0;
};

/// Makes room for `n` more values of `width` bytes and counts them in;
/// returns the first, or null, the block unchanged, when out of memory (never
/// else: a block without memory gets some, even for no values). Grows by
/// doubling.
[[nodiscard]] TOLVANE_NEVER_INLINE void* extend_block(Block& b, u32 n, usize width);
/// Appends `n` values copied from `values`, which may point into the block:
/// its old memory is freed only after they are copied.
[[nodiscard]] TOLVANE_NEVER_INLINE bool append_block(Block& b, const void* values, u32 n,
                                                     usize width);
/// Room for `n` values in all.
[[nodiscard]] TOLVANE_NEVER_INLINE bool reserve_block(Block& b, u32 n, usize width);

/// Sorts `order` (indices into `keys`) by the bytes of their keys, equal
/// keys kept in their order: a merge sort, since name lists may be long.
/// False, `order` as it was, when out of memory.
[[nodiscard]] bool sort_by_text(Buf<u32>& order, const Buf<Text>& keys);

/// A growable array of trivially copyable values. An operation that needs
/// more room returns false (or null) when it cannot get it, the array
/// unchanged: the caller stops there and reports running out of memory.
/// What grows is a Block function behind an always inlined typed call, so
/// that no element type has a copy of it where the core is compiled
/// unoptimised; the accessors stay calls, which cost less there than their
/// inlined bodies (measured).
template <class T>
class Buf {
 public:
  Buf() = default;
  Buf(const Buf&) = delete;
  Buf& operator=(const Buf&) = delete;
  TOLVANE_ALWAYS_INLINE ~Buf() { release(b_.data); }

  [[nodiscard]] u32 size() const { return b_.size; }
  [[nodiscard]] bool empty() const { return b_.size == 0; }
  [[nodiscard]] T* data() { return static_cast<T*>(b_.data); }
  [[nodiscard]] const T* data() const { return static_cast<const T*>(b_.data); }
  T& operator[](u32 i) {
    TOLVANE_ASSERT(i < b_.size);
    return static_cast<T*>(b_.data)[i];
  }
  const T& operator[](u32 i) const {
    TOLVANE_ASSERT(i < b_.size);
    return static_cast<const T*>(b_.data)[i];
  }
  T& back() {
    TOLVANE_ASSERT(b_.size > 0);
    return static_cast<T*>(b_.data)[b_.size - 1];
  }

  /// `value` may be an element of this array.
  [[nodiscard]] TOLVANE_ALWAYS_INLINE bool push(const T& value) {
    return append_block(b_, &value, 1, sizeof(T));
  }
  /// Appends `n` values copied from `values`.
  [[nodiscard]] TOLVANE_ALWAYS_INLINE bool append(const T* values, u32 n) {
    return append_block(b_, values, n, sizeof(T));
  }
  /// Room for `n` values in all.
  [[nodiscard]] TOLVANE_ALWAYS_INLINE bool reserve(u32 n) {
    return reserve_block(b_, n, sizeof(T));
  }
  /// Makes room for `n` more values and counts them in; returns the first,
  /// for the caller to write, or null when out of memory (never else: an
  /// array without a block gets one, even for no values).
  [[nodiscard]] TOLVANE_ALWAYS_INLINE T* extend(u32 n) {
    return static_cast<T*>(extend_block(b_, n, sizeof(T)));
  }
  void clear() { b_.size = 0; }
  void shrink(u32 n) {
    TOLVANE_ASSERT(n <= b_.size);
    b_.size = n;
  }

  /// Hands the block to the caller, who frees it with release(); the array
  /// is empty after.
  [[nodiscard]] T* take() {
    T* block = static_cast<T*>(b_.data);
    b_ = Block{};
    return block;
  }

 private:
  Block b_;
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
