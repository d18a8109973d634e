#pragma once
// The help pages as data: one table of rows per page, in UTF-8 (converted to code page 437
// when drawn). Rows are written at column 19 in the dialog text colour unless a table says
// otherwise.
#include <span>

namespace tagmora::help {

struct HelpLine {
  int row;
  const char* text;
};

// The editing topic's key table: key text at column 25, description at column 35.
struct KeyHelp {
  int row;
  const char* key;
  const char* description;
};

// The first line of the editing topic depends on the field being edited.
struct EditingIntro {
  const char* row8;
  const char* row9;  // for the path editor, followed by the drive text and kPathIntroTail
};

std::span<const HelpLine> FirstMainPage();
// The first page fills rows 8-19. Rows 8-16 and 19 (where the print can go) of the second page;
// rows 17-18 come from SecondPageDriveRows.
std::span<const HelpLine> SecondMainPage();
std::span<const HelpLine> SecondPageDriveRows(bool driveChangeAvailable);
std::span<const HelpLine> MarginsTopic();
std::span<const HelpLine> SetupTopic();
std::span<const HelpLine> LineTypeTopic();
std::span<const KeyHelp> EditingKeys();

extern const EditingIntro kMaskIntro;
extern const EditingIntro kPathIntro;
extern const EditingIntro kLabelIntro;
extern const char* const kPathIntroTail;

extern const char* const kHelpTitle;
extern const char* const kFirstPageFooter;
extern const char* const kSecondPageFooter;
extern const char* const kEditingHeading;

}  // namespace tagmora::help
