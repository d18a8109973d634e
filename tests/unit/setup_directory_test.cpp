#include <gtest/gtest.h>

#include <algorithm>

#include "setup/directory_drive.h"
#include "setup_fixture.h"

namespace tagmora {
namespace {

using testing::ScreenShows;
using testing::SetupTest;

class DirectoryTest : public SetupTest {
 protected:
  bool ChangeDirectory() {
    return Waiting([&] { t().program.directoryDrive.ChangeDirectory(); });
  }
  bool Scan() {
    return Waiting([&] { t().program.scanner.ScanDirectory(); });
  }
  std::vector<std::string> ListedNames() {
    std::vector<std::string> names;
    const FileList& files = t().program.files;
    for (int i = 0; i < files.count; ++i) names.push_back(files.entries[static_cast<size_t>(i)]->name);
    return names;
  }
};

TEST_F(DirectoryTest, TheTypedPathIsStoredWithoutOneTrailingBackslash) {
  struct Case {
    const char* name;
    const char* before;
    bool erase;
    std::string typed;
    uint8_t last;
    const char* after;
  } cases[] = {
      {"plain", "", false, "GAMES", key::Enter, "GAMES"},
      {"one trailing backslash", "", false, "GAMES\\", key::Enter, "GAMES"},
      {"two trailing backslashes", "", false, "GAMES\\\\", key::Enter, "GAMES\\"},
      {"nested", "", false, "GAMES\\BLOP", key::Enter, "GAMES\\BLOP"},
      {"ctrl-end back to the root", "GAMES", true, "", key::Enter, ""},
      {"escape keeps the path", "GAMES", false, "\\MORE", key::Escape, "GAMES"},
      {"escape drops a trailing backslash", "GAMES\\", false, "X", key::Escape, "GAMES"},
      {"a lone backslash is the root", "", false, "\\", key::Enter, ""},
      {"36 characters at most", "", false, std::string(40, 'D'), key::Enter,
       "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD"},
  };
  for (const Case& c : cases) {
    Restart();
    settings().directoryPath = c.before;
    if (c.erase) keys().Extended(scan::CtrlEnd);
    keys().Keys(c.typed).Key(c.last);
    EXPECT_FALSE(ChangeDirectory()) << c.name;
    EXPECT_EQ(settings().directoryPath, c.after) << c.name;
    EXPECT_FALSE(t().program.flags.pathEditActive) << c.name;
  }
}

TEST_F(DirectoryTest, DialogShowsTheDriveBeforeTheFieldAndGivesTheScreenBack) {
  settings().directoryPath = "GAMES";
  ASSERT_TRUE(ChangeDirectory());
  EXPECT_EQ(Text(9, 17, 64), "╔════════════ ► Change Directory ◄ ════════════╗");
  EXPECT_EQ(Text(11, 22, 59), " Enter directory path and press  ◄──┘ ");
  EXPECT_EQ(
      Text(13, 19, 62), "┌" + [] {
        std::string line;
        for (int i = 0; i < 42; ++i) line += "─";
        return line;
      }() + "┐");
  EXPECT_EQ(Text(14, 22, 29), "A:\\GAMES");
  EXPECT_EQ(Cell(14, 22).attr, colors().dialogText);
  EXPECT_TRUE(t().program.flags.pathEditActive);
  EXPECT_TRUE(t().platform.Video().CursorVisible());

  Restart();
  PaintScreen();
  const std::vector<TextCell> before = Cells();
  keys().Keys("X").Key(key::Escape);
  EXPECT_FALSE(ChangeDirectory());
  EXPECT_EQ(Cells(), before);
  EXPECT_FALSE(t().platform.Video().CursorVisible());
}

TEST_F(DirectoryTest, F1InThePathEditorNamesTheDrive) {
  settings().driveText = "B:\\";
  settings().scanBase = "B:\\";
  keys().Extended(scan::F1);
  ASSERT_TRUE(ChangeDirectory());
  EXPECT_EQ(Text(8, 19, 64), "    Enter a path to select an alternate direc-");
  EXPECT_EQ(Text(9, 19, 68), "tory on B:\\ Drive, WITHOUT filename or Dos Mask!  ");
}

TEST_F(DirectoryTest, F7FromTheMainScreenThenAScanReadsThatDirectory) {
  driveA.File("TOP.TXT");
  driveA.File("GAMES/BLOP.EXE");
  keys().Extended(scan::F7).Keys("games\\").Key(key::Enter);
  ASSERT_TRUE(Waiting([&] { t().program.RunCommandLoop(); }));
  EXPECT_EQ(settings().directoryPath, "games");
  ASSERT_FALSE(Scan());
  EXPECT_FALSE(t().program.flags.errorReported);
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{".", "..", "BLOP.EXE"}));

