/// {inner} at {offset}
struct Located<'a, T: Clone + 'a, U, const N: usize = 4>
where
    U: core::fmt::Debug,
    for<'b> &'b T: Into<String>,
{
    inner: &'a T,
    offset: [U; N],
}
