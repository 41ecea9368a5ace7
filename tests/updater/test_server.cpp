#include "test_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

extern char** environ;

namespace tessavorin::updater::test_support {

namespace {

constexpr int kStartTimeoutMs = 10'000;
constexpr const char* kServerScript = TESSAVORIN_SOURCE_DIR "/tests/updater/https_server.mjs";

}  // namespace

std::string make_temporary_folder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tessavorin-updater-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

TestServer::TestServer() {
  folder_ = make_temporary_folder();
  if (folder_.empty()) {
    failure_ = "no temporary folder";
    return;
  }
  cert_ = folder_ + "/cert.pem";
  const std::string key = folder_ + "/key.pem";
  root_ = folder_ + "/root";
  std::filesystem::create_directory(root_);
  const std::string openssl =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj /CN=127.0.0.1"
      " -addext subjectAltName=IP:127.0.0.1 -keyout '" + key + "' -out '" + cert_ + "' >/dev/null 2>&1";
  if (std::system(openssl.c_str()) != 0) {
    failure_ = "openssl could not make a certificate";
    return;
  }

  int in[2];
  int out[2];
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
    failure_ = "no pipes";
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  std::vector<std::string> args{"node", kServerScript, cert_, key, root_};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int spawned = posix_spawnp(&pid_, "node", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  stdin_fd_ = in[1];
  if (spawned != 0) {
    pid_ = -1;
    ::close(out[0]);
    failure_ = "node could not be started";
    return;
  }

  std::string line;
  pollfd ready{out[0], POLLIN, 0};
  while (line.find('\n') == std::string::npos && ::poll(&ready, 1, kStartTimeoutMs) > 0) {
    char buffer[64];
    const ssize_t got = ::read(out[0], buffer, sizeof buffer);
    if (got <= 0) break;
    line.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(out[0]);
  port_ = std::atoi(line.c_str());
  if (port_ <= 0) failure_ = "the server did not start";
}

TestServer::~TestServer() {
  if (stdin_fd_ >= 0) ::close(stdin_fd_);
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  if (!folder_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
}

std::string TestServer::url(std::string_view path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void TestServer::put(std::string_view name, std::string_view content) const {
  std::ofstream file(root_ + "/" + std::string(name), std::ios::binary);
  file.write(content.data(), static_cast<std::streamsize>(content.size()));
}

}  // namespace tessavorin::updater::test_support
