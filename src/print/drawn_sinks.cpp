#include "print/drawn_sinks.h"

#include <algorithm>
#include <new>
#include <optional>
#include <vector>

#include "platform/dos_errors.h"
#include "platform/host/byte_spool.h"
#include "platform/host/output_file.h"
#include "print/pdf_update.h"
#include "proof/drawn_pages.h"
#include "proof/fit_advice.h"
#include "proof/label_pages.h"
#include "proof/label_stock.h"
#include "proof/layout_fits.h"
#include "proof/line_judge.h"
#include "proof/page_files.h"
#include "proof/page_painter.h"
#include "proof/pcl_reader.h"

namespace tagmora {

namespace {

// What both sinks share: the fonts and the reader (the printer's state lasts from run to run, as
// a printer's does). Each page is drawn as soon as the reader finishes it, so no page is held;
// a run's blank pages are left out as DrawnPages says. A page too full to be drawn, or memory
// running out, ends the run with "out of memory".
class DrawnSink : public PrinterSink {
 public:
  DrawnSink(PageDrawing& drawing, std::string path, std::unique_ptr<PageFonts> fonts,
            std::shared_ptr<OutputGuard> guard)
      : drawing_(drawing),
        path_(std::move(path)),
        guard_(std::move(guard)),
        fonts_(std::move(fonts)),
        metrics_(*fonts_),
        painter_(*fonts_),
        reader_(metrics_) {}

  int BeginRun(const PrintJob& job) override {
    job_ = job;
    const LabelStock* named = StockNamed(job.stock);
    stock_ = named != nullptr ? named : &SheetStock(DiskSize::Size525);
    oneLabel_ = stock_->OneLabelAPage() ? stock_ : nullptr;
    labels_.clear();
    scaleNotes_ = ScaleNotes();
    error_ = 0;  // before Begin, which may draw already
    run_ = std::make_unique<DrawnPages>(painter_, [this](const PclPage& page) {
      if (error_ == 0) Draw(page);
    });
    Guarded([&] { error_ = Begin(); });
    return 0;
  }
  int Write(std::span<const uint8_t> bytes, size_t& accepted, int /*waitMs*/) override {
    // A stock of one label a page is drawn from the labels' lines; its PCL says nothing more.
    if (oneLabel_ == nullptr)
      Guarded([&] {
        reader_.Feed(bytes);
        TakePages();
      });
    accepted = bytes.size();
    return 0;
  }
  int EndRun(bool cancelled) override {
    // A page the run left without its form feed is printed as it stands; the labels of the page
    // a run was cancelled in, on a stock of one label a page, are not drawn, nor is any label of
    // the PDF of such a run kept.
    Guarded([&] {
      if (oneLabel_ == nullptr) {
        reader_.Finish();
        TakePages();
        run_->End();
      } else if (!cancelled && error_ == 0) {
        DrawNotedLabels();
        if (const std::string told = scaleNotes_.Text(*oneLabel_); !told.empty() && job_.report)
          job_.report(told);
      }
    });
    labels_.clear();
    int error = 0;
    Guarded([&] { error = End(error_ == 0 && !(cancelled && oneLabel_ != nullptr)); });
    return error_ != 0 ? error_ : error;
  }
  uint8_t Status() override { return kAlwaysReady; }
  // On a stock of one label a page, a page's labels are drawn once the next page is noted (its
  // bytes have all been written by then) or the run ends, so that no more than a page of them is
  // held.
  void NotePage(const PageNote& note) override {
    if (oneLabel_ != nullptr) {
      Guarded([&] {
        if (error_ == 0) DrawNotedLabels();
        labels_ = note.labels;
      });
    } else {
      NoteSheet(note);
    }
  }

 protected:
  // A run begins, ends (its pages to be kept, or given up after a failure): 0 or the DOS error
  // code the run ends with.
  virtual int Begin() = 0;
  virtual int End(bool keep) = 0;
  virtual void Draw(const PclPage& page) = 0;
  // The labels of the page noted last, on a stock of one label a page, each added to scaleNotes_.
  virtual void DrawLabels() = 0;
  virtual void NoteSheet(const PageNote& /*note*/) {}

