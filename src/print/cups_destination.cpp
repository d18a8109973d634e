#include "print/cups_destination.h"

#include <string_view>

namespace tagmora {
namespace {

constexpr std::string_view kRawPrefix = "cups-raw:";
constexpr std::string_view kPdfPrefix = "cups:";

}  // namespace

bool IsDrawnCupsQueue(const std::string& value) {
  return value.starts_with(kPdfPrefix);
}

bool IsCupsQueue(const std::string& value) {
  return value.starts_with(kPdfPrefix) || value.starts_with(kRawPrefix);
}

std::optional<CupsDestination> OpenCupsDestination(const std::string& value, Modules& modules,
                                                   const DocumentComposer& toPdf, const std::string& server,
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
  CupsPrinting* cups = modules.Cups(destination.refusal);
  if (cups == nullptr) {
    destination.refusal = "\"" + value + "\": " + destination.refusal;
    return destination;
  }
  CupsQueue opened = cups->OpenQueue(
      server, queue, raw ? RawCupsDocument() : CupsDocument{"application/pdf", toPdf}, endSignal);
  destination.sink = std::move(opened.sink);
  destination.refusal = std::move(opened.refusal);
  return destination;
}

}  // namespace tagmora
