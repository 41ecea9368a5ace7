/*
 * Turns command-line arguments into a checked service configuration or a single error text. An
 * optional command word comes first, then the options are read in one pass, and rules that involve
 * several options are tested only afterwards, so option order does not matter. Commands other than
 * serve return at that point. For serve, the listeners are settled first, because the certificate
 * files and the default public address depend on them, and the public address is then split into
 * origin and path.
 */
#include "sync_service/service_config.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "sync_service/cors.h"

namespace tessavorin::sync_service {
namespace {

using ConfigResult = base::Expected<ServiceConfig, std::string>;

std::optional<ListenerConfig> read_listener(const std::string& text) {
  // Splits at the last colon because an IPv6 address contains colons itself: "[::1]:443" gives
  // "[::1]" and "443".
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return std::nullopt;
  std::string address = text.substr(0, colon);
  // Brackets belong to the written form only; the listener keeps the bare "::1", and listener_url
  // puts them back.
  if (address.size() > 2 && address.front() == '[' && address.back() == ']') address = address.substr(1, address.size() - 2);
  unsigned port = 0;
  const std::string digits = text.substr(colon + 1);
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  // The end test refuses trailing characters such as "80x", and the range test keeps the cast to
  // 16 bits from changing the number. Port 0 is accepted.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || port > 65535) return std::nullopt;
  ListenerConfig listener;
  listener.address = address;
  listener.port = static_cast<std::uint16_t>(port);
  return listener;
}

bool is_loopback_address(const std::string& address) {
  return address == "localhost" || address == "::1" || address.starts_with("127.");
}

// Reads the file as raw bytes. A file that cannot be opened gives nullopt, while an empty one
// gives an empty text.
std::optional<std::string> read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string listener_url(const char* scheme, const ListenerConfig& listener) {
  // A colon in the bare address marks IPv6, which needs brackets so that the port can be told
  // apart.
  const bool v6 = listener.address.find(':') != std::string::npos;
  return std::string(scheme) + "://" + (v6 ? "[" + listener.address + "]" : listener.address) + ":" +
         std::to_string(listener.port);
}

}  // namespace

// Splits an http or https address into a lower-cased origin and a path whose case is kept. After
// the scheme, "Host/App/" gives the host "host" and the path "/App"; "Host" and "Host/" both give
// an empty path.
std::optional<std::pair<std::string, std::string>> split_public_base(const std::string& url) {
  std::string_view rest = url;
  std::string scheme;
  // Eight characters are the length of the longer scheme prefix; a shorter text is simply taken
  // whole.
  std::string head = url.substr(0, 8);
  std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
  if (head.starts_with("https://")) {
    scheme = "https://";
  } else if (head.starts_with("http://")) {
    scheme = "http://";
  } else {
    return std::nullopt;
  }
  rest.remove_prefix(scheme.size());
  // Refuses queries, fragments, user information, backslashes, percent escapes and spaces, so the
  // remainder can be split at the first slash alone.
  if (rest.find_first_of("?#@\\% ") != std::string_view::npos) return std::nullopt;
  const auto slash = rest.find('/');
  // Without a slash the position is npos, and the whole remainder becomes the authority.
  const std::string_view authority = rest.substr(0, slash);
  std::string path(slash == std::string_view::npos ? std::string_view() : rest.substr(slash));
  if (authority.empty()) return std::nullopt;
  if (!path.empty() && path.back() == '/') path.pop_back();
  if (path.find("//") != std::string::npos) return std::nullopt;
  std::string origin = scheme + std::string(authority);
  // Scheme and host do not depend on case, so one spelling is kept; the path does and is left
  // alone.
  std::transform(origin.begin(), origin.end(), origin.begin(), [](unsigned char c) { return std::tolower(c); });
  return std::pair{origin, path};
}

ConfigResult read_service_config(const std::vector<std::string>& arguments) {
  ServiceConfig config;
  config.database = "tessavorin-sync.sqlite3";
  std::size_t at = 0;
  // The command word is optional and counts only in first place; a bare word later on is refused
  // as an unknown option.
  if (!arguments.empty() && !arguments[0].starts_with("--")) {
    if (arguments[0] == "serve") {
      config.command = ServiceConfig::Command::Serve;
    } else if (arguments[0] == "invite") {
      config.command = ServiceConfig::Command::Invite;
    } else if (arguments[0] == "migrate") {
      config.command = ServiceConfig::Command::Migrate;
    } else {
      return base::unexpected("unknown command: " + arguments[0]);
    }
    at = 1;
  }
  std::optional<std::string> certificate_file;
  std::optional<std::string> key_file;
  std::optional<std::string> public_base;
  for (; at < arguments.size(); ++at) {
    const std::string& option = arguments[at];
    const auto value = [&]() -> std::optional<std::string> {
      if (at + 1 >= arguments.size()) return std::nullopt;
      // Moves the shared index onto the value, so the loop's own increment then steps past it. The
      // next argument is taken whatever it looks like, even if it starts with "--".
      return arguments[++at];
    };
    if (option == "--development") {
      config.development = true;
    } else if (option == "--no-rate-limits") {
      config.rate_limits = false;
    } else if (option == "--fast-password-hashing") {
      config.fast_password_hashing = true;
    } else if (option == "--quiet") {
      config.log_requests = false;
    } else if (option == "--database" || option == "--http" || option == "--https" || option == "--certificate" ||
               option == "--key" || option == "--public-base" || option == "--web-origin") {
      auto text = value();
      // The value is fetched once for the whole group, so every option listed in the condition
      // needs a branch below; one without would land in the last branch as a web origin.
      if (!text) return base::unexpected(option + " needs a value");
      if (option == "--database") {
        if (text->starts_with("sqlite:")) {
          config.engine = Engine::Sqlite;
          // Drops the 7 characters of "sqlite:"; the PostgreSQL prefix below has 11.
          config.database = text->substr(7);
        } else if (text->starts_with("postgresql:")) {
          config.engine = Engine::Postgres;
          config.database = text->substr(11);
        } else {
          return base::unexpected("--database takes sqlite:PATH or postgresql:CONNINFO");
        }
      } else if (option == "--http" || option == "--https") {
        auto listener = read_listener(*text);
        if (!listener) return base::unexpected(option + " takes ADDRESS:PORT");
        (option == "--http" ? config.http : config.https) = *listener;
      } else if (option == "--certificate") {
        certificate_file = *text;
      } else if (option == "--key") {
        key_file = *text;
      } else if (option == "--public-base") {
        public_base = *text;
      } else {
        // Web origins add up when the option is repeated; for the other options with a value, the
        // last one wins.
        config.web_origins.push_back(*text);
      }
    } else {
      return base::unexpected("unknown option: " + option);
    }
  }
  // Tested after the loop, so --development may stand before or after the options that need it,
  // and tested for all commands.
  if (!config.rate_limits && !config.development) return base::unexpected("--no-rate-limits needs --development");
  if (config.fast_password_hashing && !config.development) {
    return base::unexpected("--fast-password-hashing needs --development");
  }
  // Invite and migrate need no listener, so certificate files are not read and the public address
  // is not checked for them.
  if (config.command != ServiceConfig::Command::Serve) return config;

  // The default applies only when neither listener is given; from here on at least one exists,
  // which the dereference for the default public address relies on.
  if (!config.http && !config.https) config.http = read_listener("127.0.0.1:4317");
  if (config.http && !is_loopback_address(config.http->address)) {
    return base::unexpected("plain HTTP listens on loopback addresses only");
  }
  if (config.https) {
    if (!certificate_file || !key_file) return base::unexpected("--https needs --certificate and --key");
    // Files are read here, so a wrong path ends the start with a message instead of showing up at
    // the first connection.
    auto certificate = read_file(*certificate_file);
    if (!certificate) return base::unexpected("cannot read " + *certificate_file);
    auto key = read_file(*key_file);
    if (!key) return base::unexpected("cannot read " + *key_file);
    config.https->certificate_pem = std::move(*certificate);
    config.https->key_pem = std::move(*key);
  }
  // Prefers the HTTPS listener when both are set.
  if (!public_base) public_base = config.https ? listener_url("https", *config.https) : listener_url("http", *config.http);
  auto parts = split_public_base(*public_base);
  if (!parts) return base::unexpected("--public-base must be an http(s) address without query or fragment");
  // Rebuilt from the parts, so the stored address has the normalized origin and agrees with the
  // base path.
  config.public_base = parts->first + parts->second;
  config.base_path = parts->second;
  for (const auto& origin : config.web_origins) {
    if (!origin.starts_with("https://") && !(config.development && is_loopback_origin(origin)) &&
        !origin.starts_with("http://")) {
      return base::unexpected("not a web origin: " + origin);
    }
  }
  return config;
}

}  // namespace tessavorin::sync_service
