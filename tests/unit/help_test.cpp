#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help/help_window.h"
#include "platform/keys.h"
#include "support/scripted_platform.h"
#include "support/test_program.h"

namespace tagmora {
namespace {

using testing::ScreenRows;
using testing::ScreenText;
using testing::ScriptedPlatform;
using testing::TestProgram;

const std::vector<std::string> kFirstPage = {
    "      Select 3½ or 5¼ inch diskette size.  Place a",
    "disk in the current drive and select a label posi-",
    "tion  with arrow keys.  Press ENTER to fill label.",
    "Repeat until desired labels are filled.  Use Avery",
    "5196, or 5197 labels, and fill BACKWARDS from last",
    "label.   Press  F3 to begin the printing sequence.",
    "Tagmora requires a HP DeskJet, Laserjet, or compa-",
    "tible printer, supporting 12 and 6 point fonts, or",
    "Courier 12 point and standard 8.5 Lineprinter.  Up",
    "to 45 files are read from the disk in the selected",
    "drive and directory, and printed on filled labels.",
};
const std::string kFirstPageDriveKinds = "A drive may be a folder, a disk image or a device.";
// A row of the double border: corner, `before` lines, the text, `after` lines, corner.
std::string Border(const char* left, int before, const std::string& text, int after, const char* right) {
  std::string row = left;
  for (int i = 0; i < before; ++i) row += "═";
  row += text;
  for (int i = 0; i < after; ++i) row += "═";
  return row + right;
}

const std::string kFirstFooter = Border("╚", 12, " ► Page Down Key For Main Menu Help ◄ ", 8, "╝");

const std::vector<std::string> kSecondPageTop = {
    "     ESCAPE key cancels any function or quits pro-",
    "gram.  ARROW keys select a label position.   ENTER",
    "fills selected  label array.  F1  gets interactive",
    "help.   F2  views files on the disk in the current",
    "drive  and directory,  as filtered  by current DOS",
    "File Mask; directories appear in inverse color and",
    "print in italics. F3 prints all filled labels.  F4",
    "clears all labels.  F5 toggles from 5¼ and 3½ inch",
    "layout.  F6 sets,  saves,  or retrieves basic pro-",
};
const std::string kSecondPageDestinations = "F3 prints to a file, device, PDF, PNG or CUPS.    ";
const std::string kSecondFooter = Border("╚", 15, " ► Page Up key For Basic Help ◄ ", 11, "╝");

std::vector<std::string> SecondPage(bool withDriveChange) {
  std::vector<std::string> rows = kSecondPageTop;
  if (withDriveChange) {
    rows.push_back("gram parameters.  F7  changes DOS Path for current");
    rows.push_back("drive.  F8 changes drive to or from A/B.          ");
  } else {
    rows.push_back("gram parameters.  F7 changes DOS Path.            ");
    rows.push_back(std::string(50, ' '));
  }
  return rows;
}

const std::vector<std::string> kMarginsPage = {
    "     Default margins are pre-set according to disk",
    "size.   Left margin is 3  columns for both  3½ and",
    "5¼ inch diskettes.   Start row is  6  for  5¼ inch",
    "diskettes, and 14 for 3½ inch diskettes.   Be sure",
    "margin dip switches on your printer are set set to",
    "row one, and column one.  If default margins don't",
    "allign in your printer,  adjust start row and left",
    "margin with arrow keys. Label lengths are FIXED to",
    "the size of Avery 5196 & 5197 labels,  and are NOT",
    "adjustable within this program. To conserve costly",
    "labels, align margins with a sheet of test paper. ",
};

const std::vector<std::string> kSetupPage = {
    "        Set Label Margins to allow modification of",
    "absolute top and left starting margins for printer",
    "registration.  Enter a File  Mask to view or print",
    "files  by  name and extension.  Set a Line Type to",
    "separate Title/Comment from Filenames. Save or re-",
    "trieve selections to or from a disk file.  Restore",
    "all settings to program defaults. Remember to save",
    "changes!   At startup, Tagmora  automatically  re-",
    "trieves  ALL changes previously made EXCEPT Direc-",
    "tory  Path and Titles,  but ONLY if they have been",
    "saved. Optionally add a comment line to titles.   ",
};

// Rows 8 to 18; the line-type text sits on rows 9 to 16.
const std::vector<std::string> kLineTypePage = {
    std::string(50, ' '),
    "       Select a line type to separate the title of",
    "a file from the subsequent file names printed on a",
    "label.  Most printers will recognize all types.  A",
    "few printers,  however,  don't  have IBM  extended",
    "character recognition that is compatible with this",
    "labeling  program.  If solid line  selections pro-",
    "duce  unwanted line characters,  select either one",
    "of the dashed line types, or no line at all.      ",
    std::string(50, ' '),
    std::string(50, ' '),
};

const std::string kPlainBottom = Border("╚", 58, "", 0, "╝");

// The editing topic's rows 10 to 18 (columns 19 to 72) after the two intro rows.
const std::vector<std::string> kEditingCommands = {
    std::string(54, ' '),
    "                 Editing Commands                     ",
    "      ───────────────────────────────────────         ",
    "      ←→        Move cursor right or left             ",
    "      BS        Destructive backspace to left         ",
    "      Home      Move cursor to line beginning         ",
    "      End       Move cursor to line end               ",
    "      Del       Delete character at cursor            ",
    "      Ctrl-End  Delete entire title line              ",
};

class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override { StartWith(1); }

