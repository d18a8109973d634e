#pragma once
// Where LPT1's bytes go, chosen once from the printer setting (TAGMORA_PRINTER, or the output
// of batch mode): a print file, a printer device or FIFO, a PDF or PNG drawing of the page, a
// CUPS queue. Returns the sink, or why the destination can never work, in words.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/end_signal.h"
#include "platform/host/output_guard.h"
#include "platform/modules.h"
#include "platform/printer_sink.h"

namespace tagmora {

class SinkMadeBeside;

struct Destination {
  std::unique_ptr<PrinterSink> sink;  // null when refused
  std::string refusal;                // why, naming the path or queue
  // Where the print goes, in a few words for the screen: the path of a print file or device
  // (absolute), the path of a PDF or PNG followed by " (PDF)" or " (PNG proof)", "CUPS queue
  // NAME" or "CUPS default queue" (with " (raw PCL)" for cups-raw:).
  std::string description;
  // The bytes go on as they are, to a PCL printer: a print file, a device or FIFO, cups-raw:.
  // The stocks of one label a page print on no such destination.
  bool takesPcl = false;
  // The check each file the sink writes gets before its first byte (the print file, the PDF,
  // every page of a proof), with the words of what it refused; shared with the sink.
  std::shared_ptr<OutputGuard> guard;
  // A PDF or PNG sink made beside the caller (DrawingLoad::Beside) is this one, owned by `sink`
  // and then by whoever takes it: its Refusal() says why it could not be made after all (the
  // drawing module or the fonts did not load), for the caller to tell. Null for any other.
  SinkMadeBeside* madeBeside = nullptr;
};

// Why writing a file at `path` (absolute) can never work, in the words a refusal gives; empty
// when it can. Refused: a folder, a missing path under /dev, what OutputGuard refuses (one of
// `kept`, an existing disk image), a socket or other special file, a file whose folder is missing
// or cannot be written, a file that cannot be written. Print files and catalogues
// share it, so both are refused in the same words.
std::string OutputFileProblem(const std::string& path, const std::vector<KeptFile>& kept);

// Why labels on the stock named `stock` (as the user named it; empty: the sheets) cannot be
// printed to `destination`, in words; empty when they can. A stock of one label a page is for a
// label printer, which takes no PCL: not to a print file, a device or cups-raw:.
std::string StockProblem(const std::string& stock, const Destination& destination);

// Where the print goes when neither TAGMORA_PRINTER nor batch mode's -o names a destination.
inline constexpr const char* kDefaultPrinter = "LPT1.PCL";

// `value` is the setting as the user gave it:
//   cups:QUEUE, cups-raw:QUEUE      a CUPS queue (QUEUE empty: the default destination), as a
//                                   PDF or as the PCL bytes unchanged
//   a path ending in .pdf or .png   a PDF of the pages, or a proof on the label stock
//   a character device or a FIFO    that device, opened at every print run
//   any other path                  a print file
// A relative path is taken from startupDirectory. Refused: what OutputFileProblem refuses (for a
// PNG proof NAME.png, also any later page NAME-2.png, NAME-3.png... that OutputGuard refuses: an
// existing one, or a kept file of that name), a device or FIFO that is one of `kept`, the program's own
// terminal, a CUPS queue that does not exist or a scheduler that does not answer, and a PDF, PNG or CUPS
// destination whose module of `modules` cannot be loaded. With `drawing` Beside, a PDF or PNG sink is made
// beside the caller (SinkMadeBeside) where Modules::DrawingInstalled says the module and the fonts are
// installed, so that their loading delays nothing (a module that does not load after all makes a printer
// that is never ready); else at once, refused here when it cannot be. A device or FIFO that is not ready yet
// is not refused: it is the printer's not-ready error at a print run. `endSignal` names the signal that asks
// the program to end: a wait for a CUPS scheduler, at the check or later, gives up at once when there is one.
// The sink checks each file again with the guard before it writes into it, and refuses it with access denied
// (5). A print file of `runs` Session grows by each run of the session (FileSink); of One, as batch mode
// prints, the one run is written beside it and takes its place whole (OneRunFileSink).
enum class DrawingLoad : uint8_t { Now, Beside };
enum class PrintFileRuns : uint8_t { Session, One };
Destination OpenDestination(const std::string& value, const std::string& startupDirectory,
                            std::vector<KeptFile> kept, Modules& modules,
                            const EndSignalCheck& endSignal = nullptr, DrawingLoad drawing = DrawingLoad::Now,
                            PrintFileRuns runs = PrintFileRuns::Session);

}  // namespace tagmora
