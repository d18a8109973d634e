#pragma once
// How a page of the program's own fits the label stock with every start row and left margin
// the margins dialog offers.
//
// The page is laid out once, with the lowest start row and left margin, and read back as a
// printer reads it. A start row moves every line by whole rows and a left margin each label's
// lines by whole columns, so each line is moved to where any other pair puts it, with the two
// limits a printer puts on that applied as it applies them: a character that would end past
// the logical page's right edge is dropped (the cursor staying where it was), and a line feed
// below the text area begins the next sheet, so that every line after it is off the labels.
// Where that would not be the printer's answer (a pair with which a line loses every
// character, a first layout that ran onto a second page) the page is laid out again in full
// with that pair.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/background_work.h"
#include "platform/modules.h"
#include "platform/page_drawing.h"
#include "proof/fit_advice.h"
#include "proof/label_stock.h"

namespace tagmora {

// The page's printer bytes with the start row and left margin given.
using Relayout = std::function<std::string(int startRow, int leftMargin)>;

// `laidOutAgain`, when given, is set to how many pairs were laid out again in full.
FitTable FitsByLayout(const Relayout& relayout, PageFonts& fonts, const LabelStock& stock,
                      int* laidOutAgain = nullptr);
// The same with the page laid out again in full and read back with every pair: the measure
// the moved lines are held to.
FitTable FitsByFullLayout(const Relayout& relayout, PageFonts& fonts, const LabelStock& stock);
// How near the edges of their labels the page's lines lie with each pair, worked out the same way.
DistanceTable DistancesByLayout(const Relayout& relayout, PageFonts& fonts, const LabelStock& stock);

// Works out the advice for the pages of a run beside the caller: on threads of their own
// (BackgroundWork::OnThread; two where the machine has cores to spare), which share the page fonts'
// metrics read from their files (Modules::LayoutFonts; else each loads the drawing module's
// fonts of its own) and work out the pages handed over, while the caller goes on filling the
// next; and the advice for the run as a whole: the pairs that fit every page, and of those the
// one that suits the stock best (Preferred, from a full sheet of the run's layout).
class LabelFitter {
 public:
  // For the pages of `sheet`, fitted on its stock; `fullSheet` is a full sheet in the run's
  // layout (PageNote::fullSheet), worked out as soon as the fonts are there, before the first
  // page comes. Null when the page fonts cannot be had, with `error` saying so. Where
  // Modules::DrawingInstalled finds the fonts' files they open beside the caller, and a load
  // that fails after all is told by AdviceFor; elsewhere they load now, to say why they cannot.
  // With `threads` threads at most; where none can be had, the fonts load now and the caller
  // works every page out when it asks for the run's advice.
  static std::unique_ptr<LabelFitter> Start(Modules& modules, Relayout fullSheet, DiskSize sheet,
                                            std::string& error, int threads = DefaultThreads());
  // Two where the machine has more than two cores, else one.
  static int DefaultThreads();
  ~LabelFitter();
  LabelFitter(const LabelFitter&) = delete;
  LabelFitter& operator=(const LabelFitter&) = delete;

  // A page of the sheet.
  void Add(Relayout relayout);
  // Names a signal that asks a wait to end, or 0.
  using Ended = std::function<int()>;
  // The advice for the page added `index`-th (from 0), waiting until it is worked out or `ended`
  // names a signal (asked every 50 ms); nothing when the fonts could not be loaded, with
  // `error` saying why, or when the wait was ended, `error` left as it was.
  std::optional<Advice> AdviceFor(size_t index, std::string& error, const Ended& ended = nullptr);
  // The advice for every page added, as one: the lines outside over all of them with each pair,
  // its `best` the pair Preferred gives; the same nothing. The caller works out pages that still
  // wait beside the threads, where they share their fonts.
  std::optional<Advice> RunAdvice(std::string& error, const Ended& ended = nullptr);
  // Whether no page can be worked out any more (no thread's fonts loaded), with `error` saying
  // why; asked without waiting, so that a run can end as soon as that is known.
  bool CannotWork(std::string& error);

 private:
  struct Page {
    size_t index;
    Relayout relayout;
  };
  enum class Sharing : uint8_t { Untried, Loading, Done };

  LabelFitter(Relayout fullSheet, DiskSize sheet) : sheet_(sheet), fullSheet_(std::move(fullSheet)) {}
  // One thread's work: with the fonts Start loaded (unclaimed_) when no other thread took them,
  // else the shared ones, else the drawing module's loaded through `modules` for this thread alone.
  void Work(Modules* modules);
  // The fonts the caller works the pages out with where no thread could be had: false, with
  // `error` saying why, when there are none.
  bool CallerFonts(Modules& modules, std::string& error);
  // The fonts the threads share (Modules::LayoutFonts, which any thread may ask), loaded by the
  // first thread to ask while the others wait; null where they cannot be had.
  PageFonts* SharedFonts(Modules& modules);
  // Whether no thread is left to work the pages out, nor the caller.
  bool NoneWorking() const { return loading_ == 0 && working_ == 0 && !callerWorks_; }
  // Waits until `done` holds, or `ended` names a signal: whether `done` holds.
  bool WaitUntil(std::unique_lock<std::mutex>& lock, const std::function<bool()>& done, const Ended& ended);
  // Whether the stock's distances or a page wait to be worked out (mutex_ held).
  bool SomethingToDo() const { return (!stock_ && !stockTaken_) || !waiting_.empty(); }
  // Works out the stock's distances, or else the first page waiting, with `lock` (of mutex_) let
  // go meanwhile; false, with error_ saying why and what it took put back, when it fails.
  bool WorkOutOne(std::unique_lock<std::mutex>& lock, PageFonts& fonts);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::unique_ptr<PageFonts> shared_;
  Sharing sharing_ = Sharing::Untried;
  std::unique_ptr<PageFonts> unclaimed_;  // the drawing module's, loaded by Start, for a thread
  bool callerWorks_ = false;              // no thread could be had: the caller works the pages out
  std::deque<Page> waiting_;
  size_t added_ = 0;
  const DiskSize sheet_;
  // The run's full sheet, whose distances one thread works out (while the others work out
  // pages), until it is taken; then its distances.
  const Relayout fullSheet_;
  bool stockTaken_ = false;
  std::optional<DistanceTable> stock_;
  std::vector<std::optional<Advice>> advised_;          // by page, as they are worked out
  std::vector<std::pair<size_t, FitTable>> unadvised_;  // pages worked out before the stock
  size_t doneCount_ = 0;
  FitTable outside_;               // over the pages done
  std::string error_;              // why a thread's fonts could not be loaded
  int loading_ = 0, working_ = 0;  // threads loading their fonts, and working with them
  bool stopping_ = false;
  std::vector<std::unique_ptr<BackgroundWork>> work_;
};

}  // namespace tagmora