  void StartWith(int floppyDrives) {
    t = std::make_unique<TestProgram>();
    t->platform.floppyDrives = floppyDrives;
    t->StartUp();
  }

  // Opens the topic and runs the keys; returns true when the window is still open.
  bool Open(uint8_t topic) {
    return !t->Until([&] { t->program.help.ShowHelp(topic); });
  }

  std::vector<std::string> PageRows(int left = 19, int right = 68) {
    return ScreenRows(t->screen(), 8, 18, left, right);
  }
  std::string Footer() { return ScreenText(t->screen(), 20, 14, 73); }
  int ErrorTones() { return t->platform.ErrorTones(); }
  ScriptedPlatform& keys() { return t->platform; }

  std::unique_ptr<TestProgram> t;
};

TEST_F(HelpTest, WindowFrameTitleAndBlinkingEscapeHint) {
  ASSERT_TRUE(Open(HelpMain));
  const Screen& s = t->screen();
  EXPECT_EQ(ScreenText(s, 6, 14, 73), Border("╔", 24, " ► Help ◄ ", 24, "╗"));
  EXPECT_EQ(s.Cell(6, 39).ch, ' ');
  EXPECT_EQ(s.Cell(6, 40).ch, 0x10);
  for (int row = 7; row <= 19; ++row) {
    EXPECT_EQ(ScreenText(s, row, 14, 14), "║") << row;
    EXPECT_EQ(ScreenText(s, row, 73, 73), "║") << row;
  }
  EXPECT_EQ(s.Cell(6, 14).attr, t->colors().dialogFrame);
  EXPECT_EQ(s.Cell(7, 15).attr, t->colors().dialogFrame);
  EXPECT_EQ(s.Cell(8, 19).attr, t->colors().dialogText);
  EXPECT_EQ(s.Cell(8, 18).attr, t->colors().dialogFrame);
  // Shadow: two columns right of the frame and the row below it; over the sheet's blocks it is black.
  EXPECT_EQ(s.Cell(7, 74).attr, kBlackOnBlack);
  EXPECT_EQ(s.Cell(21, 75).attr, kBlackOnBlack);
  EXPECT_EQ(s.Cell(21, 16).attr, kGreyOnBlack);
  EXPECT_EQ(s.Cell(7, 76).attr, kGreyOnBlack);  // beyond the shadow the sheet is untouched
  EXPECT_EQ(ScreenText(s, 4, 3, 6), "ESC ");
  EXPECT_EQ(s.Cell(4, 3).attr, t->colors().keyName | kBlink);
  EXPECT_EQ(s.Cell(4, 6).attr, t->colors().keyName | kBlink);
}

TEST_F(HelpTest, EveryOnePageTopicShowsItsTextWithoutFooter) {
  struct Case {
    uint8_t topic;
    const std::vector<std::string>& rows;
  } cases[] = {{HelpMargins, kMarginsPage}, {HelpSetup, kSetupPage}, {HelpLineType, kLineTypePage}};
  for (const Case& c : cases) {
    SetUp();
    ASSERT_TRUE(Open(c.topic));
    EXPECT_EQ(PageRows(), c.rows) << int(c.topic);
    EXPECT_EQ(Footer(), kPlainBottom) << int(c.topic);
    EXPECT_EQ(t->screen().Cell(10, 19).attr, t->colors().dialogText) << int(c.topic);
  }
}

TEST_F(HelpTest, MainTopicOpensOnTheFirstPage) {
  ASSERT_TRUE(Open(HelpMain));
  EXPECT_EQ(PageRows(), kFirstPage);
  EXPECT_EQ(ScreenText(t->screen(), 19, 15, 72), "    " + kFirstPageDriveKinds + "    ");
  EXPECT_EQ(Footer(), kFirstFooter);
  EXPECT_EQ(t->screen().Cell(20, 27).ch, ' ');
  EXPECT_EQ(t->screen().Cell(20, 28).ch, 0x10);
}

TEST_F(HelpTest, SecondPageShowsTheDriveLineOnlyWithTwoDrives) {
  for (int drives : {1, 2}) {
    StartWith(drives);
    keys().Extended(scan::PgDn);
    ASSERT_TRUE(Open(HelpMain));
    EXPECT_EQ(PageRows(), SecondPage(drives == 2)) << drives;
    EXPECT_EQ(ScreenText(t->screen(), 19, 19, 68), kSecondPageDestinations) << drives;
    EXPECT_EQ(Footer(), kSecondFooter) << drives;
  }
}

// Each script is run into a freshly opened main topic; the page shown and the error tones
// sounded are checked while the window still waits.
TEST_F(HelpTest, MainTopicPagingAndItsTones) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool secondPage;
    int errorTones;
  } cases[] = {
      {"PgDn", {0, scan::PgDn}, true, 0},
      {"PgDn twice", {0, scan::PgDn, 0, scan::PgDn}, true, 1},
      {"PgDn then PgUp", {0, scan::PgDn, 0, scan::PgUp}, false, 0},
      {"PgUp on page one", {0, scan::PgUp}, false, 1},
      {"Q pages down", {'Q'}, true, 0},
      {"Q then I", {'Q', 'I'}, false, 0},
      {"I on page one", {'I'}, false, 1},
      {"small q", {'q'}, false, 1},
      {"small i after PgDn", {0, scan::PgDn, 'i'}, true, 1},
      {"other character", {'x'}, false, 1},
      {"Enter", {key::Enter}, false, 1},
      {"other extended key", {0, scan::F2}, false, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    for (uint8_t b : c.bytes) keys().Key(b);
    ASSERT_TRUE(Open(HelpMain)) << c.name;
    EXPECT_EQ(PageRows(), c.secondPage ? SecondPage(false) : kFirstPage) << c.name;
    EXPECT_EQ(ScreenText(t->screen(), 19, 19, 68),
              c.secondPage ? kSecondPageDestinations : kFirstPageDriveKinds)
        << c.name;
    EXPECT_EQ(Footer(), c.secondPage ? kSecondFooter : kFirstFooter) << c.name;
    EXPECT_EQ(ErrorTones(), c.errorTones) << c.name;
  }
}

