// The byte spool keeps every byte put into it, in order, wherever its file stops taking them:
// read back whole, in ranges and at offsets, across where the file ends and memory begins.
#include "platform/host/byte_spool.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace tagmora {
namespace {

// Byte `at` of what the spool is fed: no run of it repeats within a piece.
uint8_t ByteAt(size_t at) {
  return static_cast<uint8_t>((at * 7 + at / 251) % 253);
}

// What is wrong with the bytes from `from` on, or empty.
std::string Wrong(const std::vector<uint8_t>& bytes, size_t from) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != ByteAt(from + i)) return "byte " + std::to_string(from + i) + " differs";
  }
  return "";
}

// Feeds a spool `total` bytes in pieces of `piece` and reads them back every way it is read.
std::string SpoolAndReadBack(size_t total, size_t piece) {
  ByteSpool spool;
  std::vector<uint8_t> chunk;
  for (size_t at = 0; at < total; at += chunk.size()) {
    chunk.resize(std::min(piece, total - at));
    for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = ByteAt(at + i);
    spool.Append(chunk);
  }
  if (spool.Size() != total) return "size " + std::to_string(spool.Size());

  std::vector<uint8_t> whole(total + 10);
  const size_t got = spool.ReadAt(0, whole);
  if (got != total) return "ReadAt gave " + std::to_string(got) + " of " + std::to_string(total);
  whole.resize(got);
  if (std::string wrong = Wrong(whole, 0); !wrong.empty()) return "ReadAt: " + wrong;

  // Ranges that begin and end anywhere, the seam between file and memory among them.
  for (size_t from = 0; from < total; from += total / 7 + 1) {
    for (const size_t length : {size_t{1}, size_t{4095}, size_t{65537}, total}) {
      const size_t to = std::min(total, from + length);
      std::vector<uint8_t> back;
      const bool read = spool.Read(from, to, [&](std::span<const uint8_t> bytes) {
        back.insert(back.end(), bytes.begin(), bytes.end());
      });
      if (!read || back.size() != to - from)
        return "Read(" + std::to_string(from) + ", " + std::to_string(to) + ") gave " +
               std::to_string(back.size());
      if (std::string wrong = Wrong(back, from); !wrong.empty()) return "Read: " + wrong;

      std::vector<uint8_t> at(to - from);
      if (spool.ReadAt(from, at) != at.size()) return "ReadAt(" + std::to_string(from) + ") came short";
      if (std::string wrong = Wrong(at, from); !wrong.empty()) return "ReadAt: " + wrong;
    }
  }
  return "";
}

TEST(ByteSpoolTest, EveryByteComesBackWhereverTheFileStopsTakingThem) {
  const struct {
    const char* what;
    size_t fileLimit;
    size_t total, piece;
  } cases[] = {
      {"no limit, small pieces", size_t{1} << 30, 1400000, 7000},
      {"no limit, one piece", size_t{1} << 30, 1400000, 1400000},
      {"the file takes nothing", 0, 300000, 7000},
      {"the file is full at 300 KiB, pieces of 7000", 300 * 1024, 1400000, 7000},
      {"the file is full at an odd size, pieces of 1", 70001, 150000, 1},
      {"the file is full at 300 KiB, pieces larger than it", 300 * 1024, 1400000, 500000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(testing::WithFileSizeLimit(c.fileLimit, [&] { return SpoolAndReadBack(c.total, c.piece); }), "")
        << c.what;
  }
}

// The files this process holds open, where their links in /proc lead.
std::vector<std::string> OpenFiles() {
  std::vector<std::string> files;
  DIR* fds = opendir("/proc/self/fd");
  if (fds == nullptr) return files;
  while (const dirent* entry = readdir(fds)) {
    char target[4096];
    const std::string link = std::string("/proc/self/fd/") + entry->d_name;
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    if (n > 0) files.emplace_back(target, static_cast<size_t>(n));
  }
  closedir(fds);
  return files;
}

// The spool's file is made where TMPDIR says (a small file system, or one with room), else in
// /tmp; a TMPDIR that is no folder is passed over.
TEST(ByteSpoolTest, TheFileIsMadeInTheFolderTmpdirNames) {
  const char* was = std::getenv("TMPDIR");
  const std::optional<std::string> before = was != nullptr ? std::optional<std::string>(was) : std::nullopt;
  testing::TempDir dir;
  const auto heldIn = [](const std::string& folder) {
    for (const std::string& file : OpenFiles())
      if (file.starts_with(folder + "/")) return true;
    return false;
  };
  struct Case {
    const char* what;
    std::string tmpdir;  // empty: unset
    std::string folder;  // where the file is
  };
  const std::vector<Case> cases = {
      {"TMPDIR a folder", dir.path(), dir.path()},
      {"TMPDIR unset", "", "/tmp"},
      {"TMPDIR no folder", dir.File("plain"), "/tmp"},
  };
  for (const Case& c : cases) {
    if (c.tmpdir.empty()) {
      unsetenv("TMPDIR");
    } else {
      setenv("TMPDIR", c.tmpdir.c_str(), 1);
    }
    ByteSpool spool;
    EXPECT_TRUE(heldIn(c.folder)) << c.what;
    if (c.folder != dir.path()) {
      EXPECT_FALSE(heldIn(dir.path())) << c.what;
    }
    const std::vector<uint8_t> bytes(200000, 7);
    spool.Append(bytes);
    std::vector<uint8_t> back(bytes.size());
    EXPECT_EQ(spool.ReadAt(0, back), bytes.size()) << c.what;
    EXPECT_EQ(back, bytes) << c.what;
  }
  if (before) {
    setenv("TMPDIR", before->c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

}  // namespace
}  // namespace tagmora
