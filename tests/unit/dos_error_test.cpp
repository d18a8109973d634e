/*
 * Checks the wording of DOS error messages and the reporter that shows them in a box.
 * DosErrorMessage is tested as a plain function from a code and three texts to a string. The
 * reporter tests set a pending code in `dos`, script the keys, run the report and then look at the
 * screen, the flags and what is left of the codes. A script with no key left throws ScriptEnded at
 * the box's key read, which lets a test inspect the box while it is still open.
 */
#include "tui/dos_error.h"

#include <gtest/gtest.h>

#include "platform/keys.h"
#include "support/box_text.h"
#include "support/scripted_platform.h"
#include "support/test_program.h"

namespace tagmora {
namespace {

using testing::ScreenText;
using testing::ScriptedPlatform;
using testing::ScriptEnded;

TEST(DosErrorMessageTest, EveryCodeOfTheTable) {
  struct Case {
    int code;
    const char* message;
  } cases[] = {
      {2, "File Tagmora.Dta Not Found!"},
      {3, "Invalid Path!"},
      {8, "Out of System Memory!"},
      {15, "Invalid Drive Number!"},
      {18, "No *.* files found on A:\\ drive!"},
      {100, "A:\\Drive Disk Read Error!"},
      {101, "A:\\Disk Write Error!"},
      {150, "A:\\Drive Disk Is Write Protected!"},
      {152, "A:\\Drive NOT Ready!   Please insert a disk."},
      {154, "A:\\Drive Disk Data Error!"},
      {156, "A:\\Drive Disk Seek Error!"},
      {157, "General Error Reading Disk in Drive A:\\!"},
      {158, "A:\\Drive Disk Sector Not Found!"},
      {159, "Printer OUT of Paper!"},
      {160, "Printer/Peripheral Device NOT Ready!"},
      {162, "General Error Reading Disk in Drive A:\\!"},
      {241, "A:\\GAMES Directory Full!"},
      {242, "File Size Overflow!"},
      {5, "Unknown DOS Error Number : 5"},
      {1, "Unknown DOS Error Number : 1"},
      {151, "Unknown DOS Error Number : 151"},
      {4000, "Unknown DOS Error Number : 4000"},
  };
  // The three texts stay the same for each code, so a row shows which of them its message uses: 18
  // takes the mask and drive, 241 the directory. A code outside the table is shown by its number.
  for (const Case& c : cases) {
    EXPECT_EQ(DosErrorMessage(c.code, "*.*", "A:\\", "A:\\GAMES"), c.message) << c.code;
  }
}

TEST(DosErrorMessageTest, EmptyDriveTextAndOddInputs) {
  struct Case {
    int code;
    const char* mask;
    const char* drive;
    const char* directory;
    const char* message;
  } cases[] = {
      {152, "*.*", "", "", "Drive NOT Ready!   Please insert a disk."},
      {157, "*.*", "", "", "General Error Reading Disk in Drive !"},
      {162, "*.*", "", "", "General Error Reading Disk in Drive !"},
      {100, "*.*", "", "", "Drive Disk Read Error!"},
      {18, "*.COM", "B:\\", "", "No *.COM files found on B:\\ drive!"},
      {241, "*.*", "A:\\", "", " Directory Full!"},
      // A mask that looks like a placeholder is shown as it is.
      {18, "{drive}", "A:\\", "", "No {drive} files found on A:\\ drive!"},
      // Longer than 50 characters: cut.
      {18, "ABCDEFGH.XYZ", "A:\\", "", "No ABCDEFGH.XYZ files found on A:\\ drive!"},
      {241, "*.*", "A:\\", "A:\\SOFTWARE\\GAMES\\ARCADE\\SPACE\\LEVELS",
       "A:\\SOFTWARE\\GAMES\\ARCADE\\SPACE\\LEVELS Directory Fu"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DosErrorMessage(c.code, c.mask, c.drive, c.directory), c.message) << c.code << " " << c.mask;
  }
  // An 80-character directory is over the limit by itself, so the result must be cut to exactly
  // kDosMessageMax.
  EXPECT_EQ(DosErrorMessage(241, "*.*", "A:\\", std::string(80, 'D')).size(), kDosMessageMax);
}

class DosErrorReporterTest : public ::testing::Test {
 protected:
  // Runs the report; true when it stopped inside the message box (the script ran out).
  bool StoppedInBox() {
    try {
      // `result` is set only if the report returns; when the script runs out first it keeps its
      // earlier value.
      result = reporter.ReportDosError();
      return false;
    } catch (const ScriptEnded&) {
      return true;
    }
  }
  std::string MessageRow() { return testing::BoxText(screen, 12); }  // the box at row 10

