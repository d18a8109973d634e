#include "help/help_texts.h"

namespace tagmora::help {
namespace {

constexpr HelpLine kFirstMainPage[] = {
    {8, "      Select 3½ or 5¼ inch diskette size.  Place a"},
    {9, "disk in the current drive and select a label posi-"},
    {10, "tion  with arrow keys.  Press ENTER to fill label."},
    {11, "Repeat until desired labels are filled.  Use Avery"},
    {12, "5196, or 5197 labels, and fill BACKWARDS from last"},
    {13, "label.   Press  F3 to begin the printing sequence."},
    {14, "Tagmora requires a HP DeskJet, Laserjet, or compa-"},
    {15, "tible printer, supporting 12 and 6 point fonts, or"},
    {16, "Courier 12 point and standard 8.5 Lineprinter.  Up"},
    {17, "to 45 files are read from the disk in the selected"},
    {18, "drive and directory, and printed on filled labels."},
    {19, "A drive may be a folder, a disk image or a device."},
};

constexpr HelpLine kSecondMainPage[] = {
    {8, "     ESCAPE key cancels any function or quits pro-"},
    {9, "gram.  ARROW keys select a label position.   ENTER"},
    {10, "fills selected  label array.  F1  gets interactive"},
    {11, "help.   F2  views files on the disk in the current"},
    {12, "drive  and directory,  as filtered  by current DOS"},
    {13, "File Mask; directories appear in inverse color and"},
    {14, "print in italics. F3 prints all filled labels.  F4"},
    {15, "clears all labels.  F5 toggles from 5¼ and 3½ inch"},
    {16, "layout.  F6 sets,  saves,  or retrieves basic pro-"},
    {19, "F3 prints to a file, device, PDF, PNG or CUPS.    "},
};

constexpr HelpLine kWithDriveChange[] = {
    {17, "gram parameters.  F7  changes DOS Path for current"},
    {18, "drive.  F8 changes drive to or from A/B.          "},
};

constexpr HelpLine kWithoutDriveChange[] = {
    {17, "gram parameters.  F7 changes DOS Path.            "},
    {18, "                                                  "},
};

constexpr HelpLine kMarginsTopic[] = {
    {8, "     Default margins are pre-set according to disk"},
    {9, "size.   Left margin is 3  columns for both  3½ and"},
    {10, "5¼ inch diskettes.   Start row is  6  for  5¼ inch"},
    {11, "diskettes, and 14 for 3½ inch diskettes.   Be sure"},
    {12, "margin dip switches on your printer are set set to"},
    {13, "row one, and column one.  If default margins don't"},
    {14, "allign in your printer,  adjust start row and left"},
    {15, "margin with arrow keys. Label lengths are FIXED to"},
    {16, "the size of Avery 5196 & 5197 labels,  and are NOT"},
    {17, "adjustable within this program. To conserve costly"},
    {18, "labels, align margins with a sheet of test paper."},
};

constexpr HelpLine kSetupTopic[] = {
    {8, "        Set Label Margins to allow modification of"},
    {9, "absolute top and left starting margins for printer"},
    {10, "registration.  Enter a File  Mask to view or print"},
    {11, "files  by  name and extension.  Set a Line Type to"},
    {12, "separate Title/Comment from Filenames. Save or re-"},
    {13, "trieve selections to or from a disk file.  Restore"},
    {14, "all settings to program defaults. Remember to save"},
    {15, "changes!   At startup, Tagmora  automatically  re-"},
    {16, "trieves  ALL changes previously made EXCEPT Direc-"},
    {17, "tory  Path and Titles,  but ONLY if they have been"},
    {18, "saved. Optionally add a comment line to titles."},
};

constexpr HelpLine kLineTypeTopic[] = {
    {9, "       Select a line type to separate the title of"},
    {10, "a file from the subsequent file names printed on a"},
    {11, "label.  Most printers will recognize all types.  A"},
    {12, "few printers,  however,  don't  have IBM  extended"},
    {13, "character recognition that is compatible with this"},
    {14, "labeling  program.  If solid line  selections pro-"},
    {15, "duce  unwanted line characters,  select either one"},
    {16, "of the dashed line types, or no line at all."},
};

constexpr KeyHelp kEditingKeys[] = {
    {13, "←→", "Move cursor right or left"},       {14, "BS", "Destructive backspace to left"},
    {15, "Home", "Move cursor to line beginning"}, {16, "End", "Move cursor to line end"},
    {17, "Del", "Delete character at cursor"},     {18, "Ctrl-End", "Delete entire title line"},
};

}  // namespace

std::span<const HelpLine> FirstMainPage() {
  return kFirstMainPage;
}
std::span<const HelpLine> SecondMainPage() {
  return kSecondMainPage;
}
std::span<const HelpLine> SecondPageDriveRows(bool driveChangeAvailable) {
  if (driveChangeAvailable) return kWithDriveChange;
  return kWithoutDriveChange;
}
std::span<const HelpLine> MarginsTopic() {
  return kMarginsTopic;
}
std::span<const HelpLine> SetupTopic() {
  return kSetupTopic;
}
std::span<const HelpLine> LineTypeTopic() {
  return kLineTypeTopic;
}
std::span<const KeyHelp> EditingKeys() {
  return kEditingKeys;
}

const EditingIntro kMaskIntro{"  Enter a DOS mask <FILENAME.EXENSION> to filter",
                              "viewing and printing of files. Default is '*.*'."};
const EditingIntro kPathIntro{"    Enter a path to select an alternate direc-", "tory on "};
const EditingIntro kLabelIntro{"    Enter a label Title/Comment to describe the nature",
                               "of the disk in the current drive."};
const char* const kPathIntroTail = " Drive, WITHOUT filename or Dos Mask!  ";

const char* const kHelpTitle = " ► Help ◄ ";
const char* const kFirstPageFooter = " ► Page Down Key For Main Menu Help ◄ ";
const char* const kSecondPageFooter = " ► Page Up key For Basic Help ◄ ";
const char* const kEditingHeading = "Editing Commands";

}  // namespace tagmora::help
