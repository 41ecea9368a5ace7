/*
 * Downloads a signed shell script from a local HTTPS server, then checks what reaches the disk,
 * what the observer is told and what launching does. The fixture points TMPDIR at a folder of its
 * own, so the tests can count the update folders that remain. Signature, transport, timeout and
 * cancellation failures must leave none behind. A successful result owns its folder and removes it
 * when dropped, unless the installer has been launched. Launching verifies the file again before
 * running it, and the script leaves a file that proves it ran.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "test_server.h"
#include "test_signer.h"
#include "updater/installer.h"

namespace tessavorin::updater {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// This text is signed along with the installer. One test edits the "file:installer" part, so that
// part must stay findable here.
constexpr std::string_view kComment = "timestamp:1767225600\tfile:installer";

// A file that cannot be opened reads as "", so a comparison with the expected content fails
// without an exception.
std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

// Keeps the permission bits and drops the file type. A failed stat gives 0, which none of the
// expected modes equals.
mode_t mode_of(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// What a download reported.
struct Events {
  int started = 0;
  std::optional<std::uint64_t> length;
  std::uint64_t chunks = 0;
  // The callbacks keep a pointer to this object, so it must stay in place for as long as the
  // observer is used. The last member is the cancel flag; null means the download cannot be
  // cancelled.
  DownloadObserver observer() {
    return {[this](std::optional<std::uint64_t> announced) {
              ++started;
              length = announced;
            },
            [this](std::size_t chunk) {
              // The start must be reported exactly once, and before the first chunk.
              EXPECT_EQ(started, 1);
              chunks += chunk;
            },
            nullptr};
  }
};

class UpdaterDownload : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(server_.failure(), "");
    temporary_ = test_support::make_temporary_folder();
    ASSERT_FALSE(temporary_.empty());
    // Update folders are made here, so the test sees each one.
    ::setenv("TMPDIR", temporary_.c_str(), 1);
    key_ = test_support::make_key();
    // A script that records its arguments where the test looks for them.
    output_ = temporary_ + "/ran.txt";
    // The script writes to a ".part" file and renames it, so a test waiting for the output never
    // sees it half written. The 200,000 "#" characters are one shell comment: they make the
    // download larger without changing what runs.
    installer_ = "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + output_ + ".part'\nmv '" + output_ + ".part' '" +
                 output_ + "'\n" + std::string(200'000, '#') + "\n";
    server_.put("installer", installer_);
  }
  void TearDown() override {
    // With an error code, a cleanup problem neither throws nor fails the test.
    std::error_code ignored;
    fs::remove_all(temporary_, ignored);
  }

  // The path chooses how the server behaves: "/files/" sends the content plainly, "/chunked/"
  // without a length, and "/stall-body/" stops halfway.
  Release release(std::string_view path, const std::string& signature_file) const {
    return Release{*parse_version("0.2.0"), "", std::nullopt, server_.url(path), signature_file};
  }
  std::string good_signature() const { return test_support::sign(key_, installer_, kComment); }
  std::string public_key() const { return test_support::public_key_base64(key_); }
  Transport transport() const { return Transport{"tessavorin-test", server_.ca_file()}; }

  base::Expected<DownloadedInstaller, Error> download(const Release& release, Events& events,
                                                      std::chrono::milliseconds timeout = 30s) const {
    const DownloadObserver observer = events.observer();
    return download_installer(release, public_key(), timeout, transport(), observer);
  }

  // Update folders left in the temporary directory.
  int update_folders() const {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(temporary_)) {
      // The prefix keeps other entries, such as the script's output file, out of the count.
      count += entry.path().filename().string().starts_with(kUpdateDirectoryPrefix) ? 1 : 0;
    }
    return count;
  }

  // As a helper, it cannot stop its caller: after a failed ASSERT the test still runs on. Besides
  // the error kind, it checks that the refused download left no folder behind.
  void expect_refused(const base::Expected<DownloadedInstaller, Error>& result, ErrorKind kind) const {
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, kind) << result.error().message;
    EXPECT_EQ(update_folders(), 0);
  }

  test_support::TestServer server_;
  test_support::TestKey key_;
  std::string temporary_;
  std::string output_;
  std::string installer_;
};

TEST_F(UpdaterDownload, AGoodSignatureGivesAPrivateVerifiedFile) {
  Events events;
  auto result = download(release("/files/installer", good_signature()), events);
  ASSERT_TRUE(result) << result.error().message;
  EXPECT_EQ(events.started, 1);
  EXPECT_EQ(events.length, installer_.size());
  // The chunk sizes must add up to the announced length, or a progress display would not end at
  // the full size.
  EXPECT_EQ(events.chunks, installer_.size());
  EXPECT_EQ(read_file(result->path()), installer_);
  EXPECT_EQ(mode_of(result->directory()), 0700u);
  EXPECT_EQ(mode_of(result->path()), 0600u);  // not executable before it is launched
  EXPECT_EQ(fs::path(result->directory()).parent_path(), fs::path(temporary_));

  // Copied first, because the result is moved from in the next step. The inner scope then destroys
  // the new owner, which must delete the folder.
  const std::string directory = result->directory();
  { auto dropped = std::move(*result); }
  EXPECT_FALSE(fs::exists(directory));
}

TEST_F(UpdaterDownload, AnUnknownLengthStartsWithoutOne) {
  Events events;
  auto result = download(release("/chunked/installer", good_signature()), events);
  ASSERT_TRUE(result) << result.error().message;
  EXPECT_EQ(events.started, 1);
  EXPECT_FALSE(events.length);
  EXPECT_EQ(events.chunks, installer_.size());
}

TEST_F(UpdaterDownload, ABadSignatureIsRefused) {
  Events events;
  // Signed with the right key, so the key check passes and only the content can fail to match.
  expect_refused(download(release("/files/installer", test_support::sign(key_, "other content", kComment)), events),
                 ErrorKind::BadSignature);
}

TEST_F(UpdaterDownload, AnotherKeyIdIsRefused) {
  Events events;
  const auto other = test_support::make_key();
  // The download still gets the public key of the fixture; only the signature comes from the other
  // key.
  const auto result = download(release("/files/installer", test_support::sign(other, installer_, kComment)), events);
  expect_refused(result, ErrorKind::BadSignature);
  EXPECT_EQ(events.started, 0);  // refused before any byte was fetched
  EXPECT_EQ(result.error().message, "the installer was signed with another key");
}

TEST_F(UpdaterDownload, ATamperedTrustedCommentIsRefused) {
  std::string signature = good_signature();
  // The comment stands as plain text in the signature file. Replacing these 14 characters leaves
  // the installer's own signature intact, so the message below shows that the comment is verified
  // separately.
  const std::size_t at = signature.find("file:installer");
  signature.replace(at, 14, "file:installer2");
  Events events;
  const auto result = download(release("/files/installer", signature), events);
  expect_refused(result, ErrorKind::BadSignature);
  EXPECT_EQ(result.error().message, "the signature's trusted comment does not verify");
}

TEST_F(UpdaterDownload, AnUnreadablePublicKeyIsRefused) {
  Events events;
  const DownloadObserver observer = events.observer();
  // Calls download_installer() directly, because the fixture's helper passes its own good key.
  const auto result = download_installer(release("/files/installer", good_signature()), "bm90IGEga2V5", 30s,
                                         transport(), observer);
  expect_refused(result, ErrorKind::BadPublicKey);
  EXPECT_EQ(events.started, 0);
}

TEST_F(UpdaterDownload, RefusesRedirectsToPlainHttpAndErrorStatuses) {
  std::string plain = server_.url("/files/installer");
  plain.replace(0, 5, "http");
  Events events;
  expect_refused(download(release("/redirect?to=" + plain, good_signature()), events), ErrorKind::InsecureUrl);
  expect_refused(download(release("/status/404", good_signature()), events), ErrorKind::HttpStatus);
  // A 204 is a success in HTTP but brings no file, so here it is an error, whereas the update
  // check reads it as "no update".
  expect_refused(download(release("/status/204", good_signature()), events), ErrorKind::HttpStatus);
  EXPECT_EQ(events.started, 0);
}

TEST_F(UpdaterDownload, TimesOut) {
  Events events;
  const auto started = std::chrono::steady_clock::now();
  // Long enough for the first half to arrive on a loaded machine; the server then stalls for good.
  expect_refused(download(release("/stall-body/installer", good_signature()), events, 3s), ErrorKind::TimedOut);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 60s);
  EXPECT_EQ(events.started, 1);
  // Bytes that arrived before the timeout have been reported, although the download as a whole is
  // refused and its folder removed.
  EXPECT_EQ(events.chunks, installer_.size() / 2);
}

TEST_F(UpdaterDownload, CanBeCancelled) {
  std::atomic<bool> cancelled = false;
  // The flag is set from inside the start callback, so cancelling happens while the transfer is
  // under way. The server then stalls, and the download must notice the flag instead of waiting
  // out its 30 seconds. The chunk callback may be null.
  DownloadObserver observer{[&](std::optional<std::uint64_t>) { cancelled = true; }, nullptr, &cancelled};
  const auto result = download_installer(release("/stall-body/installer", good_signature()), public_key(), 30s,
                                         transport(), observer);
  expect_refused(result, ErrorKind::Cancelled);
}

TEST_F(UpdaterDownload, LaunchesTheVerifiedInstallerWithItsArguments) {
  Events events;
  auto result = download(release("/files/installer", good_signature()), events);
  ASSERT_TRUE(result) << result.error().message;
  const std::string directory = result->directory();
  const std::string path = result->path();
  ASSERT_TRUE(launch_installer(*result, public_key(), {"--passive"}));
  // The installer runs as a separate process, so its output may appear after the launch returns.
  // This polls for up to 5 seconds, 100 times 50 ms, and stops as soon as the file exists.
  for (int i = 0; i < 100 && !fs::exists(output_); ++i) std::this_thread::sleep_for(50ms);
  EXPECT_EQ(read_file(output_), "--passive\n");
  // Launching adds the owner's execute bit, which the download left off.
  EXPECT_EQ(mode_of(path), 0700u);
  { auto dropped = std::move(*result); }
  EXPECT_TRUE(fs::exists(directory));  // the running installer keeps its folder
}

TEST_F(UpdaterDownload, NeverLaunchesAFileChangedAfterItsDownload) {
  Events events;
  auto result = download(release("/files/installer", good_signature()), events);
  ASSERT_TRUE(result) << result.error().message;
  // The appended command would create the output file, and so would the original script, so a
  // missing file shows that neither was run.
  std::ofstream(result->path(), std::ios::app) << "\ntouch '" << output_ << "'\n";
  const auto launched = launch_installer(*result, public_key(), {"--passive"});
  ASSERT_FALSE(launched);
  EXPECT_EQ(launched.error().kind, ErrorKind::BadSignature);
  // Still not executable: the signature is checked before the mode is changed.
  EXPECT_EQ(mode_of(result->path()), 0600u);
  // Gives a script started by mistake time to leave its trace; checking at once could pass too
  // early.
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(fs::exists(output_));
}

}  // namespace
}  // namespace tessavorin::updater
