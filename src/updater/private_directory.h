// A directory only this user can enter (0700), made fresh under the system's temporary
// directory and removed with everything in it when its owner goes, unless kept.
// Not synchronized; move it between threads, do not share it.
#pragma once

#include <string>
#include <string_view>

#include "base/expected.h"
#include "updater/error.h"

namespace tessavorin::updater {

// An open file descriptor, closed when its owner goes.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd();
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_ = -1;
};

class PrivateDirectory {
 public:
  // Makes "<temporary directory>/<prefix>XXXXXX" with mode 0700.
  static base::Expected<PrivateDirectory, Error> create(std::string_view prefix);

  PrivateDirectory(PrivateDirectory&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  PrivateDirectory& operator=(PrivateDirectory&& other) noexcept;
  PrivateDirectory(const PrivateDirectory&) = delete;
  PrivateDirectory& operator=(const PrivateDirectory&) = delete;
  ~PrivateDirectory();

  const std::string& path() const { return path_; }
  // Creates the new file `name` in the directory (mode 0600, never following a link) for
  // writing and reading.
  base::Expected<UniqueFd, Error> create_file(std::string_view name) const;
  // Leaves the directory on disk when this object goes (a program started from it still
  // needs it).
  void keep() { path_.clear(); }

 private:
  explicit PrivateDirectory(std::string path) : path_(std::move(path)) {}
  void remove();

  std::string path_;
};

}  // namespace tessavorin::updater
