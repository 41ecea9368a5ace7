// A loopback HTTPS server (tests/updater/https_server.mjs under Node) with a self-signed
// certificate made for it by openssl, serving files from a folder of the test's own.
// Each instance owns one child process and one temporary folder, both gone with it.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace tessavorin::updater::test_support {

class TestServer {
 public:
  TestServer();
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  // Empty when the server came up; otherwise why not.
  const std::string& failure() const { return failure_; }
  // "https://127.0.0.1:<port>" followed by `path`.
  std::string url(std::string_view path) const;
  // The certificate to trust for this server.
  const std::string& ca_file() const { return cert_; }
  // Writes ROOT/name for /files/name and the other file routes.
  void put(std::string_view name, std::string_view content) const;

 private:
  std::string folder_;
  std::string cert_;
  std::string root_;
  std::string failure_;
  int port_ = 0;
  pid_t pid_ = -1;
  int stdin_fd_ = -1;
};

// A fresh folder under the system's temporary directory, removed by the caller.
std::string make_temporary_folder();

}  // namespace tessavorin::updater::test_support