  keys().Extended(scan::F7).Extended(scan::CtrlEnd).Key(key::Enter);
  ASSERT_TRUE(Waiting([&] { t().program.RunCommandLoop(); }));
  EXPECT_EQ(settings().directoryPath, "");
  ASSERT_FALSE(Scan());
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"GAMES", "TOP.TXT"}));
}

// Nine levels of 3 characters plus separators make a 35-character path, scanned with the mask "*".
TEST_F(DirectoryTest, ALongPathIsScannedWhereItFitsTheSearchText) {
  const std::string path = "AAA\\BBB\\CCC\\DDD\\EEE\\FFF\\GGG\\HHH\\III";
  ASSERT_EQ(path.size(), 35u);
  std::string host = path;
  std::replace(host.begin(), host.end(), '\\', '/');
  driveA.File(host + "/DEEP");
  driveA.File(host + "/SKIPPED.TXT");
  settings().fileMask = "*";
  keys().Keys(path).Key(key::Enter);
  ASSERT_FALSE(ChangeDirectory());
  ASSERT_EQ(settings().directoryPath, path);
  ASSERT_FALSE(Scan());
  EXPECT_FALSE(t().program.flags.errorReported);
  EXPECT_EQ(t().program.scanner.SearchSpec(), "A:\\" + path + "\\*");
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{".", "..", "DEEP"}));  // "*": no extension
}

TEST_F(DirectoryTest, AThirtySixCharacterPathFillsTheField) {
  const std::string path = "AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDD\\E";
  ASSERT_EQ(path.size(), 36u);
  std::string host = path;
  std::replace(host.begin(), host.end(), '\\', '/');
  driveA.File(host + "/F.TXT");
  keys().Keys(path + "XYZ").Key(key::Enter);
  ASSERT_FALSE(ChangeDirectory());
  EXPECT_EQ(settings().directoryPath.size(), 36u);
  EXPECT_EQ(settings().directoryPath.substr(0, 35), path.substr(0, 35));
  // A path that fills the field is scanned with its whole mask.
  settings().directoryPath = path;
  ASSERT_FALSE(Scan());
  EXPECT_EQ(t().program.scanner.SearchSpec(), "A:\\" + path + "\\*.*");
  EXPECT_FALSE(t().program.flags.errorReported);
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{".", "..", "F.TXT"}));
}

// Paths and masks of any characters the editor takes never reach outside the drive's folder.
TEST_F(DirectoryTest, OddPathsAndMasksStayInsideTheDrive) {
  // The drive is a folder beside a file it must never show.
  testing::TempDir outside;
  outside.File("SECRET.TXT");
  outside.File("DRIVE/SUB/INNER.TXT");
  const std::string drive = outside.path() + "/DRIVE";
  struct Case {
    const char* path;
    const char* mask;
  } cases[] = {
      {"..", "*.*"},
      {"..\\..\\..", "*.*"},
      {"SUB\\..\\..", "*.*"},
      {"\\\\", "*.*"},
      {"", "..\\*.*"},
      {"", "\\..\\*.*"},
      {"*", "*.*"},
      {"?", "*.*"},
      {"SUB", ":"},
      {"C:", "*.*"},
      {"", "*"},
      {"", "?"},
      {"", "..\\..\\*.TXT"},
      {"SUB\\:", "*.*"},
      {"SUB", ""},
      {"..\\SUB", "*.*"},
  };
  for (const Case& c : cases) {
    Restart();
    t().platform.SetDrive('A', drive);
    settings().directoryPath = c.path;
    settings().fileMask = c.mask;
    keys().Key(key::Escape).Key(key::Escape);  // close any error box
    Scan();
    for (const std::string& name : ListedNames()) {
      EXPECT_NE(name, "SECRET.TXT") << c.path << " " << c.mask;
    }
    EXPECT_FALSE(ScreenShows(t().screen(), "SECRET")) << c.path << " " << c.mask;
  }
}

