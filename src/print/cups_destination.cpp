#include "print/cups_destination.h"

#include <string_view>

#include "platform/sinks/cups_scheduler.h"

namespace tagmora {
namespace {

constexpr std::string_view kRawPrefix = "cups-raw:";
constexpr std::string_view kPdfPrefix = "cups:";

}  // namespace

std::optional<CupsDestination> OpenCupsDestination(const std::string& value, const DocumentComposer& toPdf,
                                                   const std::string& server,
                                                   const EndSignalCheck& endSignal) {
  const bool raw = value.starts_with(kRawPrefix);
  if (!raw && !value.starts_with(kPdfPrefix)) return std::nullopt;
  const std::string queue = value.substr(raw ? kRawPrefix.size() : kPdfPrefix.size());
  CupsDestination destination;
  destination.description =
      (queue.empty() ? std::string("CUPS default queue") : "CUPS queue " + queue) + (raw ? " (raw PCL)" : "");
  // A PDF job of PCL bytes would print as garbage, or not at all.
  if (!raw && !toPdf) {
    destination.refusal = "CUPS queue " + queue + " is sent PDFs, and this build cannot draw one";
    return destination;
  }
  CupsScheduler scheduler(server, endSignal);
  destination.refusal = scheduler.QueueProblem(queue);
  if (!destination.refusal.empty()) return destination;
  destination.sink = std::make_unique<CupsSink>(
      std::move(scheduler), queue, raw ? RawCupsDocument() : CupsDocument{"application/pdf", toPdf});
  return destination;
}

}  // namespace tagmora
