#pragma once
// Pages to files: a PDF of the pages as the printer prints them on letter paper, and PNG proofs
// at 150 dpi on the label stock (1275 x 1650 pixels on letter).
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/output_guard.h"
#include "proof/label_stock.h"
#include "proof/page_painter.h"
#include "proof/pcl_page.h"

namespace tagmora {

inline constexpr int kProofDpi = 150;

// The file of page `number` (1-based) of a proof: NAME.png, NAME-2.png, NAME-3.png...
std::string ProofPagePath(const std::string& path, int number);

// Why the pages of the proof at `path` (absolute, ending in .png) after its first may not be
// written, as `guard` words it; empty when they may. They are the pages up to `lastPage`, or
// with 0 as many as the prints make: every one there now (a link to a disk, say) is checked as
// the first page is (a folder or another kind of file that no output may be among them:
// OutputGuard::ProblemInFolder), and so is a kept file that one of them would be, by the kept
// file's name or the name its links lead to (one not there yet among them).
std::string ProofPagesProblem(const std::string& path, const OutputGuard& guard, int lastPage = 0);

// Each draws with `drawing` and the painter's fonts, which that module loaded, into a file that
// `check` is asked about (PageDrawing), and returns 0 or the DOS error code of the failure.
[[nodiscard]] int WritePdf(PageDrawing& drawing, const std::string& path, const std::vector<PclPage>& pages,
                           PagePainter& painter, OutputCheck* check = nullptr);
// The proof draws the runs `runOutside` marks in red, and `note` in the margins (PagePainter).
[[nodiscard]] int WriteProofPng(PageDrawing& drawing, const std::string& path, const PclPage& page,
                                const LabelStock& stock, PagePainter& painter,
                                const std::vector<bool>& runOutside, std::string_view note,
                                OutputCheck* check = nullptr);

}  // namespace tagmora
