#include "tui/dos_error.h"

#include <string>

namespace tagmora {
namespace {

// Placeholders in the message templates: {mask} the file mask, {drive} the drive text,
// {dir} the directory part of the last scan's base.
struct DosMessage {
  int code;
  const char* text;
};

constexpr DosMessage kDosMessages[] = {
    {2, "File Tagmora.Dta Not Found!"},
    {3, "Invalid Path!"},
    {8, "Out of System Memory!"},
    {15, "Invalid Drive Number!"},
    {18, "No {mask} files found on {drive} drive!"},
    {100, "{drive}Drive Disk Read Error!"},
    {101, "{drive}Disk Write Error!"},
    {150, "{drive}Drive Disk Is Write Protected!"},
    {152, "{drive}Drive NOT Ready!   Please insert a disk."},
    {154, "{drive}Drive Disk Data Error!"},
    {156, "{drive}Drive Disk Seek Error!"},
    {157, "General Error Reading Disk in Drive {drive}!"},
    {158, "{drive}Drive Disk Sector Not Found!"},
    {159, "Printer OUT of Paper!"},
    {160, "Printer/Peripheral Device NOT Ready!"},
    {162, "General Error Reading Disk in Drive {drive}!"},
    {241, "{dir} Directory Full!"},
    {242, "File Size Overflow!"},
};

}  // namespace

Text DosErrorMessage(int code, std::string_view fileMask, std::string_view driveText,
                     std::string_view scanDirectoryPart) {
  for (const DosMessage& message : kDosMessages) {
    if (message.code == code) {
      return Cut(ExpandFields(message.text,
                              {{"{mask}", fileMask}, {"{drive}", driveText}, {"{dir}", scanDirectoryPart}}),
                 kDosMessageMax);
    }
  }
  return Cut("Unknown DOS Error Number : " + std::to_string(code), kDosMessageMax);
}

DosErrorReporter::DosErrorReporter(DosState& dos, Toolkit& toolkit, Flags& flags, const Text& fileMask,
                                   const Text& driveText, const Text& scanDirectoryPart)
    : dos_(dos),
      toolkit_(toolkit),
      flags_(flags),
      fileMask_(fileMask),
      driveText_(driveText),
      scanDirectoryPart_(scanDirectoryPart) {}

bool DosErrorReporter::ReportDosError() {
  int code = dos_.TakeIoResult();
  flags_.errorReported = code != 0;
  if (dos_.dosError != 0) {
    code = dos_.dosError;
    flags_.errorReported = true;
  }
  if (!flags_.errorReported) return false;

  const ColorScheme& colors = toolkit_.Colors();
  toolkit_.MessageBox(10, colors.alertFrame, colors.alertText, kDoubleFrame,
                      DosErrorMessage(code, fileMask_, driveText_, scanDirectoryPart_), true);
  toolkit_.FlushKeyboard();
  dos_.dosError = 0;
  return true;
}

}  // namespace tagmora
