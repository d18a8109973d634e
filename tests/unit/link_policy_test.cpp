// Which links the print file and the settings file may be reached through, with real links in a
// temporary folder. Links of another user need root to be made (lchown); without root those
// cases are skipped.
#include "platform/host/link_policy.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string_view>

#include "platform/host/host_file_store.h"
#include "print/destination.h"
#include "support/linked_modules.h"
#include "support/temp_dir.h"

namespace tagmora::testing {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
constexpr mode_t kShared = 01777;  // sticky and world-writable, as /tmp

// A folder inside a temporary one, with the mode and owner a case asks for.
class LinkPolicyTest : public ::testing::Test {
 protected:
  std::string Folder(const std::string& name, mode_t mode, uid_t owner) {
    const std::string path = dir.Folder(name);
    chmod(path.c_str(), mode);
    if (owner != geteuid()) Chown(path, owner);
    return path;
  }
  // A link at `path` to `target`, owned by `owner`.
  void Link(const std::string& target, const std::string& path, uid_t owner = geteuid()) {
    fs::create_symlink(target, path);
    if (owner != geteuid()) Chown(path, owner);
  }
  void Chown(const std::string& path, uid_t owner) {
    ASSERT_EQ(lchown(path.c_str(), owner, static_cast<gid_t>(-1)), 0) << path;
  }
  void NeedRoot() {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
  }

  TempDir dir;
};

TEST_F(LinkPolicyTest, ALinkIsFollowedByTheRuleOfProtectedSymlinks) {
  NeedRoot();
  const uid_t me = geteuid();
  struct Case {
    const char* what;
    mode_t folderMode;
    uid_t folderOwner;
    uid_t linkOwner;
    bool followed;
  };
  const Case cases[] = {
      {"own link in a shared folder", kShared, me, me, true},
      {"another user's link in a shared folder", kShared, me, kNobody, false},
      {"the shared folder's owner's link", kShared, kNobody, kNobody, true},
      {"another user's link, folder not sticky", 0777, me, kNobody, true},
      {"another user's link, sticky folder not world-writable", 01775, me, kNobody, true},
  };
  const std::string target = dir.File("victim.txt", "precious");
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = Folder("f" + std::to_string(n++), c.folderMode, c.folderOwner);
    const std::string link = folder + "/LPT1.PCL";
    Link(target, link, c.linkOwner);
    EXPECT_EQ(MayFollowLink(link), c.followed);
    const std::optional<std::string> followed = FollowTrustedLinks(link);
    EXPECT_EQ(followed.has_value(), c.followed);
    if (followed) {
      EXPECT_EQ(*followed, target);
    }
  }
}

TEST_F(LinkPolicyTest, EveryLinkOnTheWayIsJudged) {
  NeedRoot();
  const std::string shared = Folder("shared", kShared, geteuid());
  const std::string target = dir.File("victim.txt", "precious");
  // Own link to another user's link, and own link through another user's folder link.
  Link(target, shared + "/planted", kNobody);
  Link(shared + "/planted", shared + "/LPT1.PCL");
  Link(dir.path(), shared + "/up", kNobody);
  Link(shared + "/up/victim.txt", shared + "/TAGMORA.DTA");
  EXPECT_TRUE(MayFollowLink(shared + "/LPT1.PCL"));
  EXPECT_FALSE(FollowTrustedLinks(shared + "/LPT1.PCL"));
  EXPECT_FALSE(FollowTrustedLinks(shared + "/TAGMORA.DTA"));
  EXPECT_FALSE(FollowTrustedLinks(shared + "/up/victim.txt"));
}