TEST_F(HelpTest, OtherTopicsIgnorePagingKeysSilently) {
  for (uint8_t topic :
       {uint8_t{HelpEditing}, uint8_t{HelpMargins}, uint8_t{HelpSetup}, uint8_t{HelpLineType}, uint8_t{9}}) {
    SetUp();
    ASSERT_TRUE(Open(topic));
    const std::vector<std::string> before = ScreenRows(t->screen(), 6, 21);
    SetUp();
    keys().Extended(scan::PgDn).Extended(scan::PgUp).Keys("QI");
    ASSERT_TRUE(Open(topic));
    EXPECT_EQ(ScreenRows(t->screen(), 6, 21), before) << int(topic);
    EXPECT_EQ(ErrorTones(), 0) << int(topic);
    SetUp();
    keys().Keys("qi");
    ASSERT_TRUE(Open(topic));
    EXPECT_EQ(ErrorTones(), 2) << int(topic);
  }
}

TEST_F(HelpTest, EditingTopicFollowsTheFieldBeingEdited) {
  struct Case {
    const char* name;
    bool mask, path;
    const char* drive;
    const char* row8;
    const char* row9;
  } cases[] = {
      {"title", false, false, "A:\\", "    Enter a label Title/Comment to describe the nature",
       "of the disk in the current drive.                     "},
      {"mask", true, false, "A:\\", "  Enter a DOS mask <FILENAME.EXENSION> to filter      ",
       "viewing and printing of files. Default is '*.*'.      "},
      {"mask wins over path", true, true, "B:\\", "  Enter a DOS mask <FILENAME.EXENSION> to filter      ",
       "viewing and printing of files. Default is '*.*'.      "},
      {"path on B:", false, true, "B:\\", "    Enter a path to select an alternate direc-        ",
       "tory on B:\\ Drive, WITHOUT filename or Dos Mask!      "},
      {"path, no drive text", false, true, "", "    Enter a path to select an alternate direc-        ",
       "tory on  Drive, WITHOUT filename or Dos Mask!         "},
  };
  for (const Case& c : cases) {
    SetUp();
    t->program.flags.maskEditActive = c.mask;
    t->program.flags.pathEditActive = c.path;
    t->program.settings.driveText = c.drive;
    ASSERT_TRUE(Open(HelpEditing)) << c.name;
    std::vector<std::string> expected = {c.row8, c.row9};
    expected.insert(expected.end(), kEditingCommands.begin(), kEditingCommands.end());
    EXPECT_EQ(PageRows(19, 72), expected) << c.name;
    EXPECT_EQ(Footer(), kPlainBottom) << c.name;
  }
  const Screen& s = t->screen();
  EXPECT_EQ(s.Cell(11, 36).attr, t->colors().dialogFrame);
  EXPECT_EQ(s.Cell(12, 25).attr, t->colors().dialogFrame);
  EXPECT_EQ(s.Cell(18, 25).attr, t->colors().dialogFrame);
  EXPECT_EQ(s.Cell(18, 35).attr, t->colors().dialogText);
}

