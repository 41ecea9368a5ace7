/*
 * Stands in for a registry and a shell shortcut with ordinary files, and answers questions about
 * the running executable and other paths. FileRegistry caches nothing: a call loads the whole JSON
 * file, and a change edits that copy and saves it. DesktopEntries turns a ShellLink into desktop
 * entry text and back, quoting on the way out and undoing string escapes, then quoting, on the way
 * in. Both read through read_small_file, which caps the size at 1 MiB, and write through
 * replace_file.
 */
#include "windows_api/file_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "json/parse.h"
#include "json/utf8.h"

namespace tessavorin::windows_api {
namespace {

constexpr std::string_view kAppIdKey = "X-Tessavorin-AppUserModelID";
constexpr std::string_view kActivatorKey = "X-Tessavorin-ToastActivatorCLSID";
constexpr std::string_view kClassIdPrefix = "clsid:";
constexpr std::size_t kMaxFileBytes = 1 << 20;

// Folds ASCII letters only and leaves other bytes alone, so UTF-8 text stays valid and the result
// does not depend on the locale. FileRegistry stores and looks up keys and value names in this
// form.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The whole file, none when it does not exist; a failure for anything else unreadable.
ApiResult<std::optional<std::string>> read_small_file(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  // A missing path may set error as well, so not_found has to be tested first, or a first run
  // without a file would count as a failure.
  if (status.type() == std::filesystem::file_type::not_found) return std::optional<std::string>();
  if (error || status.type() != std::filesystem::file_type::regular) return api_failure();
  std::ifstream in(path, std::ios::binary);
  if (!in) return api_failure();
  std::string bytes;
  // One byte beyond the limit is requested so that an oversized file shows itself: 1,048,576 bytes
  // pass, 1,048,577 are refused. A shorter file sets the fail bit but not the bad bit, and
  // gcount() gives its real length.
  bytes.resize(kMaxFileBytes + 1);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) return api_failure();
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (bytes.size() > kMaxFileBytes) return api_failure();
  return std::optional<std::string>(std::move(bytes));
}


// The string value's escapes (\s \n \t \r \\) undone; none for a stray backslash.
std::optional<std::string> unescape_value(std::string_view value) {
  std::string out;
  for (std::size_t at = 0; at < value.size(); ++at) {
    if (value[at] != '\\') {
      out += value[at];
      continue;
    }
    if (++at == value.size()) return std::nullopt;
    switch (value[at]) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      default: return std::nullopt;
    }
  }
  return out;
}

