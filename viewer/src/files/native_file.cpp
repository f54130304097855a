// POSIX first, then Windows' C runtime and Win32 where the two differ.
#include "files/native_file.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace tolvane::viewer {
namespace {

// Wraps file descriptors and the operations on them, with POSIX and Windows bodies, and reports
// most failures as std::error_code. An OpenFile owns one descriptor; open_to_read and create_new
// pair it with a stamp taken from that descriptor, not from the path, so both describe the same
// file even if the path is renamed meanwhile. create_new, write_all, take_owner_and_mode, sync,
// rename_over and sync_folder fit together in that order to replace a file. SignalsHeld and
// remove_on_signal share process-wide state for removing a file when a signal ends the run.
constexpr std::size_t chunk = std::size_t{1} << 16;

// Reads errno, so it must be called before anything else that may change it.
std::error_code last_error() { return {errno, std::generic_category()}; }

#ifdef _WIN32
using Stat = struct _stat64;
int stat_of(int fd, Stat& st) { return _fstat64(fd, &st); }
std::int64_t modified_of(const Stat& st) {
  // Whole seconds scaled to nanoseconds, the unit of the POSIX branch; two changes within one
  // second get the same value.
  return static_cast<std::int64_t>(st.st_mtime) * 1000000000;
}
long long read_some(int fd, char* buffer, std::size_t n) {
  return _read(fd, buffer, static_cast<unsigned>(n));
}
long long write_some(int fd, const char* data, std::size_t n) {
  // _write takes an unsigned count but returns an int, so one call is capped at 1 GiB; write_all
  // loops over what is left.
  return _write(fd, data, static_cast<unsigned>(n < (1u << 30) ? n : (1u << 30)));
}
#else
using Stat = struct stat;
int stat_of(int fd, Stat& st) { return fstat(fd, &st); }
std::int64_t modified_of(const Stat& st) {
#ifdef __APPLE__
  const timespec& t = st.st_mtimespec;
#else
  const timespec& t = st.st_mtim;
#endif
  // 5 seconds and 20 nanoseconds become 5000000020.
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}
long long read_some(int fd, char* buffer, std::size_t n) {
  ssize_t got = 0;
  // A signal caught before any byte arrives ends the call with EINTR, which is no failure of the
  // file, so the read is repeated.
  do got = ::read(fd, buffer, n);
  while (got < 0 && errno == EINTR);
  return got;
}
long long write_some(int fd, const char* data, std::size_t n) {
  ssize_t put = 0;
  do put = ::write(fd, data, n);
  while (put < 0 && errno == EINTR);
  return put;
}
#endif

FileStamp stamp_of(const Stat& st) {
  FileStamp stamp;
  stamp.device = static_cast<std::uint64_t>(st.st_dev);
  stamp.inode = static_cast<std::uint64_t>(st.st_ino);
  stamp.size = static_cast<std::uint64_t>(st.st_size);
  stamp.modified = modified_of(st);
  stamp.links = static_cast<std::uint64_t>(st.st_nlink);
  stamp.owner = static_cast<std::uint32_t>(st.st_uid);
  stamp.group = static_cast<std::uint32_t>(st.st_gid);
  // Drops the file type and keeps the permission, set-ID and sticky bits: 0100644 becomes 0644.
  stamp.mode = static_cast<std::uint32_t>(st.st_mode) & 07777;
  stamp.regular = (st.st_mode & S_IFMT) == S_IFREG;
  return stamp;
}

// The stamp of what `file` holds open, or the error.
Opened stamped(OpenFile file) {
  Opened opened;
  Stat st{};
  if (stat_of(file.fd(), st) != 0) {
    opened.error = last_error();
    return opened;
  }
  opened.stamp = stamp_of(st);
  opened.file = std::move(file);
  return opened;
}

}  // namespace

// Links, owner, group and mode are left out, so a chmod alone does not count as a change.
bool same_file_unchanged(const FileStamp& was, const FileStamp& now) {
  return was.device == now.device && was.inode == now.inode && was.size == now.size &&
         was.modified == now.modified;
}

