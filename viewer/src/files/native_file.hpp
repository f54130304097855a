// The operating system's side of reading and replacing a file, POSIX or
// Windows: the one place that knows which. Files are the C runtime's
// descriptors on both; paths are the narrow strings of the command line (on
// Windows in the ANSI code page, as fopen takes them).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace tolvane::viewer {

/// Which file a path led to and what it was like: enough to tell it from
/// another file, and a change from none.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;    // Windows: 0, the C runtime has no file index
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // nanoseconds since the epoch (Windows: whole seconds)
  std::uint64_t links = 1;
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  std::uint32_t mode = 0;     // the permission bits
  bool regular = true;
};

/// Whether `now` is the file `was` was, of the same size and modification time.
[[nodiscard]] bool same_file_unchanged(const FileStamp& was, const FileStamp& now);

/// An open file descriptor, closed when it goes.
class OpenFile {
 public:
  OpenFile() = default;
  explicit OpenFile(int fd) : fd_(fd) {}
  OpenFile(OpenFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  OpenFile& operator=(OpenFile&& other) noexcept;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile();

  [[nodiscard]] bool is_open() const { return fd_ >= 0; }
  [[nodiscard]] int fd() const { return fd_; }
  /// Closes the file now, with the error a delayed write may report.
  [[nodiscard]] std::error_code close();

 private:
  int fd_ = -1;
};

/// An open file with its stamp, or why it could not be opened.
struct Opened {
  OpenFile file;
  FileStamp stamp;
  std::error_code error;
};

/// Which files open_to_read takes.
enum class FileKinds : std::uint8_t {
  Any,          // a FIFO or a device too, read as it is (its open may wait for a writer)
  RegularOnly,  // anything else refused, before anything waits on it
};

/// `path` opened for reading (through links), and stamped.
[[nodiscard]] Opened open_to_read(const std::string& path, FileKinds kinds);

/// Appends what is left of `file` to `text`.
[[nodiscard]] std::error_code read_rest(const OpenFile& file, std::string& text);

/// Whether what is left of `file` is `text`, byte for byte (false when it
/// cannot be read).
[[nodiscard]] bool rest_is(const OpenFile& file, std::string_view text);

/// A file created at `path`, open for writing, readable by this user only:
/// `error` is set (file_exists) when anything stands there, a link (which is
/// not followed) or a dangling one included.
[[nodiscard]] Opened create_new(const std::string& path);

[[nodiscard]] std::error_code write_all(const OpenFile& file, std::string_view text);

/// Gives `file` the owner, group and permissions of `like` (Windows: none
/// to give). Changing the owner needs the rights to: the error says so.
[[nodiscard]] std::error_code take_owner_and_mode(const OpenFile& file, const FileStamp& like);

/// Flushes what was written to `file` to the disk.
[[nodiscard]] std::error_code sync(const OpenFile& file);

/// Whether this user may write the file at `path`.
[[nodiscard]] std::error_code check_writable(const std::string& path);

/// Renames `from` over `to` in one step: a reader of `to` sees one file or
/// the other.
[[nodiscard]] std::error_code rename_over(const std::string& from, const std::string& to);

/// Flushes the folder's entries (a rename in it) to the disk, where the
/// platform can; nothing to report when it cannot.
void sync_folder(const std::string& folder);

/// Removes the file at `path`, if it can.
void remove_file(const std::string& path);

/// Holds back the signals that end a run (SIGINT, SIGTERM, SIGHUP) while it
/// lives, so that making a file and noting it for removal happen as one.
/// One at a time: they do not nest.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
};

/// From now on a signal that ends the run removes the file at `path` first
/// (nothing: none); `path` must live until it is replaced. A signal the run
/// was started ignoring is left ignored. Windows: nothing is removed.
void remove_on_signal(const char* path);

}  // namespace tolvane::viewer
