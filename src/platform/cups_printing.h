#pragma once
// Printing through a CUPS scheduler: a queue as LPT1, each print run one job. libcups and the
// exchanges with the scheduler live in a module of the program (platform/sinks/cups_*), loaded
// only by a run that prints to CUPS (modules.h); what the program sees of it is this interface.
#include <functional>
#include <memory>
#include <string>

#include "platform/byte_stream.h"
#include "platform/end_signal.h"
#include "platform/printer_sink.h"

namespace tagmora {

// Turns a whole run's PCL bytes (`pcl`) into the document a job carries, handed to `out` as it
// is made. False when it cannot be made.
using DocumentComposer = std::function<bool(const ByteSource& pcl, const ByteTaker& out)>;

// What a job carries: its document format, and how a run's PCL bytes become that document. A
// composed document is drawn on the paper of the job's stock, and its job asks for that paper
// unscaled (PrintJob::media); the PCL bytes unchanged ask for nothing.
struct CupsDocument {
  std::string format;        // an IPP document-format, such as "application/pdf"
  DocumentComposer compose;  // empty: the PCL bytes go unchanged
};

// The PCL bytes unchanged, for a PCL printer behind CUPS.
inline CupsDocument RawCupsDocument() {
  return CupsDocument{"application/vnd.cups-raw", nullptr};
}

struct CupsQueue {
  std::unique_ptr<PrinterSink> sink;  // null when refused
  std::string refusal;                // why the queue cannot work, naming it
};

// The CUPS module's entry.
class CupsPrinting {
 public:
  virtual ~CupsPrinting() = default;
  // The sink of `queue` ("": the default destination) on `server` (a unix socket path or
  // host[:port]; "": CUPS's own choice, CUPS_SERVER and client.conf), each run sent as
  // `document`; or, when the scheduler does not answer or has no such queue, why not. A run's
  // bytes wait in a temporary file, not in memory, until it ends. `endSignal` ends any wait for
  // the scheduler, the check's and the sink's later ones.
  virtual CupsQueue OpenQueue(const std::string& server, const std::string& queue, CupsDocument document,
                              const EndSignalCheck& endSignal) = 0;
};

}  // namespace tagmora