  // Runs `step`; memory running out in it fails the run instead of ending the program.
  template <typename Step>
  void Guarded(const Step& step) {
    try {
      step();
    } catch (const std::bad_alloc&) {
      if (error_ == 0) error_ = kOutOfMemory;
    }
  }

  PageDrawing& drawing_;
  std::string path_;
  std::shared_ptr<OutputGuard> guard_;
  std::unique_ptr<PageFonts> fonts_;
  PageFontMetrics metrics_;
  PagePainter painter_;
  PclReader reader_;
  PrintJob job_;
  const LabelStock* stock_ = nullptr;     // the run's stock (a job that names none: the 5.25" sheet)
  const LabelStock* oneLabel_ = nullptr;  // the same, when it takes one label a page
  std::vector<LabelLines> labels_;        // then the labels of the page noted last, in print order
  ScaleNotes scaleNotes_;                 // of the run's labels drawn so far
  int error_ = 0;                         // the first failure of the run

 private:
  void DrawNotedLabels() {
    DrawLabels();
    labels_.clear();
  }

  void TakePages() {
    run_->Take(reader_.TakePages());
    if (run_->Refused() != 0 && error_ == 0) error_ = kOutOfMemory;
  }

  std::unique_ptr<DrawnPages> run_;
};

// The document holds every page since start-up: the first run's pages are the document as the
// drawing module writes it, and each later run's a document of their own, added to it as an
// incremental update (pdf_update.h), so a run costs its own pages. A run's document is drawn
// into a spool file as its pages come; when the run ends the file is written whole, beside the
// old one. A run whose drawing failed adds nothing; one whose file could not be written is in
// the next one's.
class PdfSink : public DrawnSink {
 public:
  using DrawnSink::DrawnSink;

 private:
  // A drawing document holds some memory for each of its pages until it ends, so a long run is
  // drawn into documents of this many pages at most, each added to the run's part as it ends.
  static constexpr size_t kPiecePages = 100;

  int Begin() override {
    runTail_ = tail_;
    runFirst_.reset();
    runUpdate_ = std::make_unique<ByteSpool>();
    StartPiece();
    return 0;
  }
  void StartPiece() {
    piece_ = std::make_unique<ByteSpool>();
    ByteSpool* piece = piece_.get();
    document_ = drawing_.PdfStream([piece](std::span<const uint8_t> bytes) { piece->Append(bytes); }, kLetter,
                                   *fonts_);
  }
  // Ends the piece drawn so far when it is full, and starts the next.
  void PieceDrawn() {
    if (document_->PageCount() < kPiecePages) return;
    if (const int error = EndPiece(); error != 0) {
      error_ = error;
      return;
    }
    StartPiece();
  }
  // Adds the piece's pages to the run's part of the document: 0 or the DOS error code.
  int EndPiece() {
    const std::unique_ptr<PdfWriter> document = std::move(document_);
    std::unique_ptr<ByteSpool> piece = std::move(piece_);
    if (!document || document->PageCount() == 0) return 0;
    if (const int error = document->Commit(); error != 0) return error;
    if (!runTail_) {  // the document's first pages: as the drawing module wrote them
      runTail_ = ReadPdfTail(*piece);
      if (!runTail_) return kDiskWriteError;
      runFirst_ = std::move(piece);
      return 0;
    }
    return AppendPdfUpdate(*piece, *runTail_, *runUpdate_) ? 0 : kDiskWriteError;
  }
  void Draw(const PclPage& page) override {
    document_->AddPage([&](PageCanvas& canvas) { painter_.DrawPrint(canvas, page); });
    PieceDrawn();
  }
  void DrawLabels() override {
    for (const LabelLines& lines : labels_) {
      if (error_ != 0) return;
      const StockLabel label = PrepareLabel(lines, *oneLabel_, painter_);
      AddLabelPage(*document_, painter_, label);
      scaleNotes_.Add(label);
      PieceDrawn();
    }
  }
  int End(bool keep) override {
    const int error = keep ? EndPiece() : 0;
    document_.reset();
    piece_.reset();
    if (!keep || error != 0) return error;
    // Nothing printed yet: no document at all.
    if (!runFirst_ && runUpdate_->Size() == 0) return 0;
    if (runFirst_) kept_ = std::move(runFirst_);
    const size_t keptBefore = kept_->Size();
    if (!runUpdate_->Read(0, runUpdate_->Size(),
                          [&](std::span<const uint8_t> bytes) { kept_->Append(bytes); })) {
      kept_->Cut(keptBefore);
      return kDiskReadError;
    }
    tail_ = runTail_;
    OutputFile file;
    if (const int opened = file.Open(path_, guard_.get()); opened != 0) return opened;
    int written = 0;
    const bool read = kept_->Read(0, kept_->Size(), [&](std::span<const uint8_t> bytes) {
      if (written == 0) written = file.Write(bytes.data(), bytes.size());
    });
    // A document that could not be read back whole is never written over the one before.
    return file.Commit(read || written != 0 ? written : kDiskReadError);
  }

