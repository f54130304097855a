// A misspelt field in a message joined from several doc lines is reported at
// the line that holds it.

#[derive(tolvane::Display)]
/// Disk {name}
/// is full:
/// free {spcae} bytes
struct Disk {
    name: String,
    space: u64,
}

#[derive(tolvane::Display)]
/// Volume {lable} is
/// read-only
struct Volume {
    label: String,
}

// The explicit message is read instead of the doc lines, and holds the name.
#[derive(tolvane::Display)]
/// Quota of {user}
#[tolvane("quota of {uesr} is used up")]
struct Quota {
    user: String,
}
