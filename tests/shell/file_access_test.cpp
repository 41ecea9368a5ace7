/*
 * Checks file access on behalf of a page. FileAccess reads and writes only paths that were allowed
 * beforehand, and the free functions under test do the file work: read_regular_file returns at
 * most a given number of bytes, and replace_file swaps the contents or leaves the old file alone.
 * Each test works in its own temporary directory.
 */
#include "shell/file_access.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

namespace tessavorin::shell {
namespace {

namespace fs = std::filesystem;

class FileAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the generated name into this array, so it cannot be a string literal.
    char pattern[] = "/tmp/tessavorin-files-XXXXXX";
    dir_ = ::mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const char* name) const { return (dir_ / name).string(); }
  // Reads with a plain stream, so that a replaced file is not checked through the code under test.
  static std::string contents(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir_;
};

TEST_F(FileAccessTest, OnlyPathsGivenByADialogAreReadOrWritten) {
  FileAccess access;
  const std::string picked = path("export.ics");
  const std::string other = path("other.ics");
  // The file exists, so the refused read below is about permission and not about a missing file.
  std::ofstream(other) << "secret";
  EXPECT_FALSE(access.write(picked, "x").ok);
  EXPECT_FALSE(access.read(other).ok);
  // The refused write must not even have created the file.
  EXPECT_FALSE(fs::exists(picked));
  access.allow(picked);
  ASSERT_TRUE(access.write(picked, "BEGIN:VCALENDAR").ok);
  EXPECT_EQ(access.read(picked).data, "BEGIN:VCALENDAR");
  EXPECT_FALSE(access.read(other).ok);
  // Beginning with an allowed path is not enough.
  EXPECT_FALSE(access.read(path("export.ics/..")).ok);
}

TEST_F(FileAccessTest, ReadsStopAfterTheCapPlusOneByte) {
  const std::string file = path("big.json");
  std::ofstream(file) << std::string(100, 'a');
  EXPECT_EQ(read_regular_file(file, 100).data.size(), 100u);
  // The second argument is the exact ceiling: 99 returns 99 of the 100 bytes, while 1000 returns
  // only the 100 there are.
  EXPECT_EQ(read_regular_file(file, 99).data.size(), 99u);
  EXPECT_EQ(read_regular_file(file, 1000).data.size(), 100u);
  std::ofstream(path("empty.json")).close();
  auto empty = read_regular_file(path("empty.json"), 10);
  // An empty file is a success with no data, so callers must look at ok and not at the size.
  EXPECT_TRUE(empty.ok);
  EXPECT_EQ(empty.data, "");
}

// The page's largest file, from the limits both sides' tests read; the host reads one byte
// past it so that the page can tell "too large".
TEST_F(FileAccessTest, ReadsTheLargestFileWholeAndOneByteOfAnyLarger) {
  std::ifstream limits(std::string(TESSAVORIN_FIXTURES_DIR) + "/shared-limits.json");
  const auto largest = nlohmann::json::parse(limits).at("fileReadBytes").get<std::size_t>();
  FileAccess access;
  const std::string at_limit = path("largest.ics");
  const std::string over = path("over.ics");
  std::ofstream(at_limit, std::ios::binary) << std::string(largest, 'a');
  // Two bytes too many, so a result of largest + 1 shows that the read stopped there and did not
  // just reach the end.
  std::ofstream(over, std::ios::binary) << std::string(largest + 2, 'a');
  access.allow(at_limit);
  access.allow(over);
  EXPECT_EQ(access.read(at_limit).data.size(), largest);
  EXPECT_EQ(access.read(over).data.size(), largest + 1);
}

TEST_F(FileAccessTest, NonRegularFilesAreRefused) {
  EXPECT_FALSE(read_regular_file(dir_.string(), 10).ok);
  const std::string fifo = path("pipe");
  // The FIFO has no writer, so an ordinary blocking open for reading would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(read_regular_file(fifo, 10).ok) << "a FIFO must not block or be read";
  EXPECT_FALSE(replace_file(fifo, "x").ok);
  EXPECT_FALSE(replace_file(dir_.string(), "x").ok);
}

TEST_F(FileAccessTest, ReplacingKeepsTheOldFileWhenTheWriteCannotHappen) {
  const std::string file = path("notes.md");
  std::ofstream(file) << "old";
  ASSERT_TRUE(replace_file(file, "new bytes\n").ok);
  EXPECT_EQ(contents(file), "new bytes\n");
  ASSERT_TRUE(replace_file(file, "").ok);
  EXPECT_EQ(contents(file), "");

  std::ofstream(file) << "old";
  // Root ignores permission bits, so the directory could not be made unwritable for it.
  if (::geteuid() != 0) {
    ::chmod(dir_.c_str(), 0500);
    // Mode 0500 forbids new entries in the directory although the file itself stays writable. The
    // mode is restored afterwards so that TearDown can delete the contents.
    EXPECT_FALSE(replace_file(file, "new").ok);
    ::chmod(dir_.c_str(), 0700);
    EXPECT_EQ(contents(file), "old");
  }
  EXPECT_FALSE(replace_file(path("missing-dir/x.md"), "new").ok);
  // Runs after successful and failed replacements alike, so both must have cleaned up their
  // temporary file.
  for (const auto& entry : fs::directory_iterator(dir_)) {
    EXPECT_EQ(entry.path().filename().string().find(".tessavorin-save-"), std::string::npos)
        << "no temporary file is left behind";
  }
}

}  // namespace
}  // namespace tessavorin::shell
