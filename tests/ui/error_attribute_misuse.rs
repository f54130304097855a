// Every misuse of #[error]: what it takes is `transparent`, on a struct or a
// variant with one field and no message of its own. Both derives read it
// and report it alike, once.
use tolvane::{Display, Error};

#[derive(Debug, Display, Error)]
#[error("the message")]
struct Message(u8);

#[derive(Debug, Display, Error)]
#[error(transparent, other)]
struct TwoWords(u8);

#[derive(Debug, Display, Error)]
#[error(transparent)]
struct TwoFields(u8, u8);

#[derive(Debug, Display, Error)]
#[error(transparent)]
enum OnTheEnum {
    /// a
    A(u8),
}

#[derive(Debug, Display, Error)]
enum UnitVariant {
    #[error(transparent)]
    Unit,
}

#[derive(Debug, Display, Error)]
enum WithMessage {
    #[error(transparent)]
    #[tolvane("a message of its own")]
    Forwarded(std::io::Error),
}

#[derive(Debug, Display, Error)]
#[error(transparent)]
struct WithSource(#[source] std::io::Error);