TEST_F(DirectoryTest, AnUnusableMaskShowsItsErrorAtTheNextScan) {
  driveA.File("ONE.TXT");
  settings().fileMask = "*.ZZZ";
  ASSERT_TRUE(Scan());  // waits in the error box
  EXPECT_TRUE(t().program.flags.errorReported);
  EXPECT_EQ(t().program.files.count, 0);
}

class DriveTest : public SetupTest {
 protected:
  DriveTest() : SetupTest(2) {}
  bool Loop() {
    return Waiting([&] { t().program.RunCommandLoop(); });
  }
};

TEST_F(DriveTest, F8TogglesBetweenAAndBAndTheStatusLineFollows) {
  keys().Extended(scan::F8);
  ASSERT_TRUE(Loop());
  EXPECT_EQ(settings().driveText, "B:\\");
  EXPECT_EQ(settings().scanBase, "B:\\");
  EXPECT_EQ(Text(24, 21, 23), "B:\\");
  EXPECT_EQ(Cell(24, 21).attr, colors().highlight);
  EXPECT_EQ(Pauses(2000), 1);
  keys().Extended(scan::F8);
  ASSERT_TRUE(Loop());
  EXPECT_EQ(settings().driveText, "A:\\");
  EXPECT_EQ(settings().scanBase, "A:\\");
  EXPECT_EQ(Text(24, 21, 23), "A:\\");
  EXPECT_EQ(Pauses(2000), 2);
}

TEST_F(DriveTest, NoticeNamesTheNewDriveAndTheRowsComeBack) {
  PaintScreen();
  const std::vector<TextCell> before = Cells();
  WatchNotices();
  uint16_t textAttr = 0;
  t().platform.onPause = [&, watch = t().platform.onPause](int milliseconds) {
    watch(milliseconds);
    for (int col = 1; col <= kScreenCols; ++col) {
      if (Cell(12, col).ch == 'C') {
        textAttr = Cell(12, col).attr;
        break;
      }
    }
  };
  t().program.directoryDrive.ChangeDrive();
  EXPECT_NE(noticeAtPause.find("Changing To B:\\Drive"), std::string::npos) << noticeAtPause;
  EXPECT_EQ(textAttr, colors().noticeText | kBlink);
  EXPECT_EQ(Cells(), before);
  noticeAtPause.clear();
  t().program.directoryDrive.ChangeDrive();
  EXPECT_NE(noticeAtPause.find("Changing To A:\\Drive"), std::string::npos) << noticeAtPause;
}

TEST_F(DriveTest, ForeignOrEmptyDriveTextsGoToA) {
  for (const char* base : {"", "C:\\", "B:", "b:\\", "A:\\GAMES\\"}) {
    Restart();
    settings().scanBase = base;
    t().program.directoryDrive.ChangeDrive();
    const std::string expected = std::string(base).rfind("A:\\", 0) == 0 ? "B:\\" : "A:\\";
    EXPECT_EQ(settings().driveText, expected) << base;
    EXPECT_EQ(settings().scanBase, expected) << base;
  }
}

TEST_F(DriveTest, TheChosenSubdirectoryIsLookedForOnTheOtherDrive) {
  driveB.File("WORK/B.TXT");
  settings().directoryPath = "WORK";
  keys().Extended(scan::F8);
  ASSERT_TRUE(Loop());
  ASSERT_FALSE(Waiting([&] { t().program.scanner.ScanDirectory(); }));
  EXPECT_EQ(settings().directoryPath, "WORK");
  EXPECT_EQ(t().program.scanner.SearchSpec(), "B:\\WORK\\*.*");
  EXPECT_EQ(t().program.files.count, 3);
}

TEST(DriveSingleTest, F8WithOneDriveIsSilent) {
  testing::TestProgram t;
  t.StartUp();
  t.platform.Extended(scan::F8);
  t.Until([&] { t.program.RunCommandLoop(); });
  EXPECT_EQ(t.program.settings.driveText, "A:\\");
  EXPECT_EQ(t.platform.ErrorTones(), 0);
  EXPECT_TRUE(t.platform.sounds.empty());
}

}  // namespace
}  // namespace tagmora
