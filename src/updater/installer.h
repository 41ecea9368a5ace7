// The installer of a release: downloaded into a private directory, checked against the
// configured minisign public key, and started only after a second check of the same file.
// Nothing downloaded is ever made executable or started before its signature verifies.
//
// Blocking (network, disk); the functions are thread-safe, a DownloadedInstaller is not.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"
#include "updater/error.h"
#include "updater/http_client.h"
#include "updater/manifest.h"
#include "updater/private_directory.h"

namespace tessavorin::updater {

// Largest installer downloaded.
inline constexpr std::uint64_t kMaxInstallerBytes = 1024ull * 1024 * 1024;
inline constexpr std::string_view kUpdateDirectoryPrefix = "tessavorin-update-";
inline constexpr std::string_view kInstallerFileName = "installer";

// A verified installer on disk; its directory goes with it unless it was launched.
class DownloadedInstaller {
 public:
  DownloadedInstaller(PrivateDirectory directory, std::string signature_text)
      : directory_(std::move(directory)), signature_text_(std::move(signature_text)) {}

  std::string path() const { return directory_.path() + "/" + std::string(kInstallerFileName); }
  const std::string& directory() const { return directory_.path(); }

 private:
  friend base::Expected<void, Error> launch_installer(DownloadedInstaller& installer,
                                                      std::string_view public_key_base64,
                                                      const std::vector<std::string>& arguments);
  PrivateDirectory directory_;
  std::string signature_text_;
};

// Checks the whole content of the open file `fd` against the signature file text and the
// Base64 of the public-key file.
base::Expected<void, Error> verify_installer(int fd, std::string_view public_key_base64,
                                             std::string_view signature_text);

// Downloads `release.url` and verifies it against `release.signature`.
base::Expected<DownloadedInstaller, Error> download_installer(const Release& release,
                                                              std::string_view public_key_base64,
                                                              std::chrono::milliseconds timeout,
                                                              const Transport& transport,
                                                              const DownloadObserver& observer);

// Verifies the installer again, makes it executable and starts it with `arguments` in a
// session of its own, its directory as working directory. Once started, the installer's
// directory stays on disk for it.
base::Expected<void, Error> launch_installer(DownloadedInstaller& installer, std::string_view public_key_base64,
                                             const std::vector<std::string>& arguments);

}  // namespace tessavorin::updater