TEST_F(LinkPolicyTest, OwnLinksAndPlainPathsLeadWhereTheyPoint) {
  const std::string target = dir.File("data/real.dta", "x");
  Link("data/real.dta", dir.path() + "/relative");
  Link(dir.path() + "/relative", dir.path() + "/chain");
  Link(dir.path() + "/data", dir.path() + "/folder");
  Link("missing.dta", dir.path() + "/dangling");
  struct Case {
    std::string path;
    std::string leadsTo;
  };
  const Case cases[] = {
      {target, target},
      {dir.path() + "/relative", target},
      {dir.path() + "/chain", target},
      {dir.path() + "/folder/real.dta", target},
      {dir.path() + "/folder/../folder/./real.dta", target},
      {dir.path() + "/new.dta", dir.path() + "/new.dta"},
      {dir.path() + "/dangling", dir.path() + "/missing.dta"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FollowTrustedLinks(c.path), std::optional<std::string>(c.leadsTo));
  }
}

TEST_F(LinkPolicyTest, ALoopIsNotFollowed) {
  Link(dir.path() + "/b", dir.path() + "/a");
  Link(dir.path() + "/a", dir.path() + "/b");
  EXPECT_FALSE(FollowTrustedLinks(dir.path() + "/a"));
  errno = 0;
  EXPECT_EQ(OpenThroughTrustedLinks(dir.path() + "/a", O_RDONLY), -1);
  EXPECT_EQ(errno, EACCES);
}

// Writes text to LPT1.PCL in `folder` through the destination the program would choose for it.
int PrintThroughDestination(const std::string& folder, std::string_view text) {
  Destination destination =
      OpenDestination("LPT1.PCL", folder, {SettingsFileKept(folder + "/TAGMORA.DTA")}, Linked());
  if (!destination.sink) return -1;
  size_t accepted = 0;
  (void)destination.sink->BeginRun({"", "avery-5197"});
  return destination.sink->Write({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, accepted, 0);
}

// The two files the program writes refuse a planted link with access denied (5) and leave the
// file it points to as it was; the user's own link keeps working.
TEST_F(LinkPolicyTest, PrintFileAndSettingsFileRefuseAPlantedLink) {
  NeedRoot();
  const std::string shared = Folder("shared", kShared, geteuid());
  const std::string victim = dir.File("victim.txt", "precious");
  Link(victim, shared + "/LPT1.PCL", kNobody);
  Link(victim, shared + "/TAGMORA.DTA", kNobody);

  EXPECT_EQ(PrintThroughDestination(shared, "A"), 5);
  HostFileStore files(shared);
  int handle = -1;
  EXPECT_EQ(files.OpenReadWrite(shared + "/TAGMORA.DTA", handle), 5);
  EXPECT_EQ(files.Create(shared + "/TAGMORA.DTA", handle), 5);
  EXPECT_EQ(dir.Read("victim.txt"), "precious");
  EXPECT_TRUE(fs::is_symlink(shared + "/LPT1.PCL"));
  EXPECT_TRUE(fs::is_symlink(shared + "/TAGMORA.DTA"));
  EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 2);
}

TEST_F(LinkPolicyTest, PrintFileAndSettingsFileFollowTheUsersOwnLink) {
  const std::string shared = Folder("shared", kShared, geteuid());
  const std::string printTarget = dir.File("kept/print.pcl", "old print");
  const std::string settingsTarget = dir.File("kept/settings.dta", "old settings");
  Link(printTarget, shared + "/LPT1.PCL");
  Link(settingsTarget, shared + "/TAGMORA.DTA");

  EXPECT_EQ(PrintThroughDestination(shared, "A"), 0);
  EXPECT_EQ(dir.Read("kept/print.pcl"), "A");
  HostFileStore files(shared);
  int handle = -1;
  ASSERT_EQ(files.Create(shared + "/TAGMORA.DTA", handle), 0);
  size_t written = 0;
  ASSERT_EQ(files.Write(handle, "new", 3, written), 0);
  ASSERT_EQ(files.Close(handle), 0);
  EXPECT_EQ(dir.Read("kept/settings.dta"), "new");
  EXPECT_TRUE(fs::is_symlink(shared + "/TAGMORA.DTA"));
  ASSERT_EQ(files.OpenReadWrite(shared + "/TAGMORA.DTA", handle), 0);
  EXPECT_EQ(files.Close(handle), 0);
}

}  // namespace
}  // namespace tagmora::testing
