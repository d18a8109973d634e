#pragma once
// Where LPT1's bytes go, chosen once from the printer setting (TAGMORA_PRINTER, or the output
// of batch mode): a print file, a printer device or FIFO, a PDF or PNG drawing of the page, a
// CUPS queue. Returns the sink, or why the destination can never work, in words.
#include <memory>
#include <string>

#include "platform/printer_sink.h"

namespace tagmora {

struct Destination {
  std::unique_ptr<PrinterSink> sink;  // null when refused
  std::string refusal;                // why, naming the path or queue
};

// `value` is the setting as the user gave it; a relative path is taken from startupDirectory.
// settingsPath is the settings file, which must never receive printer bytes.
Destination OpenDestination(const std::string& value, const std::string& startupDirectory,
                            const std::string& settingsPath);

}  // namespace tagmora