OpenFile& OpenFile::operator=(OpenFile&& other) noexcept {
  // Without this test a self-move would close the descriptor it is meant to keep. Setting the
  // source to -1 leaves exactly one owner to close it.
  if (this != &other) {
    (void)close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

OpenFile::~OpenFile() { (void)close(); }

std::error_code OpenFile::close() {
  // -1 means nothing is held, so closing twice, or destroying after a close, does nothing. The
  // destructor drops the error; a caller who needs it must call close itself.
  if (fd_ < 0) return {};
#ifdef _WIN32
  const int failed = _close(fd_);
#else
  const int failed = ::close(fd_);  // not retried on EINTR: the descriptor is gone either way
#endif
  fd_ = -1;
  return failed != 0 ? last_error() : std::error_code{};
}

Opened open_to_read(const std::string& path, FileKinds kinds) {
#ifdef _WIN32
  (void)kinds;  // no FIFO to wait on: a named pipe is no path a walk meets
  OpenFile file(_open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT));
#else
  // Opened without waiting, so that a FIFO is seen for what it is first.
  const int wait = kinds == FileKinds::RegularOnly ? O_NONBLOCK : 0;
  OpenFile file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | wait));
#endif
  if (!file.is_open()) return Opened{OpenFile{}, FileStamp{}, last_error()};
  Opened opened = stamped(std::move(file));
  if (!opened.error && kinds == FileKinds::RegularOnly && !opened.stamp.regular) {
    // The descriptor is closed but the stamp stays, because read_to_replace looks at its regular
    // flag to word the refusal.
    opened.file = OpenFile{};
    opened.error = std::make_error_code(std::errc::invalid_argument);
  }
  return opened;
}

// Appends from the current position until a read returns 0. On an error, text keeps the pieces
// already read.
std::error_code read_rest(const OpenFile& file, std::string& text) {
  char buffer[chunk];
  for (;;) {
    const long long got = read_some(file.fd(), buffer, sizeof buffer);
    if (got < 0) return last_error();
    if (got == 0) return {};
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

// Compares piece by piece from the current position, so the file is never held in memory whole. A
// read error counts as a difference.
bool rest_is(const OpenFile& file, std::string_view text) {
  char buffer[chunk];
  for (;;) {
    const long long got = read_some(file.fd(), buffer, sizeof buffer);
    if (got < 0) return false;
    // The file has ended: it matches only if no expected text is left over.
    if (got == 0) return text.empty();
    const auto n = static_cast<std::size_t>(got);
    // The length test must come first, or memcmp would read past the end of text when the file is
    // longer.
    if (n > text.size() || std::memcmp(buffer, text.data(), n) != 0) return false;
    text.remove_prefix(n);
  }
}

// Under POSIX the file starts with no access for group or others; take_owner_and_mode gives it its
// final bits.
Opened create_new(const std::string& path) {
#ifdef _WIN32
  OpenFile file(_open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                      _S_IREAD | _S_IWRITE));
#else
  // O_EXCL: neither an existing file nor a link, dangling or not, is opened.
  OpenFile file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
#endif
  if (!file.is_open()) return Opened{OpenFile{}, FileStamp{}, last_error()};
  return stamped(std::move(file));
}

std::error_code write_all(const OpenFile& file, std::string_view text) {
  while (!text.empty()) {
    // Asks for at most 65536 * 256 bytes, 16 MiB, at a time. A short write is no error: the loop
    // goes on after the bytes that were taken.
    const long long put = write_some(file.fd(), text.data(), std::min(text.size(), chunk * 256));
    if (put < 0) return last_error();
    text.remove_prefix(static_cast<std::size_t>(put));
  }
  return {};
}

std::error_code take_owner_and_mode(const OpenFile& file, const FileStamp& like) {
#ifdef _WIN32
  (void)file;
  (void)like;
  return {};
#else
  Stat st{};
  if (fstat(file.fd(), &st) != 0) return last_error();
  // Only a change is asked for: a user may not give a file away, but may
  // keep their own group.
  if ((st.st_uid != like.owner || st.st_gid != like.group) &&
      fchown(file.fd(), static_cast<uid_t>(like.owner), static_cast<gid_t>(like.group)) != 0)
    return last_error();
  // After the owner: a change of owner takes away the set-user-ID bit.
  if (fchmod(file.fd(), static_cast<mode_t>(like.mode)) != 0) return last_error();
  return {};
#endif
}

// Belongs before rename_over: otherwise a crash could leave the new name on contents that never
// reached the disk.
std::error_code sync(const OpenFile& file) {
#ifdef _WIN32
  return _commit(file.fd()) != 0 ? last_error() : std::error_code{};
#else
  int failed = 0;
  do failed = fsync(file.fd());
  while (failed != 0 && errno == EINTR);
  return failed != 0 ? last_error() : std::error_code{};
#endif
}

std::error_code check_writable(const std::string& path) {
#ifdef _WIN32
  return _access(path.c_str(), 2) != 0 ? last_error() : std::error_code{};
#else
  // Renaming needs write access to the folder only and would replace a read-only file without
  // complaint, so the file itself is asked.
  return access(path.c_str(), W_OK) != 0 ? last_error() : std::error_code{};
#endif
}

std::error_code rename_over(const std::string& from, const std::string& to) {
#ifdef _WIN32
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return {};
  // GetLastError gives Win32 codes, not errno values, hence the system category instead of
  // last_error.
  return {static_cast<int>(GetLastError()), std::system_category()};
#else
  // Replaces `to` in one step, but only within one file system; across two it fails.
  return std::rename(from.c_str(), to.c_str()) != 0 ? last_error() : std::error_code{};
#endif
}

void sync_folder(const std::string& folder) {
#ifdef _WIN32
  (void)folder;  // MOVEFILE_WRITE_THROUGH did
#else
  // The new name is part of the folder's own data, so syncing the file alone does not make the
  // rename last.
  OpenFile dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.is_open()) (void)sync(dir);  // some file systems cannot, and need not
#endif
}

