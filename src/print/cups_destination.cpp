#include "print/cups_destination.h"

#include <string_view>

#include "platform/cups_scheduler.h"

namespace tagmora {
namespace {

constexpr std::string_view kRawPrefix = "cups-raw:";
constexpr std::string_view kPdfPrefix = "cups:";

}  // namespace

std::optional<CupsDestination> OpenCupsDestination(const std::string& value, const DocumentComposer& toPdf,
                                                   const std::string& server) {
  const bool raw = value.starts_with(kRawPrefix);
  if (!raw && !value.starts_with(kPdfPrefix)) return std::nullopt;
  const std::string queue = value.substr(raw ? kRawPrefix.size() : kPdfPrefix.size());
  CupsDestination destination;
  // A PDF job of PCL bytes would print as garbage, or not at all.
  if (!raw && !toPdf) {
    destination.refusal = "\"" + value + "\": this build cannot draw the page as a PDF for CUPS";
    return destination;
  }
  CupsScheduler scheduler(server);
  const std::string problem = scheduler.QueueProblem(queue);
  if (!problem.empty()) {
    destination.refusal = "\"" + value + "\": " + problem;
    return destination;
  }
  destination.sink = std::make_unique<CupsSink>(
      std::move(scheduler), queue, raw ? RawCupsDocument() : CupsDocument{"application/pdf", toPdf});
  return destination;
}

}  // namespace tagmora
