// A session's PDF updates over any bytes taken for a run's document: reading it must not crash,
// and a document it reads takes itself as an update, after which it holds its pages twice, its
// object numbers grow by the objects it adds, and its cross-reference section lies in it.
// fuzz-seconds: 20
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/host/byte_spool.h"
#include "print/pdf_update.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tagmora::ByteSpool run;
  run.Append(std::span<const uint8_t>(data, size));
  std::optional<tagmora::PdfDocumentTail> tail = tagmora::ReadPdfTail(run);
  if (!tail) return 0;
  const tagmora::PdfDocumentTail before = *tail;
  tagmora::ByteSpool update;
  if (!tagmora::AppendPdfUpdate(run, *tail, update)) __builtin_trap();  // it read the same bytes
  if (tail->kids.size() != 2 * before.kids.size() || tail->size < before.size) __builtin_trap();
  if (tail->length != before.length + update.Size() || tail->xref <= before.length ||
      tail->xref >= tail->length)
    __builtin_trap();
  return 0;
}
