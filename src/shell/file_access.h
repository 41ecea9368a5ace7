// File access for the page: only paths that a file dialog returned during this run may be
// read or written. Reads refuse non-regular files and stop after the cap plus one byte;
// writes go to a temporary file beside the target that replaces it only once its bytes
// compare equal, so a failed save never destroys the old file.
//
// FileAccess is thread-safe: dialogs add paths on the main thread, reads and writes check
// them on worker threads.
#pragma once

#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace tessavorin::shell {

// Reads stop here: the page's largest file is 10 MiB, one more byte tells it "too large".
inline constexpr std::size_t kMaxFileReadBytes = 10 * 1024 * 1024 + 1;

struct FileResult {
  bool ok = false;
  std::string data;   // the bytes read (reads only)
  std::string error;  // a readable reason when !ok
};

class FileAccess {
 public:
  void allow(const std::string& path);
  bool is_allowed(std::string_view path) const;

  FileResult read(const std::string& path, std::size_t max_bytes = kMaxFileReadBytes) const;
  FileResult write(const std::string& path, std::string_view bytes) const;

 private:
  mutable std::mutex mutex_;
  std::set<std::string, std::less<>> allowed_;
};

// The unchecked operations behind FileAccess, for callers that checked the path themselves.
FileResult read_regular_file(const std::string& path, std::size_t max_bytes);
FileResult replace_file(const std::string& path, std::string_view bytes);

}  // namespace tessavorin::shell
