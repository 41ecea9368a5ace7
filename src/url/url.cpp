/*
 * Assembles the composite strings of a Url from its stored parts; href and origin both take the
 * port through host().
 */
#include "url/url.h"

namespace tessavorin::url {

std::string Url::href() const {
  std::string out = scheme_ + "://";
  if (!username_.empty() || !password_.empty()) {
    out += username_;
    // A password without a user name still gets its colon, as in ":pw@".
    if (!password_.empty()) out += ":" + password_;
    out += "@";
  }
  out += host();
  out += pathname_;
  // Tests presence, not emptiness, so a bare "?" survives here though search() drops it.
  if (query_) out += "?" + *query_;
  if (fragment_) out += "#" + *fragment_;
  return out;
}

std::string Url::host() const { return port_ ? hostname_ + ":" + port() : hostname_; }

std::string Url::port() const { return port_ ? std::to_string(*port_) : std::string(); }

std::string Url::search() const { return query_ && !query_->empty() ? "?" + *query_ : std::string(); }

std::string Url::hash() const { return fragment_ && !fragment_->empty() ? "#" + *fragment_ : std::string(); }

std::string Url::origin() const { return scheme_ + "://" + host(); }

}  // namespace tessavorin::url
