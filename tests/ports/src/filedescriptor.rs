//! filedescriptor 0.8.2, src/lib.rs (MIT).

pub mod with_thiserror {
    use thiserror::Error;

    #[derive(Error, Debug)]
    #[non_exhaustive]
    pub enum Error {
        #[error("failed to create a pipe")]
        Pipe(#[source] std::io::Error),
        #[error("failed to create a socketpair")]
        Socketpair(#[source] std::io::Error),
        #[error("failed to create a socket")]
        Socket(#[source] std::io::Error),
        #[error("failed to bind a socket")]
        Bind(#[source] std::io::Error),
        #[error("failed to fetch socket name")]
        Getsockname(#[source] std::io::Error),
        #[error("failed to set socket to listen mode")]
        Listen(#[source] std::io::Error),
        #[error("failed to connect socket")]
        Connect(#[source] std::io::Error),
        #[error("failed to accept socket")]
        Accept(#[source] std::io::Error),
        #[error("fcntl read failed")]
        Fcntl(#[source] std::io::Error),
        #[error("failed to set cloexec")]
        Cloexec(#[source] std::io::Error),
        #[error("failed to change non-blocking mode")]
        FionBio(#[source] std::io::Error),
        #[error("poll failed")]
        Poll(#[source] std::io::Error),
        #[error("dup of fd {fd} failed")]
        Dup { fd: i64, source: std::io::Error },
        #[error("dup of fd {src_fd} to fd {dest_fd} failed")]
        Dup2 {
            src_fd: i64,
            dest_fd: i64,
            source: std::io::Error,
        },
        #[error("Illegal fd value {0}")]
        IllegalFdValue(i64),
        #[error("fd value {0} too large to use with select(2)")]
        FdValueOutsideFdSetSize(i64),
        #[error("Only socket descriptors can change their non-blocking mode on Windows")]
        OnlySocketsNonBlocking,
        #[error("SetStdHandle failed")]
        SetStdHandle(#[source] std::io::Error),

        #[error("IoError")]
        Io(#[from] std::io::Error),
    }
}

pub mod with_tolvane {
    #[derive(tolvane::Display, tolvane::Error, Debug)]
    #[non_exhaustive]
    pub enum Error {
        /// failed to create a pipe
        Pipe(#[source] std::io::Error),
        /// failed to create a socketpair
        Socketpair(#[source] std::io::Error),
        /// failed to create a socket
        Socket(#[source] std::io::Error),
        /// failed to bind a socket
        Bind(#[source] std::io::Error),
        /// failed to fetch socket name
        Getsockname(#[source] std::io::Error),
        /// failed to set socket to listen mode
        Listen(#[source] std::io::Error),
        /// failed to connect socket
        Connect(#[source] std::io::Error),
        /// failed to accept socket
        Accept(#[source] std::io::Error),
        /// fcntl read failed
        Fcntl(#[source] std::io::Error),
        /// failed to set cloexec
        Cloexec(#[source] std::io::Error),
        /// failed to change non-blocking mode
        FionBio(#[source] std::io::Error),
        /// poll failed
        Poll(#[source] std::io::Error),
        /// dup of fd {fd} failed
        Dup { fd: i64, source: std::io::Error },
        /// dup of fd {src_fd} to fd {dest_fd} failed
        Dup2 {
            src_fd: i64,
            dest_fd: i64,
            source: std::io::Error,
        },
        /// Illegal fd value {0}
        IllegalFdValue(i64),
        /// fd value {0} too large to use with select(2)
        FdValueOutsideFdSetSize(i64),
        /// Only socket descriptors can change their non-blocking mode on Windows
        OnlySocketsNonBlocking,
        /// SetStdHandle failed
        SetStdHandle(#[source] std::io::Error),

        /// IoError
        Io(#[from] std::io::Error),
    }
}
