#include "proof/page_files.h"

#include <charconv>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/host/host_path.h"
#include "platform/page_drawing.h"

namespace tagmora {
namespace {

namespace fs = std::filesystem;

// The page number N of a name NAME-N.png, for the proof `first` (NAME.png); 0 for another name.
int ProofPageNumber(const std::string& name, const std::string& first) {
  constexpr size_t kSuffix = 4;  // ".png", in any case
  const std::string prefix = first.substr(0, first.size() - kSuffix) + "-";
  const std::string suffix = first.substr(first.size() - kSuffix);
  if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
    return 0;
  const std::string_view digits(name.data() + prefix.size(), name.size() - prefix.size() - suffix.size());
  int number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  return error == std::errc() && end == digits.data() + digits.size() ? number : 0;
}

}  // namespace

std::string ProofPagesProblem(const std::string& path, const OutputGuard& guard, int lastPage) {
  const fs::path first(path);
  const std::string firstName = first.filename().string();
  // The page `name` names, when it is one of this proof's later pages.
  const auto pageNamed = [&](std::string_view name) -> std::optional<std::string> {
    const int number = ProofPageNumber(std::string(name), firstName);
    if (number < 2 || (lastPage > 0 && number > lastPage)) return std::nullopt;
    std::string page = ProofPagePath(path, number);
    if (fs::path(page).filename() != name) return std::nullopt;
    return page;
  };
  for (const KeptFile& file : guard.Kept()) {
    for (const std::string& name : {fs::path(file.path).filename().string(),
                                    fs::path(ResolvedHostPath(file.path)).filename().string()}) {
      if (const std::optional<std::string> page = pageNamed(name)) {
        if (std::string problem = guard.Problem(*page); !problem.empty()) return problem;
      }
    }
  }
  return guard.ProblemInFolder(first.parent_path().string(),
                               [&](std::string_view name) { return pageNamed(name).has_value(); });
}

std::string ProofPagePath(const std::string& path, int number) {
  if (number <= 1) return path;
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  const bool hasDot = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const size_t stem = hasDot ? dot : path.size();
  return path.substr(0, stem) + "-" + std::to_string(number) + path.substr(stem);
}

int WritePdf(PageDrawing& drawing, const std::string& path, const std::vector<PclPage>& pages,
             PagePainter& painter, OutputCheck* check) {
  int error = 0;
  std::unique_ptr<PdfWriter> document = drawing.PdfFile(path, kLetter, painter.Fonts(), error, check);
  if (!document) return error;
  for (const PclPage& page : pages)
    document->AddPage([&](PageCanvas& canvas) { painter.DrawPrint(canvas, page); });
  return document->Commit();
}

int WriteProofPng(PageDrawing& drawing, const std::string& path, const PclPage& page, const LabelStock& stock,
                  PagePainter& painter, const std::vector<bool>& runOutside, std::string_view note,
                  OutputCheck* check) {
  const std::vector<LabelRect> labels = stock.Labels();
  return drawing.PngFile(
      path, *stock.paper, kProofDpi, PagePainter::ProofColours(), painter.Fonts(),
      [&](PageCanvas& canvas) { painter.DrawProof(canvas, page, labels, runOutside, note, *stock.paper); },
      check);
}

}  // namespace tagmora
