#pragma once
// Where LPT1's bytes go: a print file, a printer device or FIFO, a PDF or PNG drawing of the page,
// a CUPS queue. One sink is chosen at start-up and sits behind the platform's printer; the print
// code above the platform never learns which one it has.
//
// A print run is BeginRun, any number of Writes, then EndRun; after a BeginRun that failed,
// neither follows. Bytes reach the sink in the order they are written, each exactly once: a byte
// the sink did not accept is offered again by the caller, never skipped.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace tagmora {

// What a sink may want to know of the run it is given: a CUPS job is titled after it and asks
// for its paper, a PNG proof draws the outlines of the label stock the page is printed on, and a
// stock of one label a page is drawn a label at a time from the page's notes.
struct PrintJob {
  PrintJob() = default;
  PrintJob(std::string title, std::string stock, std::string media = "")
      : title(std::move(title)), stock(std::move(stock)), media(std::move(media)) {}

  std::string title;  // the titles of the filled labels, in print order, joined with ", "
  std::string stock;  // the label stock the page is printed on, by name ("avery-5197")
  // The stock's paper as IPP names media ("na_letter_8.5x11in"); empty for a stock of one label
  // a page, whose job asks for the queue's media of its page size.
  std::string media;
  // Where a sink that judges its pages against the stock says what it found, a line at a time
  // (batch mode prints them); empty: nowhere.
  std::function<void(const std::string& line)> report;
};

// What one filled label of the page prints, top to bottom, in code page 437: the texts the sheet
// prints for it, for a sink that draws each label on a page of its own.
struct LabelLines {
  struct Name {
    std::string cell;  // the name padded to 12 characters, and one blank
    bool directory = false;
  };
  std::string title;
  bool hasComment = false;  // the comment line is printed (it may be empty)
  std::string comment;
  std::string separator;                 // the separator line: its character as often as the sheet prints it
  std::vector<std::vector<Name>> names;  // the name lines, each its cells from the left
  // The names that matched but are not printed, in words (UTF-8); empty when none are.
  std::string leftOut;
};

// What the program knows of a page it is about to print, for a sink that judges the print
// against the label stock: the start row and left margin it places the labels with, and the
// page's bytes as they would be with any other pair; and, for a stock of one label a page, what
// each filled label prints, in label order.
struct PageNote {
  int startRow = 0, leftMargin = 0;
  std::function<std::string(int startRow, int leftMargin)> relayout;
  // The bytes of a sheet of full labels in the page's layout with any pair: the sheet whose
  // placement on the stock tells which values suit the stock best.
  std::function<std::string(int startRow, int leftMargin)> fullSheet;
  std::vector<LabelLines> labels;
  // On a sheet: for each filled label that leaves names out, in label order, its position and
  // title and what it leaves out, in words (UTF-8): "label 3 (MANY): 45 of 61 names, 16 left out".
  std::vector<std::string> leftOut;
  // The advice on the sheet's start row and left margin in words, when the caller has worked it
  // out already (batch --fit); empty: a sink that gives advice works it out through `relayout`.
  std::string advice;
};

class PrinterSink {
 public:
  virtual ~PrinterSink() = default;

  // A print run starts. A sink that reaches a device opens it (again) here, so a printer switched
  // on after start-up prints without a restart. Returns 0 or a DOS error code (kDeviceNotReady: not
  // ready).
  [[nodiscard]] virtual int BeginRun(const PrintJob& job) = 0;

  // Offers `bytes`. Sets `accepted` to how many of the first bytes the sink took (0 when the
  // device took nothing), waiting at most `waitMs` milliseconds for it to take any. Returns 0 or
  // the DOS error code of a failed write (then `accepted` still counts what was taken before).
  [[nodiscard]] virtual int Write(std::span<const uint8_t> bytes, size_t& accepted, int waitMs) = 0;

  // The run has ended, finished or cancelled. A PDF sink writes its document here, a CUPS sink
  // submits its job or, when `cancelled`, sends nothing. Returns 0 or a DOS error code.
  [[nodiscard]] virtual int EndRun(bool cancelled) = 0;

  // The parallel port's status register (bit 3 set: no error). Sinks that cannot tell are ready.
  virtual uint8_t Status() = 0;

  // The page whose bytes come next, within a run; a sink that does not judge its pages ignores it.
  virtual void NotePage(const PageNote& /*note*/) {}

  // The file a failed run failed to write, for a sink that writes several (a proof's pages);
  // empty for one that writes only its destination.
  virtual std::string FailedFile() { return {}; }

  static constexpr uint8_t kStatusNoError = 0x08;
  static constexpr uint8_t kAlwaysReady = 0xD8;  // not busy, selected, no error
};

}  // namespace tagmora
