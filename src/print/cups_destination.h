#pragma once
// A CUPS queue as LPT1, from a printer setting: "cups-raw:QUEUE" sends each run's PCL bytes
// unchanged (a PCL printer behind CUPS), "cups:QUEUE" sends the run drawn as a PDF, so that any
// printer CUPS drives prints it; an empty QUEUE is CUPS's default destination.
#include <memory>
#include <optional>
#include <string>

#include "platform/cups_printing.h"
#include "platform/modules.h"
#include "platform/printer_sink.h"

namespace tagmora {

struct CupsDestination {
  std::unique_ptr<PrinterSink> sink;  // null when refused
  std::string refusal;                // why the queue cannot work, naming it
  std::string description;            // the queue in words, for the ready notice
};

// Nothing when `value` names no CUPS queue. Otherwise the queue's sink, or, when the CUPS module
// cannot be loaded, the scheduler does not answer or has no such queue, why not. `toPdf` draws a
// run as a PDF (cups: is refused without it); `server` is the scheduler (empty: CUPS's own
// choice, CUPS_SERVER and client.conf); `endSignal` ends any wait for it, the check's and the
// sink's later ones.
[[nodiscard]] std::optional<CupsDestination> OpenCupsDestination(const std::string& value, Modules& modules,
                                                                 const DocumentComposer& toPdf,
                                                                 const std::string& server = "",
                                                                 const EndSignalCheck& endSignal = nullptr);

// True when `value` names a CUPS queue whose runs are drawn as PDFs (cups:, not cups-raw:).
bool IsDrawnCupsQueue(const std::string& value);
// True when `value` names a CUPS queue of either kind, not a path.
bool IsCupsQueue(const std::string& value);

}  // namespace tagmora
