#pragma once
// Printing through a CUPS scheduler: a queue as LPT1, each print run one job. libcups and the
// exchanges with the scheduler live in a module of the program (platform/sinks/cups_*), loaded
// only by a run that prints to CUPS (modules.h); what the program sees of it is this interface.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/byte_stream.h"
#include "platform/end_signal.h"
#include "platform/printer_sink.h"

namespace tagmora {

// A finished run as its composer is handed it: its PCL bytes (in pieces), the labels its pages'
// notes gave (PageNote::labels, in print order; none for a sheet stock) and the job it began with.
struct RunToCompose {
  const ByteSource& pcl;
  const std::vector<LabelLines>& labels;
  const PrintJob& job;
};

// What a composer made: whether it made the document, and, for pages whose size is not the
// paper the job names (a stock of one label a page), the size of its largest page.
struct ComposedDocument {
  bool made = false;
  double widthPt = 0, heightPt = 0;
};

// Turns a whole run into the document a job carries, handed to `out` as it is made.
using DocumentComposer = std::function<ComposedDocument(const RunToCompose& run, const ByteTaker& out)>;

// What a job carries: its document format, and how a run's PCL bytes become that document. A
// composed document is drawn on the paper of the job's stock, and its job asks for that paper
// unscaled (PrintJob::media, or for a stock of one label a page the queue's media of its page
// size); the PCL bytes unchanged ask for nothing.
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
