#include "print/drawn_sinks.h"

#include <vector>

#include "platform/page_fonts.h"
#include "print/label_stock.h"
#include "print/page_files.h"
#include "print/page_painter.h"
#include "print/pcl_reader.h"

namespace tagmora {

namespace {

// What both sinks share: the fonts, the reader (the printer's state lasts from run to run, as a
// printer's does) and the pages of the run.
class DrawnSink : public PrinterSink {
 public:
  DrawnSink(std::string path, std::unique_ptr<PageFonts> fonts)
      : path_(std::move(path)),
        fonts_(std::move(fonts)),
        metrics_(*fonts_),
        painter_(*fonts_),
        reader_(metrics_) {}

  int BeginRun(const PrintJob& job) override {
    job_ = job;
    return 0;
  }
  int Write(std::span<const uint8_t> bytes, size_t& accepted, int /*waitMs*/) override {
    reader_.Feed(bytes);
    accepted = bytes.size();
    return 0;
  }
  int EndRun(bool /*cancelled*/) override {
    // A page the run left without its form feed is printed as it stands.
    reader_.Finish();
    return Publish(reader_.TakePages());
  }
  uint8_t Status() override { return kAlwaysReady; }

 protected:
  virtual int Publish(std::vector<PclPage> pages) = 0;

  std::string path_;
  std::unique_ptr<PageFonts> fonts_;
  PageFontMetrics metrics_;
  PagePainter painter_;
  PclReader reader_;
  PrintJob job_{"", 12};
};

class PdfSink : public DrawnSink {
 public:
  using DrawnSink::DrawnSink;

 private:
  int Publish(std::vector<PclPage> pages) override {
    if (pages.empty() && pages_.empty()) return 0;
    for (PclPage& page : pages) pages_.push_back(std::move(page));
    return WritePdf(path_, pages_, painter_);
  }
  std::vector<PclPage> pages_;  // every page since start-up
};

class PngSink : public DrawnSink {
 public:
  using DrawnSink::DrawnSink;

 private:
  int Publish(std::vector<PclPage> pages) override {
    const std::vector<LabelRect> labels = LabelStock(job_.labelsPerSheet);
    for (const PclPage& page : pages) {
      const int error = WriteProofPng(ProofPagePath(path_, ++pagesWritten_), page, labels, painter_);
      if (error != 0) return error;
    }
    return 0;
  }
  int pagesWritten_ = 0;
};

template <typename Sink>
std::unique_ptr<PrinterSink> Make(const std::string& path, std::string& error) {
  std::unique_ptr<PageFonts> fonts = PageFonts::Load(error);
  if (!fonts) return nullptr;
  return std::make_unique<Sink>(path, std::move(fonts));
}

}  // namespace

DocumentComposer PdfComposer(std::string& error) {
  std::shared_ptr<PageFonts> fonts = PageFonts::Load(error);
  if (!fonts) return nullptr;
  return [fonts](std::span<const uint8_t> pcl) {
    PageFontMetrics metrics(*fonts);
    PclReader reader(metrics);
    reader.Feed(pcl);
    reader.Finish();
    const std::vector<PclPage> pages = reader.TakePages();
    PagePainter painter(*fonts);
    const std::string pdf = PdfBytes(pages, painter);
    return std::vector<uint8_t>(pdf.begin(), pdf.end());
  };
}

std::unique_ptr<PrinterSink> MakePdfSink(const std::string& path, std::string& error) {
  return Make<PdfSink>(path, error);
}

std::unique_ptr<PrinterSink> MakePngSink(const std::string& path, std::string& error) {
  return Make<PngSink>(path, error);
}

}  // namespace tagmora
