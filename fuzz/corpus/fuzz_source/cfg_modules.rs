//! A block sits beside its item, so under the cfg of the modules around
//! it: marked items in modules that this build leaves out get blocks too.

#[cfg(test)]
mod tests {
    // tolvane: Display
    /// test only {0}
    pub struct TestOnly(pub u8);
}

mod inner {
    #![cfg(any())]

    // tolvane: Display
    /// never built
    pub struct Never;
}
