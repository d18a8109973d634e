#pragma once
// Where a batch run hands each disk it read whole (every file at every depth): the collection
// and the page of the disks' cards. Each keeps what it needs of a disk as it comes.
#include <optional>
#include <string>

#include "batch/catalogue.h"
#include "collection/collection_writer.h"
#include "collection/html_page.h"
#include "platform/page_drawing.h"
#include "platform/printer_sink.h"
#include "proof/label_stock.h"

namespace tagmora {

struct WholeDisk {
  CollectedDisk disk;
  const CatalogueRow* row = nullptr;    // its catalogue row: page, position, title; the error of one left out
  std::optional<CollectedLabel> label;  // the label printed from it (not in a dry run)
  std::optional<LabelLines> lines;      // what its label prints, when it went on one
};

class DiskCollector {
 public:
  virtual ~DiskCollector() = default;
  // False with `problem` in words when it could not be kept: the run ends there.
  [[nodiscard]] virtual bool Add(const WholeDisk& disk, std::string& problem) = 0;
  // After the last disk: what was kept is put in place.
  [[nodiscard]] virtual bool Finish(std::string& problem) = 0;
  // Where it goes, as the summary names it.
  virtual std::string Path() const = 0;
};

// The collection's side: each disk and its label into the database, committed by Finish.
class CollectionCollector : public DiskCollector {
 public:
  explicit CollectionCollector(std::unique_ptr<CollectionWriter> writer) : writer_(std::move(writer)) {}
  [[nodiscard]] bool Add(const WholeDisk& disk, std::string& problem) override {
    const int64_t id = writer_->AddDisk(disk.disk, problem);
    return id >= 0 && (!disk.label || writer_->AddLabel(id, *disk.label, problem));
  }
  [[nodiscard]] bool Finish(std::string& problem) override { return writer_->Commit(problem); }
  std::string Path() const override { return writer_->Path(); }

 private:
  std::unique_ptr<CollectionWriter> writer_;
};

// The page's side: a card for each disk, its label drawn with the page fonts on the sheet's label.
class HtmlCollector : public DiskCollector {
 public:
  // `writer` open; `dryRun`: the labels are not printed, only laid out. `guard`, when given, is the
  // one the writer's files ask before the page takes its place.
  HtmlCollector(std::unique_ptr<HtmlPageWriter> writer, std::unique_ptr<PageFonts> fonts,
                const LabelStock& sheet, bool dryRun, std::shared_ptr<const OutputGuard> guard = nullptr)
      : writer_(std::move(writer)),
        fonts_(std::move(fonts)),
        sheet_(sheet),
        dryRun_(dryRun),
        guard_(std::move(guard)) {}
  [[nodiscard]] bool Add(const WholeDisk& disk, std::string& problem) override;
  [[nodiscard]] bool Finish(std::string& problem) override;
  std::string Path() const override { return writer_->Path(); }

 private:
  std::unique_ptr<HtmlPageWriter> writer_;
  std::unique_ptr<PageFonts> fonts_;
  const LabelStock& sheet_;
  bool dryRun_;
  std::shared_ptr<const OutputGuard> guard_;
};

}  // namespace tagmora
