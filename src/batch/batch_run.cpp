#include "batch/batch_run.h"

#include <algorithm>
#include <cstdio>

#include "batch/disk_as_drive_a.h"
#include "batch/disk_title.h"
#include "batch/host_text.h"
#include "batch/problem_words.h"
#include "labels/file_scan.h"
#include "model/sheet_layout.h"
#include "platform/dos/natural_order.h"
#include "platform/dos_errors.h"
#include "platform/host/disk_path.h"
#include "platform/host/host_path.h"
#include "print/label_renderer.h"
#include "proof/label_stock.h"

namespace tagmora {
namespace {

constexpr const char* kDiskDrive = "A:\\";

constexpr const char* kTableHeading = "page  pos names left out  title                                 disk";

std::string TableLine(const CatalogueRow& row) {
  char numbers[32];
  if (row.error.empty()) {
    std::snprintf(numbers, sizeof numbers, "%4d %4d %5d %8d  ", row.page, row.position,
                  static_cast<int>(row.names.size()), row.leftOut);
    Text title = row.title;
    title.resize(kLabelTextMax, ' ');
    return numbers + title + "  " + row.disk;
  }
  return "   -    -     -        -  left out: " + row.error + "  " + row.disk;
}

// "1 disk", "12 disks".
std::string Count(int count, const std::string& thing) {
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

// What a walk of a disk's whole tree could not read, in words ("3 sectors could not be read
// (zeros in its digest), 1 directory was not read to its end"); empty when it read it all.
std::string WhatWasNotRead(const VolumeSurvey& survey) {
  std::string lost;
  if (survey.unreadableSectors > 0)
    lost = Count(static_cast<int>(survey.unreadableSectors), "sector") +
           " could not be read (zeros in its digest)";
  if (const uint32_t cut = survey.directoriesCut; cut > 0) {
    lost += (lost.empty() ? "" : ", ") + std::to_string(cut) +
            (cut == 1 ? " directory was not read to its end" : " directories were not read to their end");
  }
  return lost;
}

}  // namespace

BatchRun::BatchRun(const BatchOptions& options, const Settings& settings, BatchConsole& console,
                   PageOutput* pages, CatalogueWriter* catalogue, std::function<int()> endSignal,
                   LabelFitter* fitter, std::vector<DiskCollector*> collectors)
    : options_(options),
      settings_(settings),
      diskSettings_(settings),
      console_(console),
      pages_(pages),
      catalogue_(catalogue),
      endSignal_(std::move(endSignal)),
      fitter_(fitter),
      collectors_(std::move(collectors)) {
  diskSettings_.scanBase = kDiskDrive;
  diskSettings_.driveText = kDiskDrive;
  diskSettings_.directoryPath.clear();
  page_.currentIndex = static_cast<int8_t>(options_.start - 1);
}

DiskReading BatchRun::ReadDisk(DiskDrive& drive, const std::string& collected) {
  DiskAsDriveA disk(drive);
  DosState dos;
  DirectorySearch search(disk, dos);
  FileList files;
  Text scanDirectoryPart;
  FileScan scan(search, dos, diskSettings_, files, scanDirectoryPart);
  DiskReading reading;
  // The search, the tree and the volume label read one opening of the disk.
  const DiskScan oneOpening(search);
  const FileScanOutcome outcome = scan.Scan(PastList::Exact);
  if (!collectors_.empty()) {
    CollectedDisk whole;
    // The collection spans runs from anywhere: the disk's path as the host resolves it.
    whole.path = CleanUtf8(collected);
    whole.contents = options_.digests;
    // A signal ends the walk where it is; the run then ends before the disk is placed.
    const TreeRequest request{options_.digests, WalkEnds()};
    const int walked = drive.WalkTree(
        request, [&whole](const TreeEntry& entry) { whole.entries.push_back(entry); }, whole.survey);
    if (walked == 0 && drive.Volume(whole.volume) == 0) {
      whole.form = whole.survey.form;
      if (options_.digests) {
        reading.undigested = static_cast<int>(std::count_if(
            whole.entries.begin(), whole.entries.end(),
            [](const TreeEntry& entry) { return (entry.attribute & kAttrDirectory) == 0 && !entry.sha1; }));
      }
      reading.whole = std::move(whole);
    }
  }
  // A disk left out keeps its volume when that can be read (a blank diskette matches no name).
  if (drive.Volume(reading.volume) != 0) reading.volume = VolumeInfo();
  reading.error = outcome.error;
  if (outcome.error != 0) {
    reading.problem = drive.Problem(outcome.error);
    return reading;
  }
  reading.pastList = files.pastList;
  reading.files.reserve(static_cast<size_t>(files.count));
  for (int j = 0; j < files.count; ++j) reading.files.push_back(*files.entries[static_cast<size_t>(j)]);
  files.Release();
  return reading;
}

int BatchRun::Ended(const std::string& when, bool printed) {
  const int signal = endSignal_();
  if (signal == 0) return 0;
  std::string lost;
  if (!printed) lost = fitter_ != nullptr ? "nothing was printed" : "the sheet being filled was not printed";
  const std::string unwritten = LeftUnwritten();
  if (!unwritten.empty()) lost += (lost.empty() ? "" : ", ") + unwritten;
  console_.Error("ended by signal " + std::to_string(signal) + " " + when +
                 (lost.empty() ? "" : ": " + lost));
  return 128 + signal;
}

std::string BatchRun::DiskOfRun(int number) const {
  return "disk " + std::to_string(number) + " of " + std::to_string(disksKnown_);
}

int BatchRun::BeforeDisk() {
  const int next = disksRead_ + 1;
  if (const int status = Ended("before " + DiskOfRun(next), false); status != 0) return status;
  // Fonts that did not load end the run now, not once every disk was read.
  if (std::string why; fitter_ != nullptr && fitter_->CannotWork(why)) {
    const std::string unwritten = LeftUnwritten();
    console_.Error("--fit: " + why + (unwritten.empty() ? "" : "; " + unwritten));
    return 1;
  }
  console_.Progress(DiskOfRun(next) + ", sheet " + std::to_string(pageNumber_));
  disksRead_ = next;
  return 0;
}

int BatchRun::EndedReading(int number) {
  return Ended("while reading " + DiskOfRun(number), false);
}

DiskReading BatchRun::ReadImage(const ArchivedImage& image, const std::string& collected) {
  DiskReading reading = ReadDisk(image.drive, collected);
  if (reading.error != 0 && !image.problem.empty()) reading.problem = image.problem;
  return reading;
}

int BatchRun::LabelPath(const std::string& path) {
  std::string archive, image;
  if (SplitArchivedImagePath(path, archive, image)) return LabelArchived(path, archive, image);
  if (const int status = BeforeDisk(); status != 0) return status;
  const std::unique_ptr<DiskDrive> drive = OpenDriveAt(path);
  DiskReading reading = ReadDisk(*drive, ResolvedHostPath(path));
  if (const int status = EndedReading(disksRead_); status != 0) return status;
  // Run takes a regular file to LabelFile: what is here is a folder or a device.
  return Place(path, DiskName(path, false), reading);
}

WalkStop BatchRun::WalkEnds() const {
  return [this] { return endSignal_() != 0; };
}

std::string BatchRun::WalkProblem(const std::string& path, const ArchiveWalk& walk) const {
  if (!walk.problem.empty()) return walk.problem;
  return DiskProblem(path, walk.code, settings_.fileMask);
}

int BatchRun::LabelArchived(const std::string& path, const std::string& archive, const std::string& image) {
  if (const int status = BeforeDisk(); status != 0) return status;
  if (image.empty()) return LeaveOut(path, NoArchivedImageWords(image, false));
  DiskReading reading;
  bool found = false;
  const ArchiveWalk walk = WalkImagesIn(archive, {&image, WalkEnds()}, [&](const ArchivedImage& met) {
    reading = ReadImage(met, ResolvedHostPath(path));
    found = true;
    return false;
  });
  if (const int status = EndedReading(disksRead_); status != 0) return status;
  if (!found) {
    if (walk.code != 0) return LeaveOut(path, WalkProblem(archive, walk));
    if (walk.bounded == ArchiveWalk::Bound::Files)
      return LeaveOut(path, "not among the first " + std::to_string(kMostArchiveFiles) +
                                " files, the most that are looked through");
    if (walk.bounded == ArchiveWalk::Bound::Unpacked)
      return LeaveOut(path, "not found before " + PassedOverWords() + ", the most that is unpacked to look");
    return LeaveOut(path, NoArchivedImageWords(image, walk.stream));
  }
  return Place(path, DiskName(image, true), reading);
}

std::string BatchRun::PassedOverWords() {
  return "the files passed over unpacked to more than " + std::to_string(kMostBytesPassedOver >> 30) + " GB";
}

int BatchRun::LabelFile(const std::string& path) {
  struct Read {
    std::string name;
    DiskReading reading;
  };
  std::vector<Read> images;
  int status = 0;
  const std::string resolved = ResolvedHostPath(path);
  const ArchiveWalk walk = WalkImagesIn(path, {nullptr, WalkEnds()}, [&](const ArchivedImage& image) {
    if (!images.empty()) ++disksKnown_;  // the archive was one of the disks known
    if ((status = BeforeDisk()) != 0) return false;
    DiskReading reading = ReadImage(image, image.name.empty() ? resolved : resolved + ":" + image.name);
    if ((status = EndedReading(disksRead_)) != 0) return false;
    images.push_back({image.name, std::move(reading)});
    return true;
  });
  if (status != 0) return status;
  if (walk.stopped) {
    // Stopped between two images, or inside one: the next disk was being read.
    if (!images.empty()) ++disksKnown_;
    if ((status = EndedReading(disksRead_ + 1)) != 0) return status;
  }
  std::stable_sort(images.begin(), images.end(),
                   [](const Read& a, const Read& b) { return NaturalLess(a.name, b.name); });
  // A file that is no archive, or an archive of one image, is one disk named by the file.
  const bool one = images.size() == 1 && walk.code == 0 && walk.bounded == ArchiveWalk::Bound::None;
  for (Read& image : images) {
    if (one && image.reading.whole) image.reading.whole->path = CleanUtf8(resolved);
    status = one ? Place(path, DiskName(path, true), image.reading)
                 : Place(path + ":" + image.name, DiskName(image.name, true), image.reading);
    if (status != 0) return status;
  }
  const std::string after =
      images.empty() ? "" : " after its first " + Count(static_cast<int>(images.size()), "image");
  if (walk.code != 0) return LeaveOut(path, WalkProblem(path, walk) + after);
  if (walk.bounded == ArchiveWalk::Bound::Files) {
    return LeaveOut(path, "more than " + std::to_string(kMostArchiveFiles) +
                              " files: only the first ones were looked through");
  }
  if (walk.bounded == ArchiveWalk::Bound::Unpacked)
    return LeaveOut(path, PassedOverWords() + ": the rest was not looked through");
  if (images.empty()) return LeaveOut(path, "no diskette image in the archive");
  return 0;
}

int BatchRun::LeaveOut(const std::string& disk, const std::string& why) {
  DiskReading reading;
  reading.error = kGeneralFailure;
  reading.problem = why;
  return Place(disk, "", reading);
}

int BatchRun::Place(const std::string& disk, const std::string& name, DiskReading& reading) {
  ++disksPlaced_;
  CatalogueRow row;
  row.disk = disk;
  row.label = reading.volume.label;
  row.serial = reading.volume.serial;
  WholeDisk whole;
  if (reading.error != 0) {
    row.error =
        !reading.problem.empty() ? reading.problem : DiskProblem(disk, reading.error, diskSettings_.fileMask);
  } else {
    FileList files;
    for (const FileEntry& entry : reading.files) {
      files.entries[static_cast<size_t>(files.count++)] = std::make_unique<FileEntry>(entry);
    }
    files.entriesAllocated = true;
    files.pastList = reading.pastList;
    const DiskFields fields{reading.volume.label, name, disksPlaced_};
    const Text title =
        DiskTitle(options_.titleTemplate ? &*options_.titleTemplate : nullptr, fields, settings_.diskSize);
    const Text comment =
        FieldText(ExpandTemplate(options_.commentTemplate.value_or(""), fields), settings_.diskSize);
    page_.StoreScanResult(title, comment, settings_.separator, files);
    files.Release();

    const LabelEntry& entry = page_.Current();
    row.page = pageNumber_;
    row.position = page_.currentIndex + 1;
    row.title = entry.title;
    if (settings_.addComment) row.comment = entry.comment;
    const LabelNameCounts counts = NameCounts(entry, settings_.diskSize, settings_.addComment);
    for (int j = 0; j < counts.printed; ++j) {
      row.names.push_back({entry.names[static_cast<size_t>(j)], entry.isDirectory[static_cast<size_t>(j)]});
    }
    row.leftOut = counts.leftOut;
    if (reading.whole) {
      whole.lines = PrintedLines(entry, settings_);
      if (pages_ != nullptr) {
        const LabelStock* stock = StockFor(options_.stock.value_or(""), settings_.diskSize);
        whole.label = CollectedLabel{
            row.page,      row.position,         std::string(SheetName(settings_.diskSize)), entry.title,
            entry.comment, settings_.addComment, stock != nullptr ? stock->name : "",        counts.printed,
            row.leftOut};
      }
    }
  }
  if (reading.whole) {
    whole.disk = std::move(*reading.whole);
    whole.row = &row;
    if (!Collect(whole, reading.error == 0)) return 1;
    if (const std::string lost = WhatWasNotRead(whole.disk.survey); !lost.empty())
      console_.Error(row.disk + ": " + lost + ": the collection holds what could be read");
    if (reading.undigested > 0) {
      console_.Error(row.disk + ": " + Count(reading.undigested, "file") +
                     " could not be read whole (a damaged cluster chain or sector), kept without "
                     "CRC-32 and SHA-1");
    }
  }
  if (reading.error != 0) {
    ++leftOut_;
    console_.Error(row.disk + ": " + row.error);
    if (options_.dryRun) console_.Table(TableLine(row));
  } else {
    ++labelled_;
    if (options_.dryRun) console_.Table(TableLine(row));
    if (page_.currentIndex + 1 == PositionCount(settings_.diskSize)) {
      if (const int status = PageStatus(FlushPage()); status != 0) return status;
    } else {
      ++page_.currentIndex;
    }
  }
  if (catalogue_ != nullptr && Failed(catalogue_->Path(), catalogue_->Write(row))) return 1;
  return 0;
}

bool BatchRun::Collect(WholeDisk& whole, bool labelled) {
  if (!labelled) {
    whole.label.reset();
    whole.lines.reset();
  }
  for (DiskCollector* collector : collectors_) {
    std::string problem;
    if (!collector->Add(whole, problem)) {
      console_.Error(problem);
      return false;
    }
  }
  return true;
}

bool BatchRun::Failed(const std::string& what, int code) {
  if (code == 0) return false;
  console_.Error(what + ": " + ProblemWords(code, settings_.fileMask));
  return true;
}

int BatchRun::PageStatus(int code) {
  if (code == 0) return 0;  // only a real output fails
  const std::string unwritten = LeftUnwritten();
  // The wait for the printer that a signal ended is no failure of the printer's.
  if (const int signal = endSignal_(); signal != 0) {
    console_.Error("ended by signal " + std::to_string(signal) + " while printing to " + pages_->Name() +
                   (unwritten.empty() ? "" : ": " + unwritten));
    return 128 + signal;
  }
  const std::string refusal = pages_->Refusal();
  console_.Error((code == kAccessDenied && !refusal.empty()
                      ? pages_->Name() + ": not written: " + refusal
                      : pages_->FailedName() + ": " + ProblemWords(code, settings_.fileMask)) +
                 (unwritten.empty() ? "" : "; " + unwritten));
  return 1;
}

std::string BatchRun::LeftUnwritten() const {
  std::string words = catalogue_ != nullptr ? "the catalogue not written" : "";
  if (!collectors_.empty())
    words += (words.empty() ? "" : ", ") + std::string("nothing kept of the run's disks");
  return words;
}

std::string BatchRun::FitReport(const Advice& run) const {
  const int pages = sheetsFilled_;
  const std::string which = pages == 1 ? "page 1" : "pages 1\u2013" + std::to_string(pages);
  const std::string every = pages == 1 ? "the page" : "every page";
  const std::string printed =
      which + (options_.dryRun ? ": to be printed with " : ": printed with ") + PairText(run.best);
  if (run.fits)
    return printed + ", which fit " + every + " and lie nearest the middle of the labels (" + BlockText(run) +
           " fit)";
  return printed + "; nothing fits" + (pages == 1 ? "" : " every page") + ", and at best " +
         LinesOutsideText(run.outside) + ", with " + BlockText(run);
}

int BatchRun::PrintFitted() {
  if (sheetsFilled_ == 0) return 0;
  std::string error;
  const std::optional<Advice> run = fitter_->RunAdvice(error, endSignal_);
  if (!run) {
    if (const int status = Ended("while the pages were fitted", false); status != 0) return status;
    console_.Error("--fit: " + error);
    return 1;
  }
  somePageUnfitted_ = !run->fits;
  console_.Report(FitReport(*run));
  if (pages_ == nullptr) return 0;
  Settings fitted = settings_;
  SetMargins(fitted, run->best.startRow, run->best.leftMargin);
  const auto printedSoFar = [this](size_t pages) {
    return "with " + std::to_string(pages) + " of " + Count(sheetsFilled_, "page") + " printed to " +
           pages_->Name();
  };
  for (size_t i = 0; i < static_cast<size_t>(sheetsFilled_); ++i) {
    if (const int status = Ended(printedSoFar(i), true); status != 0) return status;
    // A proof's margin gives the page's own advice.
    const std::optional<Advice> page = fitter_->AdviceFor(i, error, endSignal_);
    if (!page) {
      if (const int status = Ended(printedSoFar(i), true); status != 0) return status;
    }
    const std::optional<LabelPage> filled = fitted_.Page(i);
    if (!filled) {
      const std::string unwritten = LeftUnwritten();
      console_.Error("--fit: page " + std::to_string(i + 1) +
                     " could not be read back from its temporary file" +
                     (unwritten.empty() ? "" : "; " + unwritten));
      return 1;
    }
    const int code = pages_->PrintPage(*filled, fitted, page ? AdviceText(*page, settings_.diskSize) : "");
    if (code == 0) continue;
    // The wait for the printer that a signal ended is no failure of the printer's.
    if (const int status = Ended(printedSoFar(i), true); status != 0) return status;
    return PageStatus(code);
  }
  return 0;
}

int BatchRun::FlushPage() {
  if (!page_.hasFilledLabels) return 0;
  int code = 0;
  if (fitter_ != nullptr) {
    // Printed at the end of the run, once its values are worked out beside the run.
    fitter_->Add(RelayoutOf(page_, settings_));
    if (pages_ != nullptr) fitted_.Add(page_);
  } else if (pages_ != nullptr) {
    code = pages_->PrintPage(page_, settings_, "");
  }
  ++sheetsFilled_;
  page_.Clear();
  page_.currentIndex = 0;
  ++pageNumber_;
  return code;
}

int BatchRun::Run(const std::vector<BatchDisk>& disks) {
  if (options_.dryRun) console_.Table(kTableHeading);
  disksKnown_ = static_cast<int>(disks.size());
  for (const BatchDisk& disk : disks) {
    const bool file = KindOfHostPath(disk.path) == HostPathKind::RegularFile;
    if (const int status = file ? LabelFile(disk.path) : LabelPath(disk.path); status != 0) return status;
  }
  if (const int status = Ended("after the last disk", false); status != 0) return status;
  if (const int status = PageStatus(FlushPage()); status != 0) return status;
  if (fitter_ != nullptr) {
    if (const int status = PrintFitted(); status != 0) return status;
  }
  if (pages_ != nullptr) {
    if (const int status = PageStatus(pages_->Finish()); status != 0) return status;
  }
  // What the run read is kept only when no signal asked it to end meanwhile (a long print, say).
  if (const int status = Ended("after the last page", true); status != 0) return status;
  if (catalogue_ != nullptr) {
    if (const int code = catalogue_->Close(); code != 0) {
      console_.Error(OutputProblem(catalogue_->Path(), code, catalogue_->Guard()));
      return 1;
    }
  }
  for (DiskCollector* collector : collectors_) {
    std::string problem;
    if (!collector->Finish(problem)) {
      console_.Error(problem);
      return 1;
    }
  }
  console_.Summary(SummaryLine());
  return leftOut_ > 0 || somePageUnfitted_ ? 2 : 0;
}

std::string BatchRun::SummaryLine() const {
  const LabelStock* stock = options_.stock ? StockNamed(*options_.stock) : nullptr;
  const std::string filled = stock != nullptr && stock->OneLabelAPage()
                                 ? Count(labelled_, "label") + " of " + stock->name
                                 : Count(sheetsFilled_, "sheet");
  std::string line =
      Count(labelled_, "disk") + (pages_ != nullptr ? " labelled on " : " would fill ") + filled;
  if (leftOut_ > 0) line += ", " + std::to_string(leftOut_) + " left out";
  if (pages_ == nullptr) {
    line += ": nothing printed (dry run)";
  } else if (sheetsFilled_ == 0) {
    line += ": nothing printed";
  } else {
    line += ": printed to " + pages_->Name();
  }
  if (catalogue_ != nullptr) line += ", catalogue in " + catalogue_->Path();
  for (const DiskCollector* collector : collectors_) line += ", disks kept in " + collector->Path();
  return line;
}

}  // namespace tagmora
