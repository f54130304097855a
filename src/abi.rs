//! The C ABI of the core (core/include/tolvane/abi.h): the crate's only
//! `unsafe` code. The buffers' layout is core/include/tolvane/wire.hpp's
//! (its constants in codec/src/wire.rs).

use std::slice;

/// `tolvane_buffer`: bytes owned by the core until `tolvane_free`.
#[repr(C)]
#[derive(Clone, Copy)]
struct RawBuffer {
    data: *mut u8,
    len: usize,
}

extern "C" {
    fn tolvane_derive(input: *const u8, len: usize) -> RawBuffer;
    fn tolvane_derive_error(input: *const u8, len: usize) -> RawBuffer;
    fn tolvane_free(buffer: RawBuffer);
}

/// Which of the core's derives to run.
#[derive(Clone, Copy)]
pub(crate) enum Derive {
    Display,
    Error,
}

/// A result buffer of the core, freed by the core when dropped.
pub(crate) struct CoreBuffer(RawBuffer);

/// Runs one of the derives on an encoded input.
pub(crate) fn derive(which: Derive, input: &[u8]) -> CoreBuffer {
    let entry = match which {
        Derive::Display => tolvane_derive,
        Derive::Error => tolvane_derive_error,
    };
    // SAFETY: both entries take the same arguments: `input` is valid for
    // `input.len()` bytes for the whole call, the core only reads it and
    // keeps no pointer to it, and neither entry unwinds (they are
    // `noexcept`, and the core throws nothing).
    CoreBuffer(unsafe { entry(input.as_ptr(), input.len()) })
}

impl CoreBuffer {
    /// The result's bytes; none when the core returned no data.
    pub(crate) fn bytes(&self) -> &[u8] {
        if self.0.data.is_null() {
            return &[];
        }
        // SAFETY: a non-null buffer from an entry of the core points to `len`
        // initialised bytes that nothing writes to and that stay alive until
        // `tolvane_free`, which only `drop` calls, after this borrow ends.
        unsafe { slice::from_raw_parts(self.0.data, self.0.len) }
    }
}

impl Drop for CoreBuffer {
    fn drop(&mut self) {
        // SAFETY: the buffer came from an entry of the core and is freed exactly
        // once, here; `tolvane_free` never unwinds.
        unsafe { tolvane_free(self.0) }
    }
}
