#include "platform/host/host_file_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace tagmora {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

class HostFileStoreTest : public ::testing::Test {
 protected:
  std::vector<std::string> Entries() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  int Save(const std::string& path, const std::string& bytes) {
    int handle = -1;
    if (const int code = store.Create(path, handle); code != 0) return code;
    size_t written = 0;
    if (const int code = store.Write(handle, bytes.data(), bytes.size(), written); code != 0) return code;
    return store.Close(handle);
  }

  TempDir dir;
  HostFileStore store{dir.path()};
};

TEST_F(HostFileStoreTest, CreatedFileAppearsOnlyWhenClosed) {
  const std::string path = dir.File("TAGMORA.DTA", "old");
  int handle = -1;
  ASSERT_EQ(store.Create(path, handle), 0);
  size_t written = 0;
  ASSERT_EQ(store.Write(handle, "new!", 4, written), 0);
  EXPECT_EQ(written, 4u);
  EXPECT_EQ(dir.Read("TAGMORA.DTA"), "old");
  ASSERT_EQ(Entries().size(), 2u);
  EXPECT_EQ(Entries()[0].rfind(".TAGMORA.DTA.", 0), 0u);  // the temporary file is hidden
  ASSERT_EQ(store.Close(handle), 0);
  EXPECT_EQ(dir.Read("TAGMORA.DTA"), "new!");
  EXPECT_EQ(Entries(), std::vector<std::string>{"TAGMORA.DTA"});
}

TEST_F(HostFileStoreTest, DiscardKeepsTheOldFileAndLeavesNothingBehind) {
  const std::string path = dir.File("TAGMORA.DTA", "old");
  int handle = -1;
  ASSERT_EQ(store.Create(path, handle), 0);
  size_t written = 0;
  ASSERT_EQ(store.Write(handle, "new!", 4, written), 0);
  store.Discard(handle);
  EXPECT_EQ(dir.Read("TAGMORA.DTA"), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"TAGMORA.DTA"});
}

TEST_F(HostFileStoreTest, OpenAndCreateRefuseReadOnlyFilesAndDirectories) {
  const std::string readOnly = dir.File("RO.DTA", "keep");
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string folder = dir.Folder("SUB.DTA");
  int handle = -1;
  EXPECT_EQ(store.OpenReadWrite(readOnly, handle), 5);
  EXPECT_EQ(store.OpenReadWrite(folder, handle), 5);
  EXPECT_EQ(store.OpenReadWrite(dir.path() + "/NONE.DTA", handle), 2);
  EXPECT_EQ(store.OpenReadWrite(dir.path() + "/MISSING/NONE.DTA", handle), 2);
  EXPECT_EQ(store.Create(readOnly, handle), 5);
  EXPECT_EQ(store.Create(folder, handle), 5);
  EXPECT_EQ(store.Create(dir.path() + "/MISSING/NEW.DTA", handle), 2);
  EXPECT_EQ(dir.Read("RO.DTA"), "keep");

  uint8_t attributes = 0;
  ASSERT_EQ(store.Attributes(readOnly, attributes), 0);
  EXPECT_EQ(attributes, 0x21);
  ASSERT_EQ(store.Attributes(folder, attributes), 0);
  EXPECT_EQ(attributes & 0x10, 0x10);
}

// A FIFO or a device in the settings file's place would hold a read open for ever, or be
// replaced by a regular file through a link.
TEST_F(HostFileStoreTest, OpenAndCreateRefuseWhatIsNotARegularFile) {
  const std::string fifo = dir.path() + "/TAGMORA.DTA";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const std::string deviceLink = dir.path() + "/NULL.DTA";
  fs::create_symlink("/dev/null", deviceLink);
  for (const std::string& path : {fifo, deviceLink}) {
    SCOPED_TRACE(path);
    int handle = -1;
    EXPECT_EQ(store.OpenReadWrite(path, handle), 5);
    EXPECT_EQ(store.Create(path, handle), 5);
  }
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(HostFileStoreTest, ReplacingKeepsPermissionsAndFollowsALink) {
  const std::string real = dir.File("real.dta", "old");
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
  const std::string link = dir.path() + "/TAGMORA.DTA";
  fs::create_symlink(real, link);
  ASSERT_EQ(Save(link, "new"), 0);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(dir.Read("real.dta"), "new");
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(HostFileStoreTest, ReadReportsHowMuchCame) {
  const std::string path = dir.File("TAGMORA.DTA", "abcde");
  int handle = -1;
  ASSERT_EQ(store.OpenReadWrite(path, handle), 0);
  char buffer[24];
  size_t got = 99;
  EXPECT_EQ(store.Read(handle, buffer, sizeof buffer, got), 0);
  EXPECT_EQ(got, 5u);
  EXPECT_EQ(store.Close(handle), 0);
}

}  // namespace
}  // namespace tagmora
