#pragma once
// The paper a page is printed on, and where a PCL printer lays its page out on it. Everything in
// points (1/72 inch) from the sheet's top-left corner. The PCL reader places text by it, the page
// documents take their size from it, and the label stocks lie on one.

namespace tagmora {

inline constexpr double kPointsPerInch = 72.0;

struct Paper {
  const char* media = nullptr;  // the paper's name as IPP names media; null: it has none
  double widthPt = 0, heightPt = 0;
  // A PCL printer's logical page in portrait: where its left edge lies and how wide it is.
  double logicalLeftPt = 0, logicalWidthPt = 0;
  // The top and bottom margins a PCL printer's reset gives.
  double topMarginPt = 0, bottomMarginPt = 0;
};

// US letter, 8.5 x 11 inches: a logical page 8 inches wide, centred, and half-inch margins.
inline constexpr Paper kLetter{
    .media = "na_letter_8.5x11in",
    .widthPt = 8.5 * kPointsPerInch,
    .heightPt = 11.0 * kPointsPerInch,
    .logicalLeftPt = 0.25 * kPointsPerInch,
    .logicalWidthPt = 8.0 * kPointsPerInch,
    .topMarginPt = 0.5 * kPointsPerInch,
    .bottomMarginPt = 0.5 * kPointsPerInch,
};

}  // namespace tagmora
