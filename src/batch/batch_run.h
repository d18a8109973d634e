#pragma once
// A batch run: every disk in turn fills the next label position, exactly as an interactive fill
// from the disk's root would fill it; a full sheet goes to the printer as a page and the next
// disk starts a new one. One row per disk goes to the catalogue as the run goes. An archive's
// images are read in one walk through it, as they come, and placed in natural order of their
// names once it is walked: what is kept of each meanwhile is what its label and catalogue row
// need (a few kilobytes at most; with collectors, its whole tree), never the image.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch_disk.h"
#include "batch/batch_options.h"
#include "batch/catalogue.h"
#include "batch/disk_collector.h"
#include "batch/page_spool.h"
#include "model/file_list.h"
#include "model/label_page.h"
#include "model/settings.h"
#include "platform/disk_drive.h"
#include "proof/layout_fits.h"

namespace tagmora {

// Where the full pages go.
class PageOutput {
 public:
  virtual ~PageOutput() = default;
  // Sends one filled page as the interactive print of that sheet sends it. 0 or a DOS error.
  // `advice` is the page's advice in words when it was worked out before (--fit), else empty.
  [[nodiscard]] virtual int PrintPage(const LabelPage& page, const Settings& settings,
                                      const std::string& advice) = 0;
  // After the last page. 0 or a DOS error.
  [[nodiscard]] virtual int Finish() = 0;
  // The destination, as errors name it.
  virtual std::string Name() const = 0;
  // Why the output would not write one of its files (a proof's page that is a disk, say), in
  // words, after a page or the end failed with access denied; empty when it refused none.
  virtual std::string Refusal() const { return ""; }
  // The file a page or the end failed to write, as errors name it: a proof's own page, else Name().
  virtual std::string FailedName() const { return Name(); }
};

// The run's words to the user.
class BatchConsole {
 public:
  virtual ~BatchConsole() = default;
  virtual void Error(const std::string& line) = 0;
  // The line that tells how far the run is; each one replaces the one before.
  virtual void Progress(const std::string& line) = 0;
  // A line of the --dry-run table.
  virtual void Table(const std::string& line) = 0;
  // What the run did, once it has done it all: disks labelled, sheets, left out, where to.
  virtual void Summary(const std::string& line) = 0;
  // A line on how a page was printed (the margins --fit chose, what a proof found), where the
  // table's lines go.
  virtual void Report(const std::string& line) { Table(line); }
};

// What reading one disk found: all that its label, its catalogue row and the collectors take
// from the disk.
struct DiskReading {
  int error = 0;                 // 0, or the DOS error that ended the scan
  std::string problem;           // the error in words, where the disk's reader has better ones than its code
  std::vector<FileEntry> files;  // as the scan sorted them, at most 45
  int pastList = 0;              // matching names past the 45 kept (FileList::pastList)
  VolumeInfo volume;             // when it could be read, even of a disk left out
  std::optional<CollectedDisk> whole;  // with collectors, the disk's tree, when it could be walked
  int undigested = 0;                  // with --digests, its files that could not be read whole
};

class BatchRun {
 public:
  // `settings` are in force for the run with the sheet already chosen; `pages` is null for a dry
  // run, `catalogue` when none was asked for (an open one). `endSignal`, asked before and after each
  // disk (and while its whole tree is read), after a page that failed and before the catalogue and
  // the collectors are written (with --fit also while the pages are worked out and before each
  // page), names a signal that ends the run (0: none). With --fit,
  // `fitter` works the pages out beside the run, and at its end every page is printed with one
  // start row and left margin: of those that fit every page (else that leave the fewest lines
  // outside over the run), the ones that suit the stock best (a dry run tells them too).
  // Each of `collectors` is handed every disk that could be read, with its whole tree (and with
  // --digests its files' digests).
  BatchRun(
      const BatchOptions& options, const Settings& settings, BatchConsole& console, PageOutput* pages,
      CatalogueWriter* catalogue, std::function<int()> endSignal = [] { return 0; },
      LabelFitter* fitter = nullptr, std::vector<DiskCollector*> collectors = {});

  // Labels the disks in order (each image of an archive a disk of its own, in natural order of
  // their names; an archive of one image one disk named by the archive) and returns the exit
  // status: 0 every disk labelled, 2 some left out (an archive damaged after some images, or of
  // more files than a walk looks at, counts as one more disk left out) or, with --fit, a run that
  // no start row and left margin fit every page of, 1 when the pages or the catalogue could not
  // be written (the run stops there), 128 plus the signal's number when a signal ended it (the
  // sheet being filled is not printed, the catalogue not written and the collection left as it
  // was). A run that got to its end (0 or 2) ends with the summary.
  [[nodiscard]] int Run(const std::vector<BatchDisk>& disks);

