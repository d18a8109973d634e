// The settings record: any bytes read as a record. What loads must save to a record that loads
// again to the same settings, and be settings the setup dialogs could have made.
// fuzz-seconds: 30
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "model/settings_record.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size != tagmora::kSettingsRecordSize) return -1;  // the file layer refuses any other size
  tagmora::SettingsRecord record{};
  std::copy_n(data, record.size(), record.begin());
  tagmora::Settings base;
  base.directoryPath = "KEPT";
  const std::optional<tagmora::Settings> loaded = tagmora::DecodeSettings(record, base);
  if (!loaded) return 0;
  Check(loaded->directoryPath == "KEPT");
  for (const uint8_t value :
       {loaded->leftMargin525, loaded->leftMargin35, loaded->startRow525, loaded->startRow35}) {
    Check(value >= 1 && value <= 15);
  }
  Check(!loaded->fileMask.empty() && loaded->fileMask.size() <= tagmora::kFileMaskMax);
  const tagmora::SettingsRecord saved = tagmora::EncodeSettings(*loaded);
  const std::optional<tagmora::Settings> again = tagmora::DecodeSettings(saved, base);
  Check(again.has_value() && *again == *loaded);
  Check(tagmora::EncodeSettings(*again) == saved);
  return 0;
}