  ScriptedPlatform platform;
  Screen screen{platform};
  Toolkit toolkit{platform, screen};
  DosState dos;
  Flags flags;
  Text mask = "*.*";
  Text drive = "A:\\";
  Text directory;
  // Declared last because members are built in order and the reporter is built from those above
  // it.
  DosErrorReporter reporter{dos, toolkit, flags, mask, drive, directory};
  bool result = false;
};

TEST_F(DosErrorReporterTest, NoPendingErrorShowsNothingAndClearsTheFlag) {
  // Starts as true so that the report can be seen to clear it.
  flags.errorReported = true;
  // Fills the screen with dots, so anything drawn would show as a change in the row where a
  // message would stand.
  screen.FillRect(1, 1, 25, 80, 0x07, '.');
  EXPECT_FALSE(StoppedInBox());
  EXPECT_FALSE(result);
  EXPECT_FALSE(flags.errorReported);
  EXPECT_EQ(ScreenText(screen, 12, 1, 80), std::string(80, '.'));
  EXPECT_EQ(platform.Bells(), 0);
}

TEST_F(DosErrorReporterTest, PendingIoResultIsShownInAlertColoursAndConsumed) {
  dos.ioResult = 152;
  drive = "B:\\";  // the texts are read when the report is made
  ASSERT_TRUE(StoppedInBox());
  EXPECT_EQ(MessageRow(), "B:\\Drive NOT Ready!   Please insert a disk.");
  int corner = 1;
  while (corner < 80 && screen.Cell(10, corner).ch != 0xC9) ++corner;  // the double frame's corner
  ASSERT_LT(corner, 80);
  EXPECT_EQ(screen.Cell(10, corner).attr, toolkit.Colors().alertFrame);
  // Skips the padding after the frame to the first letter of the message, whose colour is then
  // checked.
  int text = corner + 1;
  while (text < 80 && screen.Cell(12, text).ch == ' ') ++text;
  EXPECT_EQ(screen.Cell(12, text).ch, 'B');
  EXPECT_EQ(screen.Cell(12, text).attr, toolkit.Colors().alertText);
  // The box is still waiting for its key here, so the code is taken and the flag set before the
  // wait, not after it.
  EXPECT_EQ(dos.ioResult, 0);
  EXPECT_TRUE(flags.errorReported);
}

TEST_F(DosErrorReporterTest, DosErrorStateTakesPrecedenceAndBothAreGoneAfterwards) {
  dos.ioResult = 152;
  dos.dosError = 18;
  mask = "*.TXT";
  ASSERT_TRUE(StoppedInBox());
  EXPECT_EQ(MessageRow(), "No *.TXT files found on A:\\ drive!");

  // Both codes are set again because the first report has consumed them. This time Escape closes
  // the box and the report returns.
  dos.ioResult = 152;
  dos.dosError = 18;
  platform.Key(key::Escape);
  EXPECT_FALSE(StoppedInBox());
  EXPECT_TRUE(result);
  EXPECT_TRUE(flags.errorReported);
  EXPECT_EQ(dos.ioResult, 0);
  EXPECT_EQ(dos.dosError, 0);
  EXPECT_FALSE(reporter.ReportDosError());  // reported once only
}

TEST_F(DosErrorReporterTest, KeysTypedAheadAfterTheEscapeAreDiscarded) {
  dos.ioResult = 5;
  platform.Key(key::Escape).Keys("q");
  // Puts these keys in the type-ahead at the first key read, the one that gets the Escape. The
  // extended marker and the F1 scan code are one key in two parts, and both must go.
  platform.typeAheadAtKeyRead[0] = {'x', key::Extended, scan::F1, 'y'};
  EXPECT_FALSE(StoppedInBox());
  EXPECT_TRUE(result);
  EXPECT_EQ(platform.TypeAheadLeft(), 0u);
  // Only the type-ahead is emptied; `q` belongs to the script and is still delivered by the next
  // wait.
  EXPECT_EQ(platform.KeysLeft(), 1u);  // the key the user types later is still to come
  EXPECT_EQ(platform.WaitForKey(), 'q');
}

}  // namespace
}  // namespace tagmora
