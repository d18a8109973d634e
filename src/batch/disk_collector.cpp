#include "batch/disk_collector.h"

#include "batch/problem_words.h"
#include "collection/label_svg.h"
#include "platform/dos/cp437.h"

namespace tagmora {

bool HtmlCollector::Add(const WholeDisk& disk, std::string& problem) {
  const CollectedDisk& collected = disk.disk;
  PageCard card;
  card.digest = DigestText(collected.survey.digest);
  card.path = collected.path;
  card.form = collected.form;
  card.volumeLabel = Utf8FromCp437(collected.volume.label);
  if (collected.volume.serial) card.serial = SerialText(*collected.volume.serial);
  if (disk.lines) {
    card.printed = std::string(dryRun_ ? "would be " : "") + "page " + std::to_string(disk.row->page) +
                   ", position " + std::to_string(disk.row->position);
    card.labelSvg = LabelSvg(*disk.lines, sheet_, *fonts_);
  }
  card.entries = &collected.entries;
  card.survey = &collected.survey;
  if (const int code = writer_->Add(card); code != 0) {
    problem = OutputProblem(writer_->Path(), code, guard_.get());
    return false;
  }
  return true;
}

bool HtmlCollector::Finish(std::string& problem) {
  if (const int code = writer_->Close(); code != 0) {
    problem = OutputProblem(writer_->Path(), code, guard_.get());
    return false;
  }
  return true;
}

}  // namespace tagmora
