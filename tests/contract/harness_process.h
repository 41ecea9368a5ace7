// Runs the command harness as a child process with a data directory of its own and talks to
// it line by line.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessavorin::contract {

// Which session bus the harness's session vault reaches: by default none, so that no test
// touches the keyring of the user who runs it; the keyring tests hand on their own bus.
enum class SessionBus { None, Inherited };

class HarnessProcess {
 public:
  // `now` fixes the commands' clock (Unix seconds); by default they read the real one.
  // `extra` is appended to the harness's arguments (e.g. "--executable", PATH).
  explicit HarnessProcess(std::string data_dir = {}, std::optional<long long> now = std::nullopt,
                          SessionBus bus = SessionBus::None, std::vector<std::string> extra = {}) {
    if (data_dir.empty()) {
      char pattern[] = "/tmp/tessavorin-contract-XXXXXX";
      data_dir_ = ::mkdtemp(pattern);
      owns_dir_ = true;
    } else {
      data_dir_ = std::move(data_dir);
    }
    std::vector<std::string> arguments{TESSAVORIN_COMMAND_HARNESS, "--data-dir", data_dir_};
    if (now) {
      arguments.push_back("--now");
      arguments.push_back(std::to_string(*now));
    }
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int to_child[2], from_child[2];
    // Close-on-exec, so that a later harness does not hold this one's input open.
    if (::pipe2(to_child, O_CLOEXEC) != 0 || ::pipe2(from_child, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(to_child[0], STDIN_FILENO);
      ::dup2(from_child[1], STDOUT_FILENO);
      ::close(to_child[1]);
      ::close(from_child[0]);
      if (bus == SessionBus::None) ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tessavorin-no-bus", 1);
      ::execv(TESSAVORIN_COMMAND_HARNESS, argv.data());
      ::_exit(127);
    }
    ::close(to_child[0]);
    ::close(from_child[1]);
    in_ = ::fdopen(to_child[1], "w");
    out_ = ::fdopen(from_child[0], "r");
  }

  ~HarnessProcess() {
    if (in_) std::fclose(in_);
    if (out_) std::fclose(out_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    if (owns_dir_) {
      std::error_code ignored;
      std::filesystem::remove_all(data_dir_, ignored);
    }
  }

  HarnessProcess(const HarnessProcess&) = delete;
  HarnessProcess& operator=(const HarnessProcess&) = delete;

  // Sends one line; returns every line written up to and including the answer ("ok"/"err").
  std::vector<std::string> exchange(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), in_);
    std::fputc('\n', in_);
    std::fflush(in_);
    std::vector<std::string> lines;
    while (true) {
      std::string read = read_line();
      lines.push_back(read);
      if (read.rfind("{\"ok\":", 0) == 0 || read.rfind("{\"err\":", 0) == 0) return lines;
    }
  }

  // The answer line of one call.
  std::string call(const std::string& line) { return exchange(line).back(); }

  const std::string& data_dir() const { return data_dir_; }

 private:
  std::string read_line() {
    std::string line;
    int c;
    while ((c = std::fgetc(out_)) != EOF && c != '\n') line += static_cast<char>(c);
    if (c == EOF && line.empty()) throw std::runtime_error("the harness ended");
    return line;
  }

  std::string data_dir_;
  bool owns_dir_ = false;
  pid_t pid_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
};

}  // namespace tessavorin::contract
