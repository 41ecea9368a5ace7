/*
 * Splits a command line into arguments in one pass and inserts the URL into each finished
 * argument. Because the insertion comes after the split, spaces or quotes in the URL can neither
 * divide an argument nor open a quote.
 */
#include "reminder_agent/open_command.h"

namespace tessavorin::reminder_agent {
namespace {

std::string with_url(std::string argument, std::string_view url) {
  std::string out;
  for (std::size_t at = 0; at < argument.size();) {
    // The scan resumes after the inserted URL, so a "%1" within the URL itself is not replaced
    // again.
    if (argument.compare(at, 2, "%1") == 0) {
      out += url;
      at += 2;
    } else {
      out += argument[at++];
    }
  }
  return out;
}

}  // namespace

std::optional<std::vector<std::string>> open_command_arguments(std::string_view command, std::string_view url) {
  std::vector<std::string> arguments;
  std::string current;
  bool in_argument = false;
  bool quoted = false;
  for (char c : command) {
    if (c == '"') {
      quoted = !quoted;
      // Set by the quote alone, so that a bare pair of quotes yields an empty argument.
      in_argument = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (in_argument) arguments.push_back(with_url(std::move(current), url));
      current.clear();
      in_argument = false;
    } else {
      current += c;
      in_argument = true;
    }
  }
  if (quoted) return std::nullopt;
  if (in_argument) arguments.push_back(with_url(std::move(current), url));
  if (arguments.empty() || arguments.front().empty()) return std::nullopt;
  return arguments;
}

}  // namespace tessavorin::reminder_agent
