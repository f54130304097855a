//! The `no_std` crate's messages, written into a fixed buffer.

use compat_no_std::{render, BusError, Reading, Wrapped};

#[test]
fn messages_render_without_allocation() {
    let reading = Reading { id: 3, value: 21.5, at: 1200 };
    let cases: [(&dyn core::fmt::Display, &str); 5] = [
        (&reading, "sensor 3 read  21.50 at 1200ms"),
        (&BusError::Timeout(50), "bus fault: timeout after 50ms"),
        (&BusError::Absent(0x2a), "bus fault: device 0x2a not answering"),
        (&BusError::Other("parity".into()), "bus fault: parity"),
        (&Wrapped(BusError::Timeout(1)), "bus fault: timeout after 1ms"),
    ];
    for (value, expected) in cases {
        let mut bytes = [0u8; 64];
        assert_eq!(render(value, &mut bytes), Some(expected));
    }
}

#[test]
fn a_full_buffer_stops_the_write() {
    let mut bytes = [0u8; 8];
    assert_eq!(render(&BusError::Timeout(50), &mut bytes), None);
}
