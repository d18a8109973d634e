#include "print/render_command.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "model/disk_size.h"
#include "platform/dos_errors.h"
#include "platform/page_fonts.h"
#include "platform/text.h"
#include "print/label_stock.h"
#include "print/page_files.h"
#include "print/page_painter.h"
#include "print/pcl_reader.h"

namespace tagmora {

namespace {

constexpr const char* kRenderUsage = "usage: tagmora --render IN.PCL OUT.pdf|OUT.png [--sheet 5.25|3.5]";

CommandOutcome Failed(int status, std::string line) {
  return CommandOutcome{status, "", "tagmora: " + std::move(line) + "\n"};
}

std::string WriteError(int code) {
  switch (code) {
    case kPathNotFound: return "its folder does not exist";
    case kAccessDenied: return "access denied";
    default: return "the write failed";
  }
}

}  // namespace

CommandOutcome RenderCommand(const std::vector<std::string>& arguments) {
  std::vector<std::string> files;
  int labelsPerSheet = PositionCount(DiskSize::Size525);
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--sheet") {
      const std::string sheet = i + 1 < arguments.size() ? arguments[++i] : "";
      if (sheet != "5.25" && sheet != "3.5") return Failed(2, kRenderUsage);
      labelsPerSheet = PositionCount(sheet == "3.5" ? DiskSize::Size35 : DiskSize::Size525);
    } else {
      files.push_back(arguments[i]);
    }
  }
  if (files.size() != 2) return Failed(2, kRenderUsage);
  const std::string& input = files[0];
  const std::string& output = files[1];
  const bool pdf = EndsWithNoCase(output, ".pdf");
  if (!pdf && !EndsWithNoCase(output, ".png")) return Failed(2, kRenderUsage);

  std::error_code error;
  if (!std::filesystem::exists(input, error)) return Failed(1, input + ": no such file");
  std::ifstream in(input, std::ios::binary);
  if (!in || std::filesystem::is_directory(input, error)) return Failed(1, input + ": cannot be read");
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return Failed(1, input + ": cannot be read");

  std::string fontError;
  std::unique_ptr<PageFonts> fonts = PageFonts::Load(fontError);
  if (!fonts) return Failed(1, fontError);
  PageFontMetrics metrics(*fonts);
  PclReader reader(metrics);
  reader.Feed(bytes);
  reader.Finish();
  std::vector<PclPage> pages = reader.TakePages();
  if (pages.empty()) pages.emplace_back();  // a stream without text still gives its blank sheet

  PagePainter painter(*fonts);
  const std::vector<LabelRect> labels = LabelStock(labelsPerSheet);
  int written = 0;
  if (pdf) {
    written = WritePdf(output, pages, painter);
  } else {
    for (size_t i = 0; i < pages.size() && written == 0; ++i) {
      written = WriteProofPng(ProofPagePath(output, static_cast<int>(i) + 1), pages[i], labels, painter);
    }
  }
  if (written != 0) return Failed(1, output + ": cannot be written (" + WriteError(written) + ")");

  CommandOutcome outcome;
  for (size_t i = 0; i < pages.size(); ++i) {
    const LineCount count = painter.CountLines(pages[i], labels);
    outcome.out += "page " + std::to_string(i + 1) + ": " + std::to_string(count.outside) + " of " +
                   std::to_string(count.lines) + " text lines outside every label\n";
  }
  return outcome;
}

}  // namespace tagmora
