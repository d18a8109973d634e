#pragma once
// Destinations that draw LPT1's bytes instead of sending them on: the PCL reader lays the
// print out as a PCL printer would, and at the end of every print run
//  - a PDF sink rewrites one letter-size PDF holding every page printed since the program
//    started (a cancelled run adds the page as far as it was printed);
//  - a PNG sink writes a proof of each new page at 150 dpi on the outlines of the run's label
//    stock, NAME.png for the first page, NAME-2.png, NAME-3.png... for the ones after it.
// On a stock of one label a page (the job names it) neither reads the PCL: each label of the
// run's notes becomes a PDF page of the stock's size or a proof of its own, when the run ends
// not cancelled (label_pages.h).
// Both are always ready and take every byte at once.
#include <memory>
#include <string>

#include "platform/cups_printing.h"
#include "platform/host/output_guard.h"
#include "platform/page_drawing.h"
#include "platform/printer_sink.h"

namespace tagmora {

// Each draws with `drawing`. nullptr when the page fonts are missing, with `error` saying so in
// words. `guard` (when given) is asked before each file is written (the PDF at every run, each
// page of a proof); a file it refuses is not written, and the run ends with access denied (5).
// A proof's page refused keeps its number for the next run.
std::unique_ptr<PrinterSink> MakePdfSink(PageDrawing& drawing, const std::string& path, std::string& error,
                                         std::shared_ptr<OutputGuard> guard = nullptr);
std::unique_ptr<PrinterSink> MakePngSink(PageDrawing& drawing, const std::string& path, std::string& error,
                                         std::shared_ptr<OutputGuard> guard = nullptr);

// A run's PCL bytes to the PDF of its pages, each run read by a printer fresh from a reset (for
// a CUPS job); the pages are drawn as the reader ends them and the PDF handed on as it is made.
// Empty when the page fonts are missing, with `error` saying so.
DocumentComposer PdfComposer(PageDrawing& drawing, std::string& error);

}  // namespace tagmora