// The Exec line as an argument list, exactly as its quoting says; none when it is malformed.
std::optional<std::vector<std::string>> split_exec(std::string_view exec) {
  // Works on text whose string escapes are already undone. Only a space separates arguments, a
  // quoted "" yields an empty argument, and blank input yields an empty list that the caller
  // refuses. Example: "/opt/a b" 50%% gives /opt/a b and 50%.
  std::vector<std::string> arguments;
  std::size_t at = 0;
  while (at < exec.size()) {
    if (exec[at] == ' ') {
      ++at;
      continue;
    }
    std::string argument;
    if (exec[at] == '"') {
      ++at;
      bool closed = false;
      while (at < exec.size()) {
        const char c = exec[at++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\') {
          if (at == exec.size()) return std::nullopt;
          const char escaped = exec[at++];
          if (escaped != '"' && escaped != '`' && escaped != '$' && escaped != '\\') return std::nullopt;
          argument += escaped;
        } else if (c == '%') {
          // A lone % would begin a field code such as %u, which has no place in a literal
          // argument, so only the doubled form is accepted.
          if (at == exec.size() || exec[at] != '%') return std::nullopt;
          ++at;
          argument += '%';
        } else {
          argument += c;
        }
      }
      if (!closed || (at < exec.size() && exec[at] != ' ')) return std::nullopt;
    } else {
      while (at < exec.size() && exec[at] != ' ') {
        const char c = exec[at++];
        if (c == '"' || c == '\\') return std::nullopt;
        if (c == '%') {
          if (at == exec.size() || exec[at] != '%') return std::nullopt;
          ++at;
        }
        argument += c;
      }
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

}  // namespace

std::string quote_exec_argument(std::string_view argument) {
  std::string quoted = "\"";
  // The two loops apply two layers, and a reader must peel them off in reverse. For a$b the first
  // gives "a\$b" and the second "a\\$b"; a single backslash in the argument ends up as four.
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  std::string value;
  for (char c : quoted) {
    if (c == '\\') value += '\\';
    value += c;
  }
  return value;
}

std::optional<std::string> desktop_entry_text(const ShellLink& link) {
  // The file is read line by line, so a line break inside a value would start a new entry. The
  // target, arguments, application id and activator are each refused if they hold one.
  for (const std::string* text : {&link.target, &link.arguments}) {
    if (text->find_first_of("\n\r") != std::string::npos) return std::nullopt;
  }
  std::string exec = quote_exec_argument(link.target);
  // The arguments string is written as one quoted argument, spaces included, so
  // parse_desktop_entry gets the same string back: --a --b is stored as "--a --b".
  if (!link.arguments.empty()) exec += " " + quote_exec_argument(link.arguments);
  std::string text = "[Desktop Entry]\nType=Application\nName=Tessavorin\nComment=Calendar and planner\nExec=" + exec +
                     "\nTerminal=false\nCategories=Office;Calendar;\nStartupWMClass=com.tessavorin.app\n";
  if (link.application_id) {
    if (link.application_id->find_first_of("\n\r") != std::string::npos) return std::nullopt;
    text += std::string(kAppIdKey) + "=" + *link.application_id + "\n";
  }
  if (link.toast_activator.kind != ToastActivator::Kind::Absent) {
    if (link.toast_activator.value.find_first_of("\n\r") != std::string::npos) return std::nullopt;
    text += std::string(kActivatorKey) + "=" +
            (link.toast_activator.kind == ToastActivator::Kind::ClassId ? std::string(kClassIdPrefix) : "") +
            link.toast_activator.value + "\n";
  }
  return text;
}

std::optional<ShellLink> parse_desktop_entry(std::string_view text) {
  std::istringstream lines{std::string(text)};
  std::string line;
  bool in_entry = false;
  bool seen_entry = false;
  std::optional<std::string> exec;
  ShellLink link;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      in_entry = line == "[Desktop Entry]";
      seen_entry = seen_entry || in_entry;
      continue;
    }
    // seen_entry turns true only at [Desktop Entry], so a key under a different group placed
    // earlier is refused too. After that, keys of other groups are skipped.
    if (!seen_entry) return std::nullopt;  // a key before the first group
    if (!in_entry) continue;
    const auto equals = line.find('=');
    if (equals == std::string::npos) return std::nullopt;
    std::string_view key(line.data(), equals);
    while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
    std::string_view value(line);
    value.remove_prefix(equals + 1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    if (key == "Exec") {
      exec = std::string(value);
    } else if (key == kAppIdKey) {
      link.application_id = unescape_value(value);
      if (!link.application_id) return std::nullopt;
    } else if (key == kActivatorKey) {
      auto activator = unescape_value(value);
      if (!activator) return std::nullopt;
      if (activator->starts_with(kClassIdPrefix)) {
        link.toast_activator = {ToastActivator::Kind::ClassId, activator->substr(kClassIdPrefix.size())};
      } else {
        link.toast_activator = {ToastActivator::Kind::Other, *activator};
      }
    }
  }
  if (!exec) return std::nullopt;
  // String escapes come off before the quoting, the reverse of how quote_exec_argument put them
  // on. In the other order "a\\$b" would first become a\$b, whose \$ is not a valid string escape.
  const auto unescaped = unescape_value(*exec);
  if (!unescaped) return std::nullopt;
  const auto arguments = split_exec(*unescaped);
  if (!arguments || arguments->empty()) return std::nullopt;
  link.target = (*arguments)[0];
  for (std::size_t index = 1; index < arguments->size(); ++index) {
    if (index > 1) link.arguments += ' ';
    link.arguments += (*arguments)[index];
  }
  return link;
}

bool replace_file(const std::filesystem::path& path, std::string_view bytes) {
  // The temporary file sits in the same folder because rename() replaces a file atomically only
  // within one filesystem. If a step up to the rename fails, the old file stays as it was.
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  if (error) return false;
  std::string temporary = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  bool written = fchmod(fd, 0600) == 0;
  // write() may take only part of the bytes, so done moves by what was taken. An interrupted call
  // is repeated, and a count of zero ends the loop as a failure instead of spinning.
  for (std::size_t done = 0; written && done < bytes.size();) {
    const ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (count < 0 && errno == EINTR) continue;
    written = count > 0;
    if (written) done += static_cast<std::size_t>(count);
  }
  // The data must reach the disk before the rename; otherwise a crash could leave the final name
  // on an empty or partial file.
  written = written && fsync(fd) == 0;
  written = (::close(fd) == 0) && written;
  if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  // The rename itself is made durable with the folder.
  const int folder = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    (void)fsync(folder);
    ::close(folder);
  }
  return true;
}

// Keys as {"<key lower-cased>": {"name": key, "values": {"<name lower-cased>": {"name", "type", "data"}}}}.
class FileIdentityPlatform::FileRegistry final : public Registry {
 public:
  explicit FileRegistry(std::filesystem::path file) : file_(std::move(file)) {}

  // A missing file, key or value name is a successful empty result, while an unreadable file, a
  // type other than REG_SZ or data that is not a string is a failure, so the caller can tell
  // absent from unreadable.
  ApiResult<std::optional<std::string>> read_string(std::string_view key, std::string_view name) override {
    auto keys = load();
    if (!keys) return api_failure();
    const auto found_key = keys->find(lower(key));
    if (found_key == keys->end()) return std::optional<std::string>();
    const auto& values = (*found_key)["values"];
    if (!values.is_object()) return api_failure();
    const auto found = values.find(lower(name));
    if (found == values.end()) return std::optional<std::string>();
    const auto type = found->find("type");
    const auto data = found->find("data");
    if (type == found->end() || *type != "REG_SZ" || data == found->end() || !data->is_string()) return api_failure();
    const auto& text = data->get_ref<const std::string&>();
    if ((json::utf16_units(text) + 1) * 2 > kRegistryReadBytes) return api_failure();
    return std::optional<std::string>(text);
  }

