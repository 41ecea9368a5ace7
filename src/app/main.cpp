/*
 * Copies the arguments into strings and returns the program's exit code.
 */
#include <string>
#include <vector>

#include "app/native_app.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  return tessavorin::app::run_native_app(args);
}
