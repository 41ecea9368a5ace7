/*
 * Makes a uniquely named directory with mkdtemp, creates files inside it, and releases both
 * descriptors and directories through move-only owners. An fd_ of -1 and an empty path_ mean that
 * nothing is owned. Moves leave the source in that state, so a resource is released by one owner
 * only.
 */
#include "updater/private_directory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace tessavorin::updater {

namespace {

constexpr const char* kTemplateSuffix = "XXXXXX";
constexpr mode_t kFileMode = 0600;

}  // namespace

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

base::Expected<PrivateDirectory, Error> PrivateDirectory::create(std::string_view prefix) {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) return base::unexpected(Error{ErrorKind::Io, "no temporary directory"});
  const std::string pattern = (base / (std::string(prefix) + kTemplateSuffix)).string();
  // mkdtemp overwrites the trailing X characters in place, so it needs a writable, null-terminated
  // copy; the final name is read back from this buffer.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // mkdtemp makes the directory with mode 0700.
  if (::mkdtemp(buffer.data()) == nullptr) {
    return base::unexpected(Error{ErrorKind::Io, "the private directory could not be made"});
  }
  return PrivateDirectory(std::string(buffer.data()));
}

PrivateDirectory& PrivateDirectory::operator=(PrivateDirectory&& other) noexcept {
  if (this != &other) {
    remove();
    path_ = std::move(other.path_);
    other.path_.clear();
  }
  return *this;
}

PrivateDirectory::~PrivateDirectory() { remove(); }

void PrivateDirectory::remove() {
  if (path_.empty()) return;
  // The error_code overload reports failure without a filesystem exception, which matters because
  // the destructor and the noexcept move assignment run this.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
  path_.clear();
}

base::Expected<UniqueFd, Error> PrivateDirectory::create_file(std::string_view name) const {
  // An empty path_, left by keep() or a move, would otherwise put the file in the root directory.
  // Refusing slashes and dot names keeps the file directly inside this one.
  if (path_.empty() || name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..") {
    return base::unexpected(Error{ErrorKind::Io, "invalid file name"});
  }
  const std::string file = path_ + "/" + std::string(name);
  // O_EXCL makes an existing name fail instead of being reopened.
  UniqueFd fd(::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode));
  if (!fd) return base::unexpected(Error{ErrorKind::Io, "the download file could not be created"});
  return fd;
}

}  // namespace tessavorin::updater
