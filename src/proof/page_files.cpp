#include "proof/page_files.h"

#include "platform/canvas/page_document.h"

namespace tagmora {

std::string ProofPagePath(const std::string& path, int number) {
  if (number <= 1) return path;
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  const bool hasDot = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const size_t stem = hasDot ? dot : path.size();
  return path.substr(0, stem) + "-" + std::to_string(number) + path.substr(stem);
}

int WritePdf(const std::string& path, const std::vector<PclPage>& pages, PagePainter& painter) {
  return WritePdfDocument(path, kLetter, pages.size(), painter.Fonts(),
                          [&](size_t page, PageCanvas& canvas) { painter.DrawPrint(canvas, pages[page]); });
}

int WriteProofPng(const std::string& path, const PclPage& page, const LabelStock& stock, PagePainter& painter,
                  const std::vector<bool>& runOutside, std::string_view note) {
  const std::vector<LabelRect> labels = stock.Labels();
  return WritePngPage(path, *stock.paper, kProofDpi, painter.Fonts(),
                      [&](PageCanvas& canvas) { painter.DrawProof(canvas, page, labels, runOutside, note); });
}

}  // namespace tagmora
