/// {0}
pub(in crate::a) struct Wrapped(<Vec<u8> as IntoIterator>::Item, fn(&u8) -> dyn Fn() + Send);
