#pragma once
// The catalogue of a batch run: one row per disk, written as the run goes, in CSV or JSON. What
// a collector searches later: which disk went on which label, and what the label holds.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch_options.h"
#include "platform/file_store.h"
#include "platform/host/output_guard.h"
#include "platform/text.h"

namespace tagmora {

struct CatalogueName {
  Text name;
  bool directory = false;
};

struct CatalogueRow {
  std::string disk;  // the host path
  int page = 0;      // 1-based; 0 for a disk left out
  int position = 0;  // 1-based; 0 for a disk left out
  Text title;
  Text comment;                      // empty when the comment option is off
  std::vector<CatalogueName> names;  // in the order printed
  int leftOut = 0;                   // matching names not on the printed label
  std::optional<uint32_t> serial;
  Text label;         // empty when the disk has none
  std::string error;  // what went wrong with a disk left out, in words
};

// One row in each format (CSV: one line with its end; JSON: one object, no separator). Texts of
// the disk (code page 437) are written as UTF-8; a directory's name ends with "\". A row with an
// error (a disk left out) holds only the disk, the error and the volume's serial and label (when
// its volume could be read): every other cell is empty (CSV) or null (JSON).
std::string CsvRow(const CatalogueRow& row);
std::string JsonRow(const CatalogueRow& row);
std::string CsvHeader();

// The catalogue's columns in order, one table: the CSV header and the JSON keys are their names,
// and `batch --help` and the manual page list them (a test holds the two to it). A cell's CSV
// text (before quoting) and its JSON value.
struct CatalogueColumn {
  const char* name;
  std::string (*csv)(const CatalogueRow& row);
  std::string (*json)(const CatalogueRow& row);
};
inline constexpr int kCatalogueColumnCount = 10;
extern const CatalogueColumn kCatalogueColumns[kCatalogueColumnCount];

class CatalogueWriter {
 public:
  // `guard`, when given, is the one `files` asks before the catalogue takes its place.
  CatalogueWriter(FileStore& files, std::string path, CatalogueFormat format,
                  std::shared_ptr<const OutputGuard> guard = nullptr);
  ~CatalogueWriter();
  CatalogueWriter(const CatalogueWriter&) = delete;
  CatalogueWriter& operator=(const CatalogueWriter&) = delete;

  // Each returns 0 or the DOS error code of the failed file operation. The file is put in
  // place by Close only; a run that never closes it leaves what was there before.
  [[nodiscard]] int Open();
  [[nodiscard]] int Write(const CatalogueRow& row);
  [[nodiscard]] int Close();

  const std::string& Path() const { return path_; }
  // What its guard refused (null: none).
  const OutputGuard* Guard() const { return guard_.get(); }

 private:
  [[nodiscard]] int Put(const std::string& text);

  FileStore& files_;
  std::string path_;
  CatalogueFormat format_;
  std::shared_ptr<const OutputGuard> guard_;
  int handle_ = -1;
  int rows_ = 0;
};

}  // namespace tagmora
