#pragma once
// A session's PDF kept whole while each print run adds to it: the first run's document as the
// drawing module wrote it, and each later run's own document added as an incremental update
// (the PDF reference's "incremental updates"): its objects numbered on from the document's, its
// pages put after the earlier ones in the page tree, which is written again, and a new
// cross-reference section and trailer that point back at the ones before. So a run costs its
// own pages, not every page since start-up, and the file is whole after every run.
//
// It reads PDFs the drawing module writes (PDF 1.4: a cross-reference table, one flat page
// tree, no object streams) and refuses any other.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/byte_spool.h"

namespace tagmora {

// What a document made so far is, for the next update.
struct PdfDocumentTail {
  int size = 0;           // the trailer's /Size: the next free object number
  int catalog = 0;        // the trailer's /Root
  int info = 0;           // the trailer's /Info (0: none)
  int pages = 0;          // the page tree's root
  std::vector<int> kids;  // the pages, in order
  size_t xref = 0;        // where the last cross-reference section starts
  size_t length = 0;      // the document's bytes so far
};

// The tail of the document `pdf` holds (the drawing module's PDF of a first run); nothing when
// it is not a PDF of that kind.
std::optional<PdfDocumentTail> ReadPdfTail(const ByteSpool& pdf);

// Appends to `update` the incremental update that adds the pages of the run's own document
// `run` to the document `tail` describes, and brings `tail` up to date with it (the document is
// then its bytes followed by `update`'s). False, with neither changed usefully, when `run` is
// not a PDF of that kind.
bool AppendPdfUpdate(const ByteSpool& run, PdfDocumentTail& tail, ByteSpool& update);

}  // namespace tagmora
