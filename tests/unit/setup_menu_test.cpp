#include "setup/setup_menu.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dos/cp437.h"
#include "setup_fixture.h"

namespace tagmora {
namespace {

using testing::SetupTest;

const char* const kItems[] = {
    " Set 5¼\" Label Margins  ",   " Set 3½\" Label Margins  ",   " Set DOS File Mask         ",
    " Set Title/File Separator  ", " Save Current Settings     ", " Retrieve Past Settings    ",
    " Restore Default Settings  ", " Add Comment To Label      ",
};

class MenuTest : public SetupTest {
 protected:
  // The item whose first cell carries the selection colour, or 0.
  int CurrentItem() {
    int found = 0;
    for (int item = 1; item <= 8; ++item) {
      if (Cell(9 + item, 42).attr == colors().selection) {
        EXPECT_EQ(found, 0) << "two items marked";
        found = item;
      }
    }
    return found;
  }
  // How many cells from column 42 on carry the selection colour.
  int BarWidth(int item) {
    int width = 0;
    while (Cell(9 + item, 42 + width).attr == colors().selection) ++width;
    return width;
  }
  void Down(int times) {
    for (int i = 0; i < times; ++i) keys().Extended(scan::Down);
  }
  void FillOneLabel() {
    t().program.page.entries[3].filled = true;
    t().program.page.entries[3].title = "KEEP ME";
    t().program.page.hasFilledLabels = true;
  }
};

TEST_F(MenuTest, MenuOpensOnItemOneWithItsFrameHintAndCommentValue) {
  ASSERT_TRUE(Menu());
  EXPECT_EQ(Text(6, 37, 72), "╔═══════ ► Set Parameters ◄ ═══════╗");
  EXPECT_EQ(Text(8, 38, 71), "  ↑ ↓ To Select   ◄─┘ To Execute  ");
  EXPECT_EQ(Text(9, 40, 69), "┌────────────────────────────┐");
  for (int item = 1; item <= 8; ++item) {
    const std::string expected = item == 8 ? " Add Comment To Label NO   " : kItems[item - 1];
    EXPECT_EQ(Text(9 + item, 42, 41 + static_cast<int>(Cp437(expected).size())), expected) << item;
  }
  EXPECT_EQ(Text(18, 40, 69), "└────────────────────────────┘");
  EXPECT_EQ(Text(19, 37, 72), "╚══════════════════════════════════╝");
  EXPECT_EQ(CurrentItem(), 1);
  EXPECT_EQ(Cell(17, 64).attr, colors().selection);
  EXPECT_EQ(Cell(8, 40).attr, colors().dialogText);
  EXPECT_EQ(Cell(11, 42).attr, colors().dialogFrame);
}

TEST_F(MenuTest, UpAndDownWrapAround) {
  struct Case {
    const char* name;
    std::vector<uint8_t> scans;
    int expected;
  } cases[] = {
      {"up from 1", {scan::Up}, 8},
      {"down", {scan::Down, scan::Down}, 3},
      {"down from 8", {scan::Up, scan::Down}, 1},
      {"eight downs", std::vector<uint8_t>(8, scan::Down), 1},
      {"up twice", {scan::Up, scan::Up}, 7},
  };
  for (const Case& c : cases) {
    Restart();
    for (uint8_t code : c.scans) keys().Extended(code);
    ASSERT_TRUE(Menu()) << c.name;
    EXPECT_EQ(CurrentItem(), c.expected) << c.name;
  }
}

TEST_F(MenuTest, SelectionBarFollowsTheItemText) {
  for (int item = 1; item <= 8; ++item) {
    Restart();
    Down(item - 1);
    ASSERT_TRUE(Menu());
    EXPECT_EQ(BarWidth(item), item <= 2 ? 24 : 27) << item;
    EXPECT_EQ(Cell(9 + item, 69).attr, colors().dialogFrame) << item;  // the inner frame
  }
}

TEST_F(MenuTest, OtherKeysSoundTheErrorTone) {
  keys().Keys("x1").Key(key::Tab).Extended(scan::F2).Extended(scan::Right);
  ASSERT_TRUE(Menu());
  EXPECT_EQ(t().platform.ErrorTones(), 5);
  EXPECT_EQ(CurrentItem(), 1);
}

TEST_F(MenuTest, F1OpensTheSetupHelpOverTheMenu) {
  keys().Extended(scan::F1);
  ASSERT_TRUE(Menu());
  EXPECT_EQ(Text(8, 19, 68), "        Set Label Margins to allow modification of");
  Restart();
  keys().Extended(scan::F1).Key(key::Escape);
  ASSERT_TRUE(Menu());
  EXPECT_EQ(CurrentItem(), 1);
}

TEST_F(MenuTest, EscapeGivesTheScreenBack) {
  PaintScreen();
  const std::vector<TextCell> before = Cells();
  Down(3);
  keys().Key(key::Escape);
  EXPECT_FALSE(Menu());
  EXPECT_EQ(Cells(), before);
}

TEST_F(MenuTest, CommentToggleOnAnEmptyPage) {
  Down(7);
  keys().Key(key::Enter);
  ASSERT_TRUE(Menu());
  EXPECT_TRUE(settings().addComment);
  EXPECT_EQ(Text(17, 64, 66), "YES");
  EXPECT_EQ(CurrentItem(), 8);
  Restart();
  Down(7);
  keys().Key(key::Enter).Key(key::Enter);
  ASSERT_TRUE(Menu());
  EXPECT_FALSE(settings().addComment);
  EXPECT_EQ(Text(17, 64, 66), "NO ");
  EXPECT_EQ(CurrentItem(), 8);
}

TEST_F(MenuTest, CommentToggleIsRefusedWhileLabelsAreFilled) {
  FillOneLabel();
  Down(7);
  keys().Key(key::Enter);
  ASSERT_TRUE(Menu());
  EXPECT_EQ(t().platform.Beeps(), 1);
  bool shown = false;
  for (int row = 10; row <= 14; ++row) {
    shown |= t().screen().RowText(row).find("Can't change comment unless entire page is cleared!") !=
             std::string::npos;
  }
  EXPECT_TRUE(shown);
  EXPECT_FALSE(settings().addComment);

  Restart();
  FillOneLabel();
  Down(7);
  keys().Key(key::Enter).Key(key::Escape);
  ASSERT_TRUE(Menu());
  EXPECT_FALSE(settings().addComment);
  EXPECT_EQ(Text(17, 64, 66), "NO ");
  EXPECT_EQ(CurrentItem(), 8);
}

TEST_F(MenuTest, ItemsReopenTheMenuOnTheSameItem) {
  struct Case {
    int item;
    std::vector<uint8_t> inside;  // keys that close the item's dialog
  } cases[] = {
      {1, {key::Escape}}, {2, {key::Enter}}, {3, {key::Escape}}, {4, {key::Escape}}, {7, {'N'}},
  };
  for (const Case& c : cases) {
    Restart();
    Down(c.item - 1);
    keys().Key(key::Enter);
    for (uint8_t k : c.inside) keys().Key(k);
    ASSERT_TRUE(Menu()) << c.item;
    EXPECT_EQ(CurrentItem(), c.item) << c.item;
    EXPECT_EQ(Text(6, 37, 72), "╔═══════ ► Set Parameters ◄ ═══════╗") << c.item;
  }
}

TEST_F(MenuTest, SaveShowsItsNoticeForTwoSecondsThenWritesTheFile) {
  settings().leftMargin35 = 9;
  const std::string& path = t().program.settingsFile.SettingsFilePath();
  bool writtenBeforePause = true;
  WatchNotices();
  t().platform.onPause = [&, watch = t().platform.onPause](int milliseconds) {
    writtenBeforePause = std::filesystem::exists(path);
    watch(milliseconds);
  };
  Down(4);
  keys().Key(key::Enter);
  ASSERT_TRUE(Menu());
  EXPECT_EQ(Pauses(2000), 1);
  EXPECT_FALSE(writtenBeforePause);
  EXPECT_NE(noticeAtPause.find("Saving Current Settings"), std::string::npos) << noticeAtPause;
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(std::filesystem::file_size(path), 24u);
  EXPECT_EQ(CurrentItem(), 5);
}

TEST_F(MenuTest, RetrieveWhileLabelsAreFilledKeepsThePageAndTheCommentOff) {
  settings().addComment = true;
  settings().diskSize = DiskSize::Size35;
  settings().fileMask = "*.DOC";
  t().program.settingsFile.SaveSettings();
  settings() = Settings{};
  FillOneLabel();
  t().program.page.currentIndex = 2;
  Down(5);
  keys().Key(key::Enter);
  ASSERT_TRUE(Menu());
  EXPECT_EQ(Pauses(2000), 1);
  EXPECT_FALSE(settings().addComment);
  EXPECT_EQ(Text(17, 64, 66), "NO ");
  EXPECT_EQ(settings().fileMask, "*.DOC");
  EXPECT_EQ(settings().diskSize, DiskSize::Size35);
  EXPECT_EQ(t().program.page.currentIndex, 8);
  EXPECT_TRUE(t().program.page.entries[3].filled);
  EXPECT_EQ(t().program.page.entries[3].title, "KEEP ME");
  EXPECT_TRUE(t().program.flags.redrawNeeded);
  EXPECT_EQ(CurrentItem(), 6);
}

TEST_F(MenuTest, RetrieveWithoutAFileReportsItOverTheNotice) {
  WatchNotices();
  Down(5);
  keys().Key(key::Enter);
  ASSERT_TRUE(Menu());
  bool error = false;
  for (int row = 10; row <= 16; ++row) {
    error |= t().screen().RowText(row).find("Not Found") != std::string::npos;
  }
  EXPECT_TRUE(error);
  EXPECT_EQ(Pauses(2000), 1);
  // The notice stood alone for its two seconds: the file was looked for only afterwards.
  EXPECT_NE(noticeAtPause.find("Retrieving Previous Settings"), std::string::npos);
  EXPECT_EQ(noticeAtPause.find("Not Found"), std::string::npos);
}

TEST_F(MenuTest, RestoreDefaultsAsksFirst) {
  struct Case {
    const char* name;
    uint8_t answer;
    bool restored;
  } cases[] = {{"Y", 'Y', true},
               {"y", 'y', true},
               {"N", 'N', false},
               {"n", 'n', false},
               {"Escape", key::Escape, false}};
  for (const Case& c : cases) {
    Restart();
    settings().fileMask = "*.TXT";
    settings().leftMargin35 = 9;
    settings().separator = '=';
    t().program.page.currentIndex = 5;
    Down(6);
    keys().Key(key::Enter).Key(c.answer).Key(key::Escape);
    EXPECT_FALSE(Menu()) << c.name;
    EXPECT_EQ(t().platform.Beeps(), 1) << c.name;
    EXPECT_EQ(settings().fileMask, c.restored ? "*.*" : "*.TXT") << c.name;
    EXPECT_EQ(settings().leftMargin35, c.restored ? 3 : 9) << c.name;
    EXPECT_EQ(settings().separator, c.restored ? 0xC4 : '=') << c.name;
    EXPECT_EQ(t().program.page.currentIndex, c.restored ? 0 : 5) << c.name;
    EXPECT_EQ(Pauses(2000), c.restored ? 1 : 0) << c.name;
  }
}

class MaskTest : public SetupTest {
 protected:
  bool EditMask() {
    return Waiting([&] { t().program.setup.EditFileMask(); });
  }
};

TEST_F(MaskTest, TheMaskIsStoredInUpperCaseAndNeverEmpty) {
  struct Case {
    const char* name;
    const char* before;
    std::string typed;  // after Ctrl-End when erase is set
    bool erase;
    uint8_t last;
    const char* after;
  } cases[] = {
      {"lower case", "*.*", "a*.txt", true, key::Enter, "A*.TXT"},
      {"erased", "*.COM", "", true, key::Enter, "*.*"},
      {"escape keeps it", "*.COM", "xyz", true, key::Escape, "*.COM"},
      {"appended", "*.", "bat", false, key::Enter, "*.BAT"},
      {"only a-z change", "", "`az{@[", true, key::Enter, "`AZ{@["},
      {"odd but accepted", "*.*", "..\\:?*", true, key::Enter, "..\\:?*"},
      {"twelve at most", "", "abcdefghijklmn", true, key::Enter, "ABCDEFGHIJKN"},
  };
  for (const Case& c : cases) {
    Restart();
    settings().fileMask = c.before;
    if (c.erase) keys().Extended(scan::CtrlEnd);
    keys().Keys(c.typed).Key(c.last);
    EXPECT_FALSE(EditMask()) << c.name;
    EXPECT_EQ(settings().fileMask, c.after) << c.name;
    EXPECT_FALSE(t().program.flags.maskEditActive) << c.name;
  }
}

TEST_F(MaskTest, DialogShowsTheFieldWithTheCursorAndGivesTheScreenBack) {
  PaintScreen();
  const std::vector<TextCell> before = Cells();
  ASSERT_TRUE(EditMask());
  EXPECT_EQ(Text(9, 19, 72), "╔══════════════ ► Enter/Edit DOS Mask ◄ ═════════════╗");
  EXPECT_EQ(Text(11, 26, 65), "Modify file mask and press ◄─┘ to accept");
  EXPECT_EQ(Text(13, 38, 53), "┌──────────────┐");
  EXPECT_EQ(Text(14, 40, 42), "*.*");
  EXPECT_EQ(Cell(13, 38).attr, colors().line);
  EXPECT_TRUE(t().program.flags.maskEditActive);
  EXPECT_TRUE(t().platform.Video().CursorVisible());
  keys().Key(key::Escape);
  Restart();
  PaintScreen();
  keys().Key(key::Enter);
  EXPECT_FALSE(EditMask());
  EXPECT_EQ(Cells(), before);
  EXPECT_FALSE(t().platform.Video().CursorVisible());
}

TEST_F(MaskTest, F1InTheMaskEditorExplainsMasks) {
  keys().Extended(scan::F1);
  ASSERT_TRUE(EditMask());
  EXPECT_EQ(Text(8, 19, 66), "  Enter a DOS mask <FILENAME.EXENSION> to filter");
}

class SeparatorTest : public SetupTest {
 protected:
  bool Choose() {
    return Waiting([&] { t().program.setup.ChooseSeparator(); });
  }
  int CurrentEntry() {
    for (int entry = 1; entry <= 5; ++entry) {
      if (Cell(11 + entry, 27).attr == colors().selection) return entry;
    }
    return 0;
  }
};

TEST_F(SeparatorTest, ChooserOpensOnTheStoredCharacter) {
  struct Case {
    uint8_t stored;
    int entry;
  } cases[] = {{0xC4, 1}, {0xCD, 2}, {'-', 3}, {'=', 4}, {' ', 5}, {'X', 5}, {0, 5}, {0xFF, 5}};
  for (const Case& c : cases) {
    Restart();
    settings().separator = c.stored;
    ASSERT_TRUE(Choose());
    EXPECT_EQ(CurrentEntry(), c.entry) << int(c.stored);
  }
  EXPECT_EQ(Text(8, 20, 59), "╔═ ► Set Title/File Separation Line ◄ ═╗");
  EXPECT_EQ(Text(10, 25, 54), "↑ ↓ To Select   ◄─┘ To Execute");
  EXPECT_EQ(Text(12, 27, 52), " One Solid Line   ─────── ");
  EXPECT_EQ(Text(13, 27, 52), " Two Solid Lines  ═══════ ");
  EXPECT_EQ(Text(14, 27, 52), " One Dashed Line  ------- ");
  EXPECT_EQ(Text(15, 27, 52), " Two Dashed Lines ======= ");
  EXPECT_EQ(Text(16, 27, 52), " No Separation Line       ");
}

TEST_F(SeparatorTest, EnterStoresTheChosenCharacterAndEscapeKeepsTheOldOne) {
  struct Case {
    const char* name;
    uint8_t stored;
    std::vector<uint8_t> scans;
    uint8_t last;
    uint8_t expected;
  } cases[] = {
      {"down", 0xC4, {scan::Down}, key::Enter, 0xCD},
      {"up wraps to the last", 0xC4, {scan::Up}, key::Enter, 0x20},
      {"down wraps to the first", 0x20, {scan::Down}, key::Enter, 0xC4},
      {"three downs", 0xC4, {scan::Down, scan::Down, scan::Down}, key::Enter, '='},
      {"foreign kept on escape", 'X', {}, key::Escape, 'X'},
      {"foreign, moved, escape", 'X', {scan::Up}, key::Escape, 'X'},
      {"foreign replaced on enter", 'X', {}, key::Enter, 0x20},
  };
  for (const Case& c : cases) {
    Restart();
    settings().separator = c.stored;
    for (uint8_t code : c.scans) keys().Extended(code);
    keys().Key(c.last);
    EXPECT_FALSE(Choose()) << c.name;
    EXPECT_EQ(settings().separator, c.expected) << c.name;
  }
}

TEST_F(SeparatorTest, F1AndOtherKeys) {
  keys().Keys("a").Extended(scan::Left).Extended(scan::F1);
  ASSERT_TRUE(Choose());
  EXPECT_EQ(t().platform.ErrorTones(), 2);
  EXPECT_EQ(Text(9, 19, 68), "       Select a line type to separate the title of");
  Restart();  // the main screen as it is, its "ESC " included, which the help rewrites
  const std::vector<TextCell> before = Cells();
  keys().Extended(scan::F1).Key(key::Escape).Extended(scan::Down).Key(key::Escape);
  EXPECT_FALSE(Choose());
  EXPECT_EQ(Cells(), before);
}

}  // namespace
}  // namespace tagmora
