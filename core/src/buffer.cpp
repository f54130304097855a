// The C library functions the core calls, declared here and nowhere else: a
// header that declared malloc would clash with the C library's own
// declaration in a file that includes both (the host library, the tests).
// Also the byte order of names and the sort the Display bounds are ordered by.
#include "buffer.hpp"

extern "C" {
void* malloc(decltype(sizeof 0) size);
void free(void* block);
void* memcpy(void* to, const void* from, decltype(sizeof 0) n);
void* memmove(void* to, const void* from, decltype(sizeof 0) n);
int memcmp(const void* a, const void* b, decltype(sizeof 0) n);
}

namespace tolvane {

void* allocate(usize size) { return malloc(size); }
void release(void* block) { free(block); }
void copy_bytes(void* to, const void* from, usize n) { memcpy(to, from, n); }
void move_bytes(void* to, const void* from, usize n) { memmove(to, from, n); }
int compare_bytes(const void* a, const void* b, usize n) { return memcmp(a, b, n); }

namespace {

// Moves the block's values to new memory with room for at least `need`,
// doubling; `old` is the old memory, for the caller to free once nothing
// reads it. False, nothing changed, when the size overflows or no memory
// can be had.
bool grow(Block& b, u32 need, usize width, void*& old) {
  u32 cap = b.capacity < 16 ? 16 : b.capacity;
  while (cap < need) cap = cap > 0x7FFFFFFFu ? need : cap * 2;
  if (cap > static_cast<usize>(-1) / width) return false;
  void* fresh = allocate(width * cap);
  if (fresh == nullptr) return false;
  if (b.size > 0) copy_bytes(fresh, b.data, width * b.size);
  old = b.data;
  b.data = fresh;
  b.capacity = cap;
  return true;
}

}  // namespace

void* extend_block(Block& b, u32 n, usize width) {
  if (n > b.capacity - b.size || b.data == nullptr) {
    void* old = nullptr;
    if (n > 0xFFFFFFFFu - b.size || !grow(b, b.size + n, width, old)) return nullptr;
    release(old);
  }
  b.size += n;
  return static_cast<char*>(b.data) + width * (b.size - n);
}

bool append_block(Block& b, const void* values, u32 n, usize width) {
  if (n == 0) return true;
  void* old = nullptr;
  if (n > b.capacity - b.size && (n > 0xFFFFFFFFu - b.size || !grow(b, b.size + n, width, old)))
    return false;
  copy_bytes(static_cast<char*>(b.data) + width * b.size, values, width * n);
  b.size += n;
  release(old);
  return true;
}

bool reserve_block(Block& b, u32 n, usize width) {
  if (n <= b.capacity) return true;
  void* old = nullptr;
  if (!grow(b, n, width, old)) return false;
  release(old);
  return true;
}

int compare(Text a, Text b) {
  const usize n = a.size < b.size ? a.size : b.size;
  const int c = n == 0 ? 0 : compare_bytes(a.data, b.data, n);
  if (c != 0) return c;
  return a.size < b.size ? -1 : a.size > b.size ? 1 : 0;
}

bool sort_by_text(Buf<u32>& order, const Buf<Text>& keys) {
  const u32 n = order.size();
  if (n < 2) return true;
  Buf<u32> scratch;
  u32* to = scratch.extend(n);
  if (to == nullptr) return false;
  u32* from = order.data();
  for (u32 width = 1; width < n; width *= 2) {
    for (u32 lo = 0; lo < n; lo += 2 * width) {
      const u32 mid = lo + width < n ? lo + width : n;
      const u32 hi = lo + 2 * width < n ? lo + 2 * width : n;
      u32 a = lo;
      u32 b = mid;
      for (u32 k = lo; k < hi; ++k) {
        if (a < mid && (b >= hi || compare(keys[from[a]], keys[from[b]]) <= 0))
          to[k] = from[a++];
        else
          to[k] = from[b++];
      }
    }
    u32* t = from;
    from = to;
    to = t;
  }
  if (from != order.data()) copy_bytes(order.data(), from, sizeof(u32) * n);
  return true;
}

}  // namespace tolvane
