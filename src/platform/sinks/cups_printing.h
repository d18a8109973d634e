#pragma once
// CUPS printing as the CUPS module offers it (cups_printing.h of the seam): the queue checked at
// start-up, then its sink.
#include "platform/cups_printing.h"

namespace tagmora {

// The CUPS module's interface; it keeps no state of its own.
CupsPrinting& CupsPrintingModule();

}  // namespace tagmora
