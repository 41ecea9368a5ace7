// The built program run with one option in a home folder of the test's own: HOME and
// XDG_DATA_HOME point into a fresh temporary folder, so that what the program registers or
// writes there touches nothing of the user who runs the tests. Needs TESSAVORIN_PROGRAM.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tessavorin::contract {

// A new folder from `pattern` (ending in "XXXXXX"), made the process's HOME, its data home
// being "data" inside it.
inline std::filesystem::path make_program_home(std::string pattern) {
  const std::filesystem::path home = ::mkdtemp(pattern.data());
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  return home;
}

// The program's exit status when run with `option`, or -1 when it did not exit.
inline int run_program(const char* option) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execl(TESSAVORIN_PROGRAM, TESSAVORIN_PROGRAM, option, nullptr);
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tessavorin::contract