  std::unique_ptr<PdfWriter> document_;
  std::unique_ptr<ByteSpool> piece_;      // the piece's own document, as it is drawn
  std::unique_ptr<ByteSpool> runFirst_;   // the run's first pieces, when the run begins the document
  std::unique_ptr<ByteSpool> runUpdate_;  // the run's other pieces, each an update
  std::optional<PdfDocumentTail> runTail_;
  std::unique_ptr<ByteSpool> kept_;  // the document of every run since start-up
  std::optional<PdfDocumentTail> tail_;
};

// Each page is judged against the stock: its lines outside their own labels drawn red, and
// the count (with, on the first page of a sheet the program noted, the advice on its start
// row and left margin) in the margin and to the job's report. A sheet without a note is
// judged as a print file is (LineJudge).
class PngSink : public DrawnSink {
 public:
  using DrawnSink::DrawnSink;

 private:
  void NoteSheet(const PageNote& note) override { note_ = note; }
  int Begin() override {
    judge_.emplace(*fonts_, *stock_);
    note_.reset();
    failedFile_.clear();
    return 0;
  }
  void Draw(const PclPage& page) override {
    std::string advice;
    std::optional<Placement> placement;
    std::vector<std::string> leftOut;
    const bool noted = !page.continuesPrevious && note_;
    if (noted) {
      placement = Placement{note_->startRow, note_->leftMargin};
      advice = note_->advice;
      leftOut = std::move(note_->leftOut);
      if (advice.empty() && note_->relayout) {
        const FitTable fits = FitsByLayout(note_->relayout, *fonts_, *stock_);
        advice =
            AdviceText(note_->fullSheet ? Advise(fits, DistancesByLayout(note_->fullSheet, *fonts_, *stock_))
                                        : Advise(fits),
                       stock_->sheet);
      }
      note_.reset();
    }
    const int number = pagesWritten_ + 1;
    const PageVerdict verdict = noted ? judge_->Judge(page, placement) : judge_->Judge(page);
    const std::string report = PageReport(number, verdict.count);
    std::string margin = advice.empty() ? report : report + "; " + advice;
    for (const std::string& words : leftOut) margin += "\n" + words;
    if (!Written(WriteProofPng(drawing_, ProofPagePath(path_, number), page, *stock_, painter_,
                               verdict.runOutside, margin, guard_.get())))
      return;
    if (!job_.report) return;
    job_.report(report);
    if (!advice.empty()) job_.report("page " + std::to_string(number) + ": " + advice);
    for (const std::string& words : leftOut) job_.report(words);
  }
  // One proof a label: NAME.png, NAME-2.png... on from the pages before.
  void DrawLabels() override {
    for (const LabelLines& lines : labels_) {
      const int number = pagesWritten_ + 1;
      const StockLabel label = PrepareLabel(lines, *oneLabel_, painter_);
      const std::string note = LabelNote(*oneLabel_, number, label, lines.leftOut);
      if (!Written(
              WriteLabelPng(drawing_, ProofPagePath(path_, number), painter_, label, note, guard_.get())))
        return;
      scaleNotes_.Add(label);
      if ((label.outside > 0 || !lines.leftOut.empty()) && job_.report) job_.report(note);
    }
  }
  int End(bool /*keep*/) override { return 0; }
  std::string FailedFile() override { return failedFile_; }