void remove_file(const std::string& path) {
#ifdef _WIN32
  _unlink(path.c_str());
#else
  unlink(path.c_str());
#endif
}

#ifdef _WIN32

// Nothing is held or removed on Windows; the empty bodies let callers do without an #ifdef.
SignalsHeld::SignalsHeld() = default;
SignalsHeld::~SignalsHeld() = default;
void remove_on_signal(const char*) {}

#else

namespace {

// Both the blocked set and the installed handlers are built from this list, so a signal added here
// gets both.
constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP};

// What a signal handler may read: set and cleared with the signals held.
const char* volatile to_remove = nullptr;
// There is one slot, so SignalsHeld must not be nested: the inner one would save the blocked mask
// over the original, and the signals would stay blocked.
sigset_t held_from;  // the mask a SignalsHeld restores

// Runs inside a signal handler, where only async-signal-safe calls such as unlink, signal and
// raise are allowed.
void remove_and_end(int signal) {
  if (const char* path = to_remove) unlink(path);
  // Then as if the run had never caught it: the parent sees the signal.
  std::signal(signal, SIG_DFL);
  // The signal is blocked while its handler runs, so this one stays pending and ends the process
  // once the handler returns.
  raise(signal);
}

sigset_t ending_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : ending_signals) sigaddset(&set, s);
  return set;
}

}  // namespace

SignalsHeld::SignalsHeld() {
  const sigset_t set = ending_set();
  sigprocmask(SIG_BLOCK, &set, &held_from);
}

// Restores the saved mask instead of unblocking, so signals blocked beforehand stay blocked. One
// that arrived meanwhile is delivered now.
SignalsHeld::~SignalsHeld() { sigprocmask(SIG_SETMASK, &held_from, nullptr); }

// Keeps the pointer, not a copy: the string must outlive its registration, which a call with null
// ends. Handlers are installed on the first call and stay.
void remove_on_signal(const char* path) {
  static bool installed = false;
  if (!installed) {
    installed = true;
    for (const int s : ending_signals) {
      struct sigaction was {};
      sigaction(s, nullptr, &was);
      if (was.sa_handler == SIG_IGN) continue;  // nohup's SIGHUP, a background job's SIGINT
      struct sigaction action {};
      action.sa_handler = remove_and_end;
      sigemptyset(&action.sa_mask);
      sigaction(s, &action, nullptr);
    }
  }
  to_remove = path;
}

#endif

}  // namespace tolvane::viewer