  ApiResult<void> write_string(std::string_view key, std::string_view name, std::string_view value) override {
    if (!json::is_utf8(key) || !json::is_utf8(name) || !json::is_utf8(value)) return api_failure();
    auto keys = load();
    if (!keys) return api_failure();
    // Creating a key creates the keys above it.
    for (std::size_t at = key.find('\\'); ; at = key.find('\\', at + 1)) {
      // For Software\A\B this visits Software, Software\A and then the full key, where no
      // backslash is left and the loop ends. An existing entry keeps its values and the letter
      // case it was first written with.
      const std::string_view above = at == std::string_view::npos ? key : key.substr(0, at);
      auto& entry = (*keys)[lower(above)];
      if (!entry.is_object()) entry = {{"name", std::string(above)}, {"values", nlohmann::json::object()}};
      if (at == std::string_view::npos) break;
    }
    (*keys)[lower(key)]["values"][lower(name)] = {{"name", std::string(name)}, {"type", "REG_SZ"}, {"data", std::string(value)}};
    return save(*keys);
  }

  ApiResult<void> delete_tree(std::string_view key) override {
    auto keys = load();
    if (!keys) return api_failure();
    const std::string root = lower(key);
    // The trailing backslash limits the match to real children: deleting Software\App also removes
    // Software\App\Sub but leaves Software\Apple.
    const std::string below = root + "\\";
    bool changed = false;
    for (auto it = keys->begin(); it != keys->end();) {
      if (it.key() == root || it.key().starts_with(below)) {
        it = keys->erase(it);
        changed = true;
      } else {
        ++it;
      }
    }
    if (!changed) return {};
    return save(*keys);
  }

 private:
  ApiResult<nlohmann::json> load() {
    auto bytes = read_small_file(file_);
    if (!bytes) return api_failure();
    if (!*bytes) return nlohmann::json::object();
    auto value = json::parse_json(**bytes, 8);
    if (!value || !value->is_object()) return api_failure();
    return std::move(*value);
  }

  ApiResult<void> save(const nlohmann::json& keys) {
    if (!replace_file(file_, keys.dump(2) + "\n")) return api_failure();
    return {};
  }

  std::filesystem::path file_;
};

class FileIdentityPlatform::DesktopEntries final : public ShellLinks {
 public:
  explicit DesktopEntries(std::filesystem::path folder) : folder_(std::move(folder)) {}

  ApiResult<std::filesystem::path> shortcut_path() override { return folder_ / kDesktopEntryName; }

  PathKind query(const std::filesystem::path& path) override {
    struct stat status {};
    // stat() follows symbolic links, so a dangling one counts as Missing. Other errors, such as
    // denied permission, give Unreadable so that they are not taken for absence.
    if (::stat(path.c_str(), &status) != 0) return errno == ENOENT || errno == ENOTDIR ? PathKind::Missing : PathKind::Unreadable;
    return S_ISDIR(status.st_mode) ? PathKind::Directory : PathKind::File;
  }

  ApiResult<ShellLink> load(const std::filesystem::path& path) override {
    auto bytes = read_small_file(path);
    if (!bytes || !*bytes || !json::is_utf8(**bytes)) return api_failure();
    auto link = parse_desktop_entry(**bytes);
    if (!link) return api_failure();
    return std::move(*link);
  }

  ApiResult<void> save(const std::filesystem::path& path, const ShellLink& link) override {
    const auto text = desktop_entry_text(link);
    if (!text || !replace_file(path, *text)) return api_failure();
    return {};
  }

  ApiResult<void> remove(const std::filesystem::path& path) override {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return api_failure();
    return {};
  }

 private:
  std::filesystem::path folder_;
};

FileIdentityPlatform::FileIdentityPlatform(std::filesystem::path folder, std::filesystem::path applications,
                                           std::optional<std::string> executable)
    : registry_(std::make_unique<FileRegistry>(folder / kRegistryFileName)),
      links_(std::make_unique<DesktopEntries>(std::move(applications))),
      executable_(std::move(executable)) {}

// Defined here because unique_ptr needs the complete FileRegistry and DesktopEntries to destroy
// them, and the header only declares them.
FileIdentityPlatform::~FileIdentityPlatform() = default;

Registry& FileIdentityPlatform::registry() { return *registry_; }
ShellLinks& FileIdentityPlatform::links() { return *links_; }

ApiResult<std::string> FileIdentityPlatform::executable_path() {
  if (executable_) return *executable_;
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return api_failure();
  return path.string();
}

FileProbe FileIdentityPlatform::probe_file(std::string_view path) {
  struct stat status {};
  if (::stat(std::string(path).c_str(), &status) == 0) return FileProbe::Exists;
  // Only these two errors show that the path is absent; others, such as a folder that may not be
  // searched, leave the question open.
  return errno == ENOENT || errno == ENOTDIR ? FileProbe::NoSuchFile : FileProbe::Unknown;
}

}  // namespace tessavorin::windows_api
