// The integer types that the core and the contract across its C ABI
// (wire.hpp, text_rules.hpp) are written with, spelled with the compiler's own types: no
// standard header, not even <stdint.h>, which a freestanding build may not
// have.
#pragma once

namespace tolvane {

using u8 = unsigned char;
using u32 = unsigned int;
using usize = decltype(sizeof 0);

static_assert(static_cast<u8>(-1) == 0xFF, "bytes are 8 bits");
static_assert(sizeof(u32) == 4, "unsigned int is 32 bits");

}  // namespace tolvane
