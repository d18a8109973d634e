#include "platform/sinks/cups_printing.h"

#include "platform/sinks/cups_scheduler.h"
#include "platform/sinks/cups_sink.h"

namespace tagmora {
namespace {

class Printing : public CupsPrinting {
 public:
  CupsQueue OpenQueue(const std::string& server, const std::string& queue, CupsDocument document,
                      const EndSignalCheck& endSignal) override {
    CupsScheduler scheduler(server, endSignal);
    CupsQueue opened;
    opened.refusal = scheduler.QueueProblem(queue);
    if (opened.refusal.empty())
      opened.sink = std::make_unique<CupsSink>(std::move(scheduler), queue, std::move(document));
    return opened;
  }
};

}  // namespace

CupsPrinting& CupsPrintingModule() {
  static Printing printing;
  return printing;
}

}  // namespace tagmora