TEST_F(HelpTest, UnknownTopicOpensAnEmptyWindowThatClosesOnEscape) {
  for (uint8_t topic : {uint8_t{0}, uint8_t{6}, uint8_t{255}}) {
    SetUp();
    ASSERT_TRUE(Open(topic));
    for (const std::string& row : ScreenRows(t->screen(), 7, 19, 15, 72)) {
      EXPECT_EQ(row, std::string(58, ' ')) << int(topic);
    }
    EXPECT_EQ(Footer(), kPlainBottom);
    keys().Key(key::Escape);
    EXPECT_FALSE(Open(topic)) << int(topic);
  }
}

TEST_F(HelpTest, EscapeGivesBackTheScreenAndStopsTheBlink) {
  for (uint8_t topic : {uint8_t{HelpMain}, uint8_t{HelpEditing}, uint8_t{HelpLineType}}) {
    SetUp();
    // Something under the window and its shadow that a sloppy restore would lose.
    for (int row = 5; row <= 22; ++row) {
      t->screen().WriteAt(row, 12, static_cast<uint16_t>(0x10 + row),
                          std::string(68, static_cast<char>('A' + row)));
    }
    const std::vector<TextCell> before(t->platform.Video().cells.begin(), t->platform.Video().cells.end());
    keys().Extended(scan::PgDn).Keys("x").Key(key::Escape);
    ASSERT_FALSE(Open(topic));
    const std::vector<TextCell> after(t->platform.Video().cells.begin(), t->platform.Video().cells.end());
    EXPECT_EQ(after, before) << int(topic);
    EXPECT_EQ(t->screen().Cell(4, 3).attr, t->colors().keyName);
  }
}

TEST_F(HelpTest, F1OnTheMainScreenOpensTheMainTopic) {
  keys().Extended(scan::F1).Extended(scan::PgDn);
  t->Until([&] { t->program.RunCommandLoop(); });
  EXPECT_EQ(PageRows(), SecondPage(false));
  EXPECT_EQ(ErrorTones(), 0);
}

}  // namespace
}  // namespace tagmora
