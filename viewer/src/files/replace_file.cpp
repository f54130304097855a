// The temporary file is FILE.tolvane-expand-XXXXXXXX.tmp beside FILE, its
// name drawn at random until one is free: created new (never through a
// link, never over a file), so that neither a link planted in a repository
// nor a file of that name is ever written, and concurrent runs never share
// one.
#include "files/replace_file.hpp"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <random>

#include "diagnostic.hpp"

#ifdef TOLVANE_EXPAND_TEST_HOOKS
#include <cstdlib>
#include <thread>
#endif

namespace tolvane::viewer {
namespace {

#ifdef TOLVANE_EXPAND_TEST_HOOKS
// The CMake build's own, for its tests (tests/source_mode/replacing.sh); the
// installed viewer reads no such variable.
//   TOLVANE_EXPAND_TEST_PAUSE=SECONDS  wait, the temporary file written and
//       the file not yet checked: time to change the file, or end the run
//   TOLVANE_EXPAND_TEST_NAMES=counted  temporary names numbered from 0, in
//       turn, where a test can have put something first
void test_pause() {
  if (const char* seconds = std::getenv("TOLVANE_EXPAND_TEST_PAUSE"))
    std::this_thread::sleep_for(std::chrono::duration<double>(std::atof(seconds)));
}
bool counted_names() {
  const char* names = std::getenv("TOLVANE_EXPAND_TEST_NAMES");
  return names != nullptr && std::string_view(names) == "counted";
}
#else
void test_pause() {}
bool counted_names() { return false; }
#endif

// Names tried before giving up: with 2^32 names, more are taken only when
// something fills the folder with them on purpose.
constexpr int tries = 100;

void report(const std::string& path, const std::string& what) {
  std::cerr << error_line(path, what) << '\n';
}

// The new text beside the file, removed (also by a signal that ends the
// run) unless renamed over it.
class Temporary {
 public:
  explicit Temporary(const std::string& target) {
    const bool counted = counted_names();
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    std::mt19937 draw(counted ? 0 : std::random_device{}() ^ static_cast<std::uint32_t>(now));
    for (int i = 0; i < tries; ++i) {
      const auto n = counted ? static_cast<unsigned>(i) : static_cast<unsigned>(draw());
      char suffix[40];
      std::snprintf(suffix, sizeof suffix, ".tolvane-expand-%08x.tmp", n);
      path_ = target + suffix;
      const SignalsHeld held;
      Opened created = create_new(path_);
      error = created.error;
      if (error == std::errc::file_exists) continue;
      if (!error) {
        file = std::move(created.file);
        remove_on_signal(path_.c_str());
      }
      return;
    }
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  ~Temporary() {
    if (!made()) return;
    (void)file.close();
    const SignalsHeld held;
    remove_file(path_);
    remove_on_signal(nullptr);
  }

  // Renames it over `target`; no longer to remove then.
  [[nodiscard]] std::error_code install(const std::string& target) {
    const SignalsHeld held;
    const std::error_code renamed = rename_over(path_, target);
    if (!renamed) {
      remove_on_signal(nullptr);
      installed_ = true;
    }
    return renamed;
  }

  std::error_code error;  // why none could be made
  OpenFile file;

 private:
  [[nodiscard]] bool made() const { return !error && !installed_; }

  std::string path_;
  bool installed_ = false;
};

// What the file at `target` holds now, against what was read and what is
// to be written.
enum class Now : std::uint8_t { AsRead, AsWritten, Changed };

Now what_is_at(const std::string& target, const FileText& was, std::string_view text) {
  const Opened now = open_to_read(target, FileKinds::RegularOnly);
  if (now.error) return Now::Changed;
  if (same_file_unchanged(was.stamp, now.stamp) && rest_is(now.file, was.text)) return Now::AsRead;
  const Opened again = open_to_read(target, FileKinds::RegularOnly);
  if (!again.error && again.stamp.size == text.size() && rest_is(again.file, text))
    return Now::AsWritten;
  return Now::Changed;
}

}  // namespace

Replaced replace_file(const std::string& path, const FileText& was, std::string_view text) {
  namespace fs = std::filesystem;
  const auto fail = [&](const std::string& why) {
    report(path, why);
    return Replaced::Failed;
  };
  std::error_code ec;
  const fs::path resolved = fs::is_symlink(path, ec) ? fs::canonical(path, ec) : fs::path(path);
  if (ec) return fail("cannot write: " + ec.message());
  const std::string target = resolved.string();
  if (was.stamp.links > 1)
    return fail("cannot write: it has " + std::to_string(was.stamp.links) +
                " hard links, and a new file in its place would part it from the others: give it "
                "a file of its own first (cp " + path + " " + path + ".copy && mv " + path +
                ".copy " + path + ")");
  if (const std::error_code e = check_writable(target)) return fail("cannot write: " + e.message());

  Temporary temporary(target);
  if (temporary.error) return fail("cannot write: " + temporary.error.message());
  if (const std::error_code e = write_all(temporary.file, text))
    return fail("cannot write: " + e.message());
  if (const std::error_code e = take_owner_and_mode(temporary.file, was.stamp))
    return fail("cannot write: a new file cannot keep its owner (uid " +
                std::to_string(was.stamp.owner) + ", gid " + std::to_string(was.stamp.group) +
                ") and permissions: " + e.message());
  if (const std::error_code e = sync(temporary.file)) return fail("cannot write: " + e.message());
  if (const std::error_code e = temporary.file.close()) return fail("cannot write: " + e.message());

  test_pause();
  switch (what_is_at(target, was, text)) {
    case Now::AsRead:
      break;
    case Now::AsWritten:
      return Replaced::AlreadyThere;
    case Now::Changed:
      return fail("not written: the file changed after it was read, and is left as it is: run "
                  "--write again");
  }
  if (const std::error_code e = temporary.install(target))
    return fail("cannot write: " + e.message());
  const fs::path folder = resolved.parent_path();
  sync_folder(folder.empty() ? "." : folder.string());
  return Replaced::Written;
}

}  // namespace tolvane::viewer