  // Whether the next page was written (`error` 0), which then takes its number; a page that was
  // not fails the run, and its number is the next print's.
  bool Written(int error) {
    if (error != 0) {
      failedFile_ = ProofPagePath(path_, pagesWritten_ + 1);
      error_ = error;
      return false;
    }
    ++pagesWritten_;
    return true;
  }

  std::optional<LineJudge> judge_;
  std::optional<PageNote> note_;  // for the next sheet
  int pagesWritten_ = 0;
  std::string failedFile_;  // the page the last failed run did not write
};

template <typename Sink>
std::unique_ptr<PrinterSink> Make(PageDrawing& drawing, const std::string& path, std::string& error,
                                  std::shared_ptr<OutputGuard> guard) {
  std::unique_ptr<PageFonts> fonts = drawing.LoadFonts(error);
  if (!fonts) return nullptr;
  return std::make_unique<Sink>(drawing, path, std::move(fonts), std::move(guard));
}

// A CUPS job's labels, one a page. One job asks for one media, so every page of it is as long
// as its longest label (the same length for any but a roll). The labels are laid out twice, for
// that length and to be drawn, so that no more than one is held.
ComposedDocument ComposeLabels(const RunToCompose& job, const LabelStock& stock, PagePainter& painter,
                               PdfWriter& document) {
  ScaleNotes notes;
  ComposedDocument composed;
  for (const LabelLines& lines : job.labels) {
    const StockLabel label = PrepareLabel(lines, stock, painter);
    notes.Add(label);
    composed.widthPt = std::max(composed.widthPt, label.placement.pageWidth);
    composed.heightPt = std::max(composed.heightPt, label.placement.pageHeight);
  }
  for (const LabelLines& lines : job.labels) {
    StockLabel label = PrepareLabel(lines, stock, painter);
    LabelPlacement& placement = label.placement;
    // A turned page that grows grows at its top, its label's right.
    placement.toPage.y0 += composed.heightPt - placement.pageHeight;
    placement.pageWidth = composed.widthPt;
    placement.pageHeight = composed.heightPt;
    AddLabelPage(document, painter, label);
  }
  if (const std::string told = notes.Text(stock); !told.empty() && job.job.report) job.job.report(told);
  composed.made = !job.labels.empty() && document.Commit() == 0;
  return composed;
}

}  // namespace

DocumentComposer PdfComposer(PageDrawing& drawing, std::string& error) {
  std::shared_ptr<PageFonts> fonts = drawing.LoadFonts(error);
  if (!fonts) return nullptr;
  return [&drawing, fonts](const RunToCompose& job, const ByteTaker& out) {
    try {
      PageFontMetrics metrics(*fonts);
      PagePainter painter(*fonts);
      std::unique_ptr<PdfWriter> document = drawing.PdfStream(out, kLetter, *fonts);
      const LabelStock* stock = StockNamed(job.job.stock);
      if (stock != nullptr && stock->OneLabelAPage()) return ComposeLabels(job, *stock, painter, *document);
      PclReader reader(metrics);
      DrawnPages run(painter, [&](const PclPage& page) {
        document->AddPage([&](PageCanvas& canvas) { painter.DrawPrint(canvas, page); });
      });
      // The source hands the run over in pieces, so no more than a few pages wait to be drawn.
      job.pcl([&](std::span<const uint8_t> piece) {
        if (run.Refused() != 0) return;
        reader.Feed(piece);
        run.Take(reader.TakePages());
      });
      reader.Finish();
      run.Take(reader.TakePages());
      run.End();
      return ComposedDocument{run.Refused() == 0 && document->Commit() == 0};
    } catch (const std::bad_alloc&) {
      return ComposedDocument{};
    }
  };
}

std::unique_ptr<PrinterSink> MakePdfSink(PageDrawing& drawing, const std::string& path, std::string& error,
                                         std::shared_ptr<OutputGuard> guard) {
  return Make<PdfSink>(drawing, path, error, std::move(guard));
}

std::unique_ptr<PrinterSink> MakePngSink(PageDrawing& drawing, const std::string& path, std::string& error,
                                         std::shared_ptr<OutputGuard> guard) {
  return Make<PngSink>(drawing, path, error, std::move(guard));
}

}  // namespace tagmora
