/*
 * Turns manifest text into a Manifest, and a Manifest into the Release for one platform.
 * read_manifest checks size, shape and version but keeps `platforms` as raw JSON; release_for then
 * examines just the requested entry, so a malformed entry for another platform does no harm. Both
 * read their text members through optional_text.
 */
#include "updater/manifest.h"

#include "json/parse.h"
#include "json/read.h"
#include "updater/base64.h"
#include "updater/https_url.h"

namespace tessavorin::updater {

namespace {

base::Unexpected<Error> bad(std::string message) {
  return base::unexpected(Error{ErrorKind::BadManifest, std::move(message)});
}

// The text member `name`: absent reads as nullopt, any other kind as an error.
base::Expected<std::optional<std::string>, Error> optional_text(const nlohmann::json& object, std::string_view name) {
  const nlohmann::json* member = json::find_member(object, name);
  // A JSON null counts as absent, so "notes": null reads like a manifest without notes.
  if (member == nullptr || member->is_null()) return std::optional<std::string>();
  const std::string* text = json::read_text(*member);
  if (text == nullptr) return bad("the manifest member \"" + std::string(name) + "\" is not a text");
  return std::optional<std::string>(*text);
}

}  // namespace

base::Expected<Manifest, Error> read_manifest(std::string_view text) {
  // Checked before parsing, so an oversized text costs no parse; exactly 1048576 bytes still pass.
  if (text.size() > kMaxManifestBytes) return base::unexpected(Error{ErrorKind::TooLarge, "the manifest is too large"});
  auto parsed = json::parse_json(text, kMaxManifestDepth);
  if (!parsed || !parsed->is_object()) return bad("the manifest is not a JSON object");
  const nlohmann::json& root = *parsed;

  auto version_text = optional_text(root, "version");
  // Two layers are unwrapped in turn: "version": 3 fails here as not a text, while a missing
  // version gives an empty optional and fails on the next line.
  if (!version_text) return base::unexpected(version_text.error());
  if (!*version_text) return bad("the manifest has no version");
  auto version = parse_version(**version_text);
  if (!version) return bad("the manifest's version is not a semantic version");

  auto notes = optional_text(root, "notes");
  if (!notes) return base::unexpected(notes.error());
  auto pub_date = optional_text(root, "pub_date");
  if (!pub_date) return base::unexpected(pub_date.error());

  const nlohmann::json* platforms = json::find_member(root, "platforms");
  if (platforms == nullptr || !platforms->is_object()) return bad("the manifest has no platforms");
  // `platforms` points into `parsed`, which ends with this function, so the object is copied into
  // the Manifest.
  return Manifest{std::move(*version), notes->value_or(""), std::move(*pub_date), *platforms};
}

base::Expected<Release, Error> release_for(const Manifest& manifest, std::string_view platform_key) {
  const nlohmann::json* entry = json::find_member(manifest.platforms, platform_key);
  if (entry == nullptr || !entry->is_object()) {
    return bad("the manifest has no entry for " + std::string(platform_key));
  }

  auto url = optional_text(*entry, "url");
  if (!url) return base::unexpected(url.error());
  if (!*url || (*url)->empty()) return bad("the manifest entry has no url");
  if (!is_https_url(**url)) {
    return base::unexpected(Error{ErrorKind::InsecureUrl, "the manifest entry's url is not an https address"});
  }
  auto signature = optional_text(*entry, "signature");
  if (!signature) return base::unexpected(signature.error());
  if (!*signature || (*signature)->empty()) return bad("the manifest entry has no signature");
  // Limits the encoded text, before any decoding work is done.
  if ((*signature)->size() > kMaxSignatureBase64Bytes) return bad("the manifest entry's signature is too long");
  // Undoes only the outer Base64. Whether the result is a well-formed minisign signature shows
  // later, when download_installer parses it.
  auto signature_text = decode_base64(**signature);
  if (!signature_text) return bad("the manifest entry's signature is not Base64");

  return Release{manifest.version, manifest.notes, manifest.pub_date, std::move(**url), std::move(*signature_text)};
}

}  // namespace tessavorin::updater