 private:
  // The scan of one disk as drive A:, and with collectors its tree, in one opening; `collected`
  // is the disk's path as the collection keeps it.
  DiskReading ReadDisk(DiskDrive& drive, const std::string& collected);
  // ReadDisk of an archive's image, with the walk's words for why it cannot be read.
  DiskReading ReadImage(const ArchivedImage& image, const std::string& collected);
  // Reads the disk at `path` (a folder, a device, ARCHIVE:NAME) and places it.
  [[nodiscard]] int LabelPath(const std::string& path);
  // Reads the image `image` of the archive at `archive` (`path` is "ARCHIVE:NAME") through a walk
  // that looks for it alone, and places it, or leaves it out in the walk's words.
  [[nodiscard]] int LabelArchived(const std::string& path, const std::string& archive,
                                  const std::string& image);
  // What ends an archive's walk: a signal that ends the run.
  WalkStop WalkEnds() const;
  // Why the walk of the archive at `path` failed, in words.
  std::string WalkProblem(const std::string& path, const ArchiveWalk& walk) const;
  // The bound on what a walk unpacks of the files it passes over, in words.
  static std::string PassedOverWords();
  // Reads every image of the host file at `path` (an archive's, or the file's own) in one walk,
  // then places them.
  [[nodiscard]] int LabelFile(const std::string& path);
  // Puts a disk read on the label at the current position, or leaves it out, with its row in
  // the catalogue, and hands it to the collectors; `disk` names it on the console and in the
  // catalogue, `name` is its {name}. Returns 0, or the run's status when it must end (a page,
  // the catalogue or a collector not written).
  [[nodiscard]] int Place(const std::string& disk, const std::string& name, DiskReading& reading);
  // A disk left out whose row holds only `disk` and the words `why`.
  [[nodiscard]] int LeaveOut(const std::string& disk, const std::string& why);
  // Tells the progress before reading the next disk and counts it read; returns the run's status
  // when a signal asks it to end or --fit can work no page out (1, told), else 0.
  [[nodiscard]] int BeforeDisk();
  // Ended, told as while reading disk `number` of the run.
  [[nodiscard]] int EndedReading(int number);
  // The run's status when a signal asks it to end, told with what was lost (`when` names where
  // the run was; `printed`: every page went out), else 0.
  [[nodiscard]] int Ended(const std::string& when, bool printed);
  // "disk 3 of 12".
  std::string DiskOfRun(int number) const;
  // Hands a disk read whole to the collectors; false when one failed (reported).
  [[nodiscard]] bool Collect(WholeDisk& whole, bool labelled);
  [[nodiscard]] int FlushPage();
  // With --fit, the line that tells the run's start row and left margin and why (`run`: the
  // advice for all its pages as one).
  std::string FitReport(const Advice& run) const;
  // With --fit, at the end of the run: the start row and left margin for every page, told, and
  // the pages printed with them. The run's status so far (as PageStatus gives it; a signal that
  // ends it is told with how many pages were printed).
  [[nodiscard]] int PrintFitted();
  // Reports a failure (code not 0) on the console and returns whether there was one.
  [[nodiscard]] bool Failed(const std::string& what, int code);
  // The run's status after a page's code: 0 when it printed, 1 when it failed (reported, with
  // what the run then leaves unwritten), 128 plus the signal that ended the wait for the printer.
  [[nodiscard]] int PageStatus(int code);
  // What a run that stops before its end leaves unwritten, in words ("the catalogue not written,
  // nothing kept of the run's disks"); empty when it has neither.
  std::string LeftUnwritten() const;
  std::string SummaryLine() const;

  const BatchOptions& options_;
  Settings settings_;      // as the run prints
  Settings diskSettings_;  // as a disk is searched: its root as drive A:
  BatchConsole& console_;
  PageOutput* pages_;
  CatalogueWriter* catalogue_;
  std::function<int()> endSignal_;
  LabelFitter* fitter_;
  PageSpool fitted_;  // with --fit, the filled pages until the run's end prints them
  std::vector<DiskCollector*> collectors_;
  LabelPage page_;
  int disksRead_ = 0;    // so far, each image of an archive one
  int disksPlaced_ = 0;  // labelled or left out so far: the next one's {n} is one more
  int disksKnown_ = 0;   // the disks read and the arguments not yet met
  int labelled_ = 0;
  int leftOut_ = 0;
  int pageNumber_ = 1;
  bool somePageUnfitted_ = false;
  int sheetsFilled_ = 0;
};

}  // namespace tagmora
