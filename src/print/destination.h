#pragma once
// Where LPT1's bytes go, chosen once from the printer setting (TAGMORA_PRINTER, or the output
// of batch mode): a print file, a printer device or FIFO, a PDF or PNG drawing of the page, a
// CUPS queue. Returns the sink, or why the destination can never work, in words.
#include <memory>
#include <string>
#include <vector>

#include "platform/end_signal.h"
#include "platform/modules.h"
#include "platform/printer_sink.h"

namespace tagmora {

struct Destination {
  std::unique_ptr<PrinterSink> sink;  // null when refused
  std::string refusal;                // why, naming the path or queue
  // Where the print goes, in a few words for the screen: the path of a print file or device
  // (absolute), the path of a PDF or PNG followed by " (PDF)" or " (PNG proof)", "CUPS queue
  // NAME" or "CUPS default queue" (with " (raw PCL)" for cups-raw:).
  std::string description;
};

// A file no output may write into (an input disk, the settings file, the other output), and
// the words a refusal names it by.
struct KeptFile {
  std::string path;  // absolute, or from the current directory
  std::string name;  // "the settings file", "the input disk a.img"
};

inline KeptFile SettingsFileKept(std::string path) {
  return {std::move(path), "the settings file"};
}

// Why writing a file at `path` (absolute) can never work, in the words a refusal gives; empty
// when it can. Refused: a folder, a missing path under /dev, one of `kept` (see SameHostFile), an
// existing file named as a disk image is (see HasDiskImageEnding), a socket or other special file, a file
// whose folder is missing or cannot be written, a file that cannot be written. Print files and catalogues
// share it, so both are refused in the same words.
std::string OutputFileProblem(const std::string& path, const std::vector<KeptFile>& kept);

// Where the print goes when neither TAGMORA_PRINTER nor batch mode's -o names a destination.
inline constexpr const char* kDefaultPrinter = "LPT1.PCL";

// `value` is the setting as the user gave it:
//   cups:QUEUE, cups-raw:QUEUE      a CUPS queue (QUEUE empty: the default destination), as a
//                                   PDF or as the PCL bytes unchanged
//   a path ending in .pdf or .png   a PDF of the pages, or a proof on the label stock
//   a character device or a FIFO    that device, opened at every print run
//   any other path                  a print file
// A relative path is taken from startupDirectory. Refused: what OutputFileProblem refuses (for a
// PNG proof NAME.png, also a kept file that is one of its later pages NAME-2.png, NAME-3.png...
// by name), a device or FIFO that is one of `kept`, the program's own terminal, a CUPS queue
// that does not exist or a scheduler that does not answer, and a PDF, PNG or CUPS destination
// whose module of `modules` cannot be loaded. A device or FIFO that is not ready yet
// is not refused: it is the printer's not-ready error at a print run. `endSignal` names the signal
// that asks the program to end: a wait for a CUPS scheduler, at the check or later, gives up at
// once when there is one.
Destination OpenDestination(const std::string& value, const std::string& startupDirectory,
                            const std::vector<KeptFile>& kept, Modules& modules,
                            const EndSignalCheck& endSignal = nullptr);

}  // namespace tagmora
