/*
 * Reads and writes whole files, through FileAccess only for paths allowed earlier, or through free
 * functions without that check. A write fills a temporary file, syncs it, reads it back and
 * renames it over the target, so a failure before the rename leaves the old file in place.
 */
#include "shell/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace tessavorin::shell {

namespace {

// Closes its descriptor once; copying is barred because two owners would close the same number
// twice.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

FileResult failure(std::string what) { return {false, {}, std::move(what)}; }

FileResult errno_failure(const std::string& what, const std::string& path) {
  return failure(what + " " + path + ": " + std::strerror(errno));
}

// One write may take only part: if 4 of 10 bytes go out, the next round sends the other 6.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x".
std::string directory_of(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

void FileAccess::allow(const std::string& path) {
  std::lock_guard lock(mutex_);
  allowed_.insert(path);
}

bool FileAccess::is_allowed(std::string_view path) const {
  std::lock_guard lock(mutex_);
  return allowed_.find(path) != allowed_.end();
}

FileResult FileAccess::read(const std::string& path, std::size_t max_bytes) const {
  if (!is_allowed(path)) return failure("forbidden path: " + path);
  return read_regular_file(path, max_bytes);
}

FileResult FileAccess::write(const std::string& path, std::string_view bytes) const {
  if (!is_allowed(path)) return failure("forbidden path: " + path);
  return replace_file(path, bytes);
}

FileResult read_regular_file(const std::string& path, std::size_t max_bytes) {
  // O_NONBLOCK keeps the open from hanging on a FIFO without a writer. The type is then checked on
  // the open descriptor, so the file checked is the file read.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) return errno_failure("cannot open", path);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return errno_failure("cannot inspect", path);
  if (!S_ISREG(info.st_mode)) return failure("not a regular file: " + path);
  FileResult result{true, {}, {}};
  char buffer[65536];
  // Reaching the limit is no error: 100 bytes read with a limit of 10 give the first 10.
  while (result.data.size() < max_bytes) {
    const std::size_t want = std::min(sizeof buffer, max_bytes - result.data.size());
    const ssize_t n = ::read(fd.get(), buffer, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno_failure("cannot read", path);
    }
    if (n == 0) break;
    result.data.append(buffer, static_cast<std::size_t>(n));
  }
  return result;
}

FileResult replace_file(const std::string& path, std::string_view bytes) {
  struct stat target {};
  const bool exists = ::stat(path.c_str(), &target) == 0;
  if (exists && !S_ISREG(target.st_mode)) return failure("not a regular file: " + path);

  // Placed beside the target because a rename can't cross file systems.
  std::string temp = directory_of(path) + "/.tessavorin-save-XXXXXX";
  Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0) return errno_failure("cannot create a temporary file beside", path);
  // Its argument is built before the unlink runs, so the error text still describes the failed
  // call.
  auto discard = [&temp](FileResult result) {
    ::unlink(temp.c_str());
    return result;
  };
  if (exists) ::fchmod(fd.get(), target.st_mode & 07777);
  else ::fchmod(fd.get(), 0644);
  if (!write_all(fd.get(), bytes) || ::fsync(fd.get()) != 0) return discard(errno_failure("cannot write", temp));
  if (::close(fd.release()) != 0) return discard(errno_failure("cannot write", temp));

  // Asks for one byte more than was written, so a longer file also shows as a difference.
  FileResult back = read_regular_file(temp, bytes.size() + 1);
  if (!back.ok) return discard(back);
  if (back.data != bytes) return discard(failure("the written bytes differ from the given bytes: " + path));
  if (::rename(temp.c_str(), path.c_str()) != 0) return discard(errno_failure("cannot replace", path));

  Fd dir(::open(directory_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Syncing the directory helps the rename survive a crash; its outcome is ignored because the
  // file is already replaced.
  if (dir.get() >= 0) ::fsync(dir.get());
  return {true, {}, {}};
}

}  // namespace tessavorin::shell
