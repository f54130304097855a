/// A struct whose file cannot be lexed
struct Broken {
    name: String,
}

const TEXT: &str = "never closed;
