#include "proof/page_files.h"

#include <memory>

#include "platform/page_drawing.h"

namespace tagmora {

std::string ProofPagePath(const std::string& path, int number) {
  if (number <= 1) return path;
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  const bool hasDot = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const size_t stem = hasDot ? dot : path.size();
  return path.substr(0, stem) + "-" + std::to_string(number) + path.substr(stem);
}

int WritePdf(PageDrawing& drawing, const std::string& path, const std::vector<PclPage>& pages,
             PagePainter& painter) {
  int error = 0;
  std::unique_ptr<PdfWriter> document = drawing.PdfFile(path, kLetter, painter.Fonts(), error);
  if (!document) return error;
  for (const PclPage& page : pages)
    document->AddPage([&](PageCanvas& canvas) { painter.DrawPrint(canvas, page); });
  return document->Commit();
}

int WriteProofPng(PageDrawing& drawing, const std::string& path, const PclPage& page, const LabelStock& stock,
                  PagePainter& painter, const std::vector<bool>& runOutside, std::string_view note) {
  const std::vector<LabelRect> labels = stock.Labels();
  return drawing.PngFile(
      path, *stock.paper, kProofDpi, PagePainter::ProofColours(), painter.Fonts(),
      [&](PageCanvas& canvas) { painter.DrawProof(canvas, page, labels, runOutside, note); });
}

}  // namespace tagmora
