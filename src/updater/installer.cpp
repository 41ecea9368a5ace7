/*
 * Takes a release's installer from its address to a running process, with the signature checked
 * once after the download and again just before the start. download_installer parses key and
 * signature, streams the bytes into a fresh private directory and returns an object that owns that
 * directory. launch_installer opens the file anew by its path, passes it through verify_installer,
 * sets its mode and hands the path to spawn. The signature text stored in the DownloadedInstaller
 * links the two halves, so the second check starts again from the texts.
 */
#include "updater/installer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>


#include "updater/https_url.h"
#include "updater/minisign.h"

extern char** environ;

namespace tessavorin::updater {

namespace {

constexpr mode_t kExecutableMode = 0700;

// Several minisign errors share the kind BadSignature and differ only in their message, so a
// caller that branches on the kind can't tell a foreign key from a failed check. ReadFailed leaves
// the switch and gets the Io answer below it.
Error signature_error(minisign::MinisignError error) {
  using minisign::MinisignError;
  switch (error) {
    case MinisignError::MalformedKey:
      return {ErrorKind::BadPublicKey, "the configured public key cannot be read"};
    case MinisignError::MalformedSignature:
      return {ErrorKind::BadSignature, "the signature cannot be read"};
    case MinisignError::UnsupportedAlgorithm:
      return {ErrorKind::BadSignature, "the signature algorithm is not supported"};
    case MinisignError::KeyIdMismatch:
      return {ErrorKind::BadSignature, "the installer was signed with another key"};
    case MinisignError::InvalidSignature:
      return {ErrorKind::BadSignature, "the installer's signature does not verify"};
    case MinisignError::InvalidGlobalSignature:
      return {ErrorKind::BadSignature, "the signature's trusted comment does not verify"};
    case MinisignError::FileTooLarge:
      return {ErrorKind::TooLarge, "the installer is too large for its signature algorithm"};
    case MinisignError::ReadFailed:
      break;
  }
  return {ErrorKind::Io, "the installer could not be read"};
}

// The initialiser of `ready` fills `value` and records whether that worked. The destructor depends
// on it, because POSIX leaves destroying an uninitialised attributes object undefined.
struct SpawnAttributes {
  posix_spawnattr_t value;
  bool ready = posix_spawnattr_init(&value) == 0;
  ~SpawnAttributes() {
    if (ready) posix_spawnattr_destroy(&value);
  }
};

struct SpawnFileActions {
  posix_spawn_file_actions_t value;
  bool ready = posix_spawn_file_actions_init(&value) == 0;
  ~SpawnFileActions() {
    if (ready) posix_spawn_file_actions_destroy(&value);
  }
};

// Success means only that the process was created; how the installer ends is not observed here.
base::Expected<void, Error> spawn(const std::string& program, const std::string& directory,
                                  const std::vector<std::string>& arguments) {
  SpawnAttributes attributes;
  SpawnFileActions actions;
  // The chain stops at the first failure, so neither setter touches an object whose init failed.
  // The directory change is an action of the child, which leaves the updater's own working
  // directory alone.
  if (!attributes.ready || !actions.ready || posix_spawnattr_setflags(&attributes.value, POSIX_SPAWN_SETSID) != 0 ||
      posix_spawn_file_actions_addchdir_np(&actions.value, directory.c_str()) != 0) {
    return base::unexpected(Error{ErrorKind::Launch, "the installer could not be prepared"});
  }
  std::vector<std::string> argv_text{program};
  argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // `argv` points into the strings of `argv_text`, so that vector must be complete by now and stay
  // unchanged until posix_spawn returns. With arguments {"--quiet"} the array is the program path,
  // "--quiet" and the closing null.
  for (std::string& argument : argv_text) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions.value, &attributes.value, argv.data(), environ) != 0) {
    return base::unexpected(Error{ErrorKind::Launch, "the installer could not be started"});
  }
  return {};
}

}  // namespace

// `fd` may stand at any offset, since verify_file reads from position 0 with pread.
base::Expected<void, Error> verify_installer(int fd, std::string_view public_key_base64,
                                             std::string_view signature_text) {
  const auto key = minisign::read_public_key_base64(public_key_base64);
  if (!key) return base::unexpected(signature_error(key.error()));
  const auto signature = minisign::read_signature(signature_text);
  if (!signature) return base::unexpected(signature_error(signature.error()));
  if (auto verified = minisign::verify_file(*key, *signature, fd); !verified) {
    return base::unexpected(signature_error(verified.error()));
  }
  return {};
}

base::Expected<DownloadedInstaller, Error> download_installer(const Release& release,
                                                              std::string_view public_key_base64,
                                                              std::chrono::milliseconds timeout,
                                                              const Transport& transport,
                                                              const DownloadObserver& observer) {
  // Both texts are read before any byte is fetched, so a bad key or signature costs no download.
  const auto key = minisign::read_public_key_base64(public_key_base64);
  if (!key) return base::unexpected(signature_error(key.error()));
  const auto signature = minisign::read_signature(release.signature);
  if (!signature) return base::unexpected(signature_error(signature.error()));
  // verify_file would find this mismatch too, but only after the whole download.
  if (signature->key_id != key->key_id) return base::unexpected(signature_error(minisign::MinisignError::KeyIdMismatch));
  if (!is_https_url(release.url)) return base::unexpected(Error{ErrorKind::InsecureUrl, "the address is not https"});

  // From here on `directory` owns what lands on disk, so an early return takes a partial or
  // unverified download away with it.
  auto directory = PrivateDirectory::create(kUpdateDirectoryPrefix);
  if (!directory) return base::unexpected(directory.error());
  auto file = directory->create_file(kInstallerFileName);
  if (!file) return base::unexpected(file.error());
  auto written = download_to(release.url, transport, timeout, kMaxInstallerBytes, file->get(), observer);
  if (!written) return base::unexpected(written.error());
  // Verifies through the descriptor that took the bytes, not by name. Its offset now stands after
  // the last byte written, which does not matter to pread.
  if (auto verified = minisign::verify_file(*key, *signature, file->get()); !verified) {
    return base::unexpected(signature_error(verified.error()));
  }
  return DownloadedInstaller(std::move(*directory), release.signature);
}

base::Expected<void, Error> launch_installer(DownloadedInstaller& installer, std::string_view public_key_base64,
                                             const std::vector<std::string>& arguments) {
  const std::string program = installer.path();
  // O_NOFOLLOW makes the open fail if the last part of the path is a symbolic link.
  UniqueFd file(::open(program.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat info {};
  // fstat examines the opened file rather than the path, so type and owner belong to the very file
  // that is verified next.
  if (!file || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
    return base::unexpected(Error{ErrorKind::Io, "the installer could not be opened"});
  }
  if (auto verified = verify_installer(file.get(), public_key_base64, installer.signature_text_); !verified) {
    return verified;
  }
  // Set through the verified descriptor, so the execute bit lands on the file that was checked,
  // whatever the name refers to by then.
  if (::fchmod(file.get(), kExecutableMode) != 0) {
    return base::unexpected(Error{ErrorKind::Io, "the installer could not be made executable"});
  }
  file = UniqueFd();
  if (auto started = spawn(program, installer.directory(), arguments); !started) return started;
  // Comes only after a successful start: when spawn fails, the object still owns its directory,
  // and the caller can try again or drop it.
  installer.directory_.keep();
  return {};
}

}  // namespace tessavorin::updater
