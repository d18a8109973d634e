// The entry of the CUPS module (tagmora-cups.so), built into the module alone.
#include <cstring>

#include "platform/modules.h"
#include "platform/sinks/cups_printing.h"

extern "C" __attribute__((visibility("default"))) tagmora::CupsPrinting* tagmora_cups_module(
    const char* version) {
  return std::strcmp(version, TAGMORA_BUILD_VERSION) == 0 ? &tagmora::CupsPrintingModule() : nullptr;
}
