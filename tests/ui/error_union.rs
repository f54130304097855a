// The Error derive refuses a union as Display does, #[from] or #[source] on
// its fields or not.
use tolvane::Error;

#[derive(Error)]
union Either {
    #[from]
    a: u32,
    #[source]
    b: f32,
}
