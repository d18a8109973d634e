#include "proof/layout_fits.h"

#include <array>
#include <chrono>
#include <exception>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#include "proof/line_judge.h"
#include "proof/page_lines.h"
#include "proof/page_painter.h"
#include "proof/pcl_reader.h"

namespace tagmora {

namespace {

constexpr Placement kFirstLayout{kMarginLowest, kMarginLowest};
constexpr double kEdgeSlack = 0.01;  // points: as the reader allows a character at the right edge

// Lines outside their own labels with the page laid out with `placement` and read back.
int OutsideByLayout(const Relayout& relayout, PageFontMetrics& metrics, PageFonts& fonts,
                    const LabelStock& stock, const Placement& placement) {
  PclReader reader(metrics, *stock.paper);
  reader.Feed(relayout(placement.startRow, placement.leftMargin));
  reader.Finish();
  LineJudge judge(fonts, stock);
  int outside = 0;
  for (const PclPage& page : reader.TakePages()) outside += judge.Judge(page, placement).count.outside;
  return outside;
}

constexpr double kOffTheSheet = -1e9;  // the distance of a line on a later page

// How far inside `label` the ink lies across and down (below 0: outside).
DistanceTable::Distances InsideBy(const LabelRect& label, const InkBox& ink) {
  return {std::min(ink.left - label.x, label.x + label.width - ink.right),
          std::min(ink.top - label.y, label.y + label.height - ink.bottom)};
}

void Nearer(DistanceTable::Distances& least, const DistanceTable::Distances& line) {
  least.across = std::min(least.across, line.across);
  least.down = std::min(least.down, line.down);
}

// The distances of the page laid out with `placement` and read back.
DistanceTable::Distances DistancesByLayout(const Relayout& relayout, PageFontMetrics& metrics,
                                           PageFonts& fonts, const LabelStock& stock,
                                           const Placement& placement) {
  PclReader reader(metrics, *stock.paper);
  reader.Feed(relayout(placement.startRow, placement.leftMargin));
  reader.Finish();
  LineJudge judge(fonts, stock);
  const std::vector<LabelRect> labels = stock.Labels();
  DistanceTable::Distances least{-kOffTheSheet, -kOffTheSheet};
  for (const PclPage& page : reader.TakePages()) {
    const std::vector<PageLine> lines = LinesOf(page, fonts);
    const PageVerdict verdict = judge.Judge(page, lines, placement);
    for (size_t i = 0; i < lines.size(); ++i) {
      if (!lines[i].hasInk && !lines[i].clipped) continue;
      if (page.continuesPrevious || lines[i].clipped) {
        least = {kOffTheSheet, kOffTheSheet};
        continue;
      }
      Nearer(least, InsideBy(labels[static_cast<size_t>(verdict.lineLabels[i] - 1)], lines[i].ink));
    }
    if (page.linesDropped > 0) least = {kOffTheSheet, kOffTheSheet};
  }
  return least;
}

// A line of ink where a left margin puts it, before its start row moves it down.
struct MovedLine {
  int label;
  double lowestFeed;  // TextRun::lowestFeed before it
  InkBox ink;
  size_t line;   // of the first layout
  bool clipped;  // characters of it dropped at the right edge, which may change its ink down the page
  bool cut;      // an inked one among them: the line is cut short, outside with every start row
};

// The start rows, as bits from kMarginLowest up.
using Rows = uint16_t;
static_assert(kMarginValues <= 16);

// The page's lines as the first layout put them, ready to be moved.
class FirstLayout {
 public:
  // Nothing when the first layout put text on a page after its first, or more than a page
  // holds, or a line that no label is placed at.
  static std::optional<FirstLayout> Read(const Relayout& relayout, PageFontMetrics& metrics, PageFonts& fonts,
                                         const LabelStock& stock);

  // The inked lines as `leftMargin` puts them, into `moved`; false when moving them does not
  // give the printer's answer and the page is to be laid out again with that margin.
  bool Move(int leftMargin, std::vector<MovedLine>& moved) const;
  // A line lies inside its own label with a start row when it lies inside across it (which no
  // start row changes) and down it with that row: on the first sheet (no line feed before it
  // went below the text area) and within the label's outline.
  bool InsideAcross(const MovedLine& line) const {
    return labels_[static_cast<size_t>(line.label - 1)].HoldsAcross(line.ink.left, line.ink.right);
  }
  // The start rows with which the line lies inside its label down the page. A line moved whole
  // has the first layout's (DownOfFirst).
  Rows InsideDown(int label, double lowestFeed, const InkBox& ink) const;
  Rows InsideDown(const MovedLine& line) const { return InsideDown(line.label, line.lowestFeed, line.ink); }
  // InsideDown of each line of the first layout.
  std::vector<Rows> DownOfFirst() const;
  // How far inside its own label the line lies, `startRow` moving it down.
  DistanceTable::Distances Distances(const MovedLine& line, int startRow) const {
    const double dy = (startRow - kFirstLayout.startRow) * kRowPt;
    if (line.cut || line.lowestFeed + dy > textBottom_) return {kOffTheSheet, kOffTheSheet};
    const InkBox ink{line.ink.left, line.ink.top + dy, line.ink.right, line.ink.bottom + dy};
    return InsideBy(labels_[static_cast<size_t>(line.label - 1)], ink);
  }

 private:
  // A character of a line that a left margin may bring past the right edge.
  struct Glyph {
    double advance;
    bool inked;
    double inkX, inkWidth;  // from the character's origin
    double top, bottom;
  };
  struct Line {
    int label;
    double x, end;      // where its first character starts, where one after its last would
    double lowestFeed;  // TextRun::lowestFeed before it
    bool hasInk;
    InkBox ink;
    std::vector<Glyph> glyphs;  // only for a line that some left margin brings past the edge
  };

  FirstLayout(const LabelStock& stock)
      : layout_(LayoutFor(stock.sheet)),
        labels_(stock.Labels()),
        rightEdge_(stock.paper->logicalLeftPt + stock.paper->logicalWidthPt),
        textBottom_(stock.paper->heightPt - stock.paper->bottomMarginPt) {}
  double Shift(int label, int leftMargin) const {
    return (LabelColumn(layout_, leftMargin, label) - LabelColumn(layout_, kFirstLayout.leftMargin, label)) *
           kColumnPt;
  }
  // The line's ink `dx` further right, its characters past the edge dropped (`cut`: an inked one
  // among them); false when none is left.
  bool Clipped(const Line& line, double dx, bool& hasInk, InkBox& ink, bool& cut) const;

  const SheetLayout& layout_;
  std::vector<LabelRect> labels_;
  double rightEdge_, textBottom_;
  std::vector<Line> lines_;
};

std::optional<FirstLayout> FirstLayout::Read(const Relayout& relayout, PageFontMetrics& metrics,
                                             PageFonts& fonts, const LabelStock& stock) {
  PclReader reader(metrics, *stock.paper, PastRightEdge::Keep);
  reader.Feed(relayout(kFirstLayout.startRow, kFirstLayout.leftMargin));
  reader.Finish();
  const std::vector<PclPage> pages = reader.TakePages();
  FirstLayout first(stock);
  if (pages.empty()) return first;
  for (size_t i = 1; i < pages.size(); ++i)
    if (!pages[i].runs.empty()) return std::nullopt;
  const PclPage& page = pages.front();
  if (page.continuesPrevious || page.overfull) return std::nullopt;

  const std::vector<PageLine> lines = LinesOf(page, fonts);
  LineJudge judge(fonts, stock);
  const PageVerdict verdict = judge.Judge(page, lines, kFirstLayout);
  // A line whose label is the one nearest it may belong to another once moved.
  if (!verdict.labelsByPlacement) return std::nullopt;
  first.lines_.reserve(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    const PageLine& line = lines[i];
    const int label = verdict.lineLabels[i];
    Line moved{
        label,    line.x, page.runs[line.endRun - 1].end, page.runs[line.firstRun].lowestFeed, line.hasInk,
        line.ink, {}};
    if (moved.end + first.Shift(label, kMarginHighest) > first.rightEdge_ + kEdgeSlack) {
      size_t glyphs = 0;
      for (size_t r = line.firstRun; r < line.endRun; ++r) glyphs += page.runs[r].glyphs.size();
      moved.glyphs.reserve(glyphs);
      for (size_t r = line.firstRun; r < line.endRun; ++r) {
        const TextRun& run = page.runs[r];
        const PageFace face = FaceOf(run.font);
        const double size = run.font.sizePt;
        for (size_t g = 0; g < run.glyphs.size(); ++g) {
          const double next = g + 1 < run.glyphs.size() ? run.glyphs[g + 1].x : run.end;
          const GlyphInfo& info = fonts.Glyph(face, run.glyphs[g].ch);
          const double top = run.baseline + info.inkY * size;
          moved.glyphs.push_back({next - run.glyphs[g].x, info.inkWidth > 0, info.inkX * size,
                                  info.inkWidth * size, top, top + info.inkHeight * size});
        }
      }
    }
    first.lines_.push_back(std::move(moved));
  }
  return first;
}

bool FirstLayout::Clipped(const Line& line, double dx, bool& hasInk, InkBox& ink, bool& cut) const {
  double x = line.x + dx;
  bool placed = false;
  hasInk = false;
  cut = false;
  for (const Glyph& glyph : line.glyphs) {
    if (x + glyph.advance > rightEdge_ + kEdgeSlack) {
      cut = cut || glyph.inked;
      continue;
    }
    placed = true;
    if (glyph.inked) {
      const double left = x + glyph.inkX;
      const InkBox box{left, glyph.top, left + glyph.inkWidth, glyph.bottom};
      ink = !hasInk ? box : Around(ink, box);
      hasInk = true;
    }
    x += glyph.advance;
  }
  return placed;
}

bool FirstLayout::Move(int leftMargin, std::vector<MovedLine>& moved) const {
  moved.clear();
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    const double dx = Shift(line.label, leftMargin);
    bool hasInk = line.hasInk;
    InkBox ink = line.ink;
    const bool clipped = line.end + dx > rightEdge_ + kEdgeSlack;
    bool cut = false;
    if (clipped) {
      if (!Clipped(line, dx, hasInk, ink, cut)) return false;
    } else {
      ink.left += dx;
      ink.right += dx;
    }
    if (hasInk || cut) moved.push_back({line.label, line.lowestFeed, ink, i, clipped, cut});
  }
  return true;
}

Rows FirstLayout::InsideDown(int label, double lowestFeed, const InkBox& ink) const {
  const LabelRect& rect = labels_[static_cast<size_t>(label - 1)];
  Rows rows = 0;
  for (int row = kMarginLowest; row <= kMarginHighest; ++row) {
    const double dy = (row - kFirstLayout.startRow) * kRowPt;
    if (lowestFeed + dy <= textBottom_ && rect.HoldsDown(ink.top + dy, ink.bottom + dy))
      rows |= static_cast<Rows>(1U << (row - kMarginLowest));
  }
  return rows;
}

std::vector<Rows> FirstLayout::DownOfFirst() const {
  std::vector<Rows> down;
  down.reserve(lines_.size());
  for (const Line& line : lines_) down.push_back(InsideDown(line.label, line.lowestFeed, line.ink));
  return down;
}

}  // namespace

FitTable FitsByLayout(const Relayout& relayout, PageFonts& fonts, const LabelStock& stock,
                      int* laidOutAgain) {
  PageFontMetrics metrics(fonts);
  const std::optional<FirstLayout> first = FirstLayout::Read(relayout, metrics, fonts, stock);
  FitTable table;
  std::vector<MovedLine> moved;
  const std::vector<Rows> down = first ? first->DownOfFirst() : std::vector<Rows>();
  for (int margin = kMarginLowest; margin <= kMarginHighest; ++margin) {
    if (!first || !first->Move(margin, moved)) {
      for (int row = kMarginLowest; row <= kMarginHighest; ++row) {
        table.At(row, margin) = OutsideByLayout(relayout, metrics, fonts, stock, Placement{row, margin});
        if (laidOutAgain != nullptr) ++*laidOutAgain;
      }
      continue;
    }
    std::array<int, kMarginValues> outside{};
    for (const MovedLine& line : moved) {
      const Rows inside = line.cut || !first->InsideAcross(line) ? 0
                          : line.clipped                         ? first->InsideDown(line)
                                                                 : down[line.line];
      for (size_t i = 0; i < outside.size(); ++i) outside[i] += (inside >> i & 1U) != 0 ? 0 : 1;
    }
    for (int row = kMarginLowest; row <= kMarginHighest; ++row)
      table.At(row, margin) = outside[static_cast<size_t>(row - kMarginLowest)];
  }
  return table;
}

DistanceTable DistancesByLayout(const Relayout& relayout, PageFonts& fonts, const LabelStock& stock) {
  PageFontMetrics metrics(fonts);
  const std::optional<FirstLayout> first = FirstLayout::Read(relayout, metrics, fonts, stock);
  DistanceTable table;
  std::vector<MovedLine> moved;
  for (int margin = kMarginLowest; margin <= kMarginHighest; ++margin) {
    const bool movable = first && first->Move(margin, moved);
    for (int row = kMarginLowest; row <= kMarginHighest; ++row) {
      if (!movable) {
        table.At(row, margin) = DistancesByLayout(relayout, metrics, fonts, stock, Placement{row, margin});
        continue;
      }
      DistanceTable::Distances least{-kOffTheSheet, -kOffTheSheet};
      for (const MovedLine& line : moved) Nearer(least, first->Distances(line, row));
      table.At(row, margin) = least;
    }
  }
  return table;
}

FitTable FitsByFullLayout(const Relayout& relayout, PageFonts& fonts, const LabelStock& stock) {
  PageFontMetrics metrics(fonts);
  FitTable table;
  for (int row = kMarginLowest; row <= kMarginHighest; ++row)
    for (int margin = kMarginLowest; margin <= kMarginHighest; ++margin)
      table.At(row, margin) = OutsideByLayout(relayout, metrics, fonts, stock, Placement{row, margin});
  return table;
}

namespace {

// The drawing module's fonts; null with `error` saying why they do not load.
std::unique_ptr<PageFonts> DrawingFonts(Modules& modules, std::string& error) {
  PageDrawing* drawing = modules.Drawing(error);
  return drawing != nullptr ? drawing->LoadFonts(error) : nullptr;
}

// Why a thread could not work a page out: out of memory, or a face of its fonts that could not
// be opened (Modules::LayoutFonts).
std::string Failure(const std::exception& failure) {
  return dynamic_cast<const std::bad_alloc*>(&failure) != nullptr ? "out of memory" : failure.what();
}

}  // namespace

int LabelFitter::DefaultThreads() {
  return std::thread::hardware_concurrency() > 2 ? 2 : 1;
}

std::unique_ptr<LabelFitter> LabelFitter::Start(Modules& modules, Relayout fullSheet, DiskSize sheet,
                                                std::string& error, int threads) {
  std::unique_ptr<LabelFitter> fitter(new LabelFitter(std::move(fullSheet), sheet));
  if (!modules.DrawingInstalled()) {
    std::string unread;
    fitter->shared_ = modules.LayoutFonts(unread);
    fitter->sharing_ = Sharing::Done;
    if (!fitter->shared_) fitter->unclaimed_ = DrawingFonts(modules, error);
    if (!fitter->shared_ && !fitter->unclaimed_) return nullptr;
  }
  LabelFitter* self = fitter.get();
  fitter->loading_ = threads;
  for (int i = 0; i < threads; ++i) {
    std::unique_ptr<BackgroundWork> work =
        BackgroundWork::OnThread([self, modules = &modules] { self->Work(modules); });
    if (work) {
      fitter->work_.push_back(std::move(work));
      continue;
    }
    const std::lock_guard<std::mutex> lock(fitter->mutex_);
    --fitter->loading_;
  }
  if (fitter->work_.empty() && !fitter->CallerFonts(modules, error)) return nullptr;
  return fitter;
}

bool LabelFitter::CallerFonts(Modules& modules, std::string& error) {
  PageFonts* fonts = nullptr;
  try {
    fonts = SharedFonts(modules);
    if (fonts == nullptr) {
      shared_ = unclaimed_ ? std::move(unclaimed_) : DrawingFonts(modules, error);
      fonts = shared_.get();
    }
  } catch (const std::bad_alloc&) {
    error = "out of memory";
    return false;
  }
  callerWorks_ = fonts != nullptr;
  return callerWorks_;
}

LabelFitter::~LabelFitter() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  work_.clear();
}

PageFonts* LabelFitter::SharedFonts(Modules& modules) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (sharing_ == Sharing::Untried) {
    sharing_ = Sharing::Loading;
    lock.unlock();
    std::string unread;
    std::unique_ptr<PageFonts> loaded;
    try {
      loaded = modules.LayoutFonts(unread);
    } catch (const std::bad_alloc&) {
      loaded.reset();
    }
    lock.lock();
    shared_ = std::move(loaded);
    sharing_ = Sharing::Done;
    changed_.notify_all();
  }
  changed_.wait(lock, [this] { return sharing_ == Sharing::Done; });
  return shared_.get();
}

void LabelFitter::Work(Modules* modules) {
  std::unique_ptr<PageFonts> own;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    own = std::move(unclaimed_);
  }
  std::string error;
  PageFonts* fonts = own.get();
  try {
    if (fonts == nullptr) fonts = SharedFonts(*modules);
    if (fonts == nullptr) {
      own = DrawingFonts(*modules, error);
      fonts = own.get();
    }
  } catch (const std::bad_alloc&) {
    fonts = nullptr;
    error = "out of memory";
  }
  std::unique_lock<std::mutex> lock(mutex_);
  --loading_;
  if (fonts == nullptr) {
    error_ = error;
    changed_.notify_all();
    return;
  }
  ++working_;
  while (true) {
    changed_.wait(lock, [this] { return stopping_ || SomethingToDo(); });
    if (stopping_ || !WorkOutOne(lock, *fonts)) break;
  }
  --working_;
  changed_.notify_all();
}

bool LabelFitter::WorkOutOne(std::unique_lock<std::mutex>& lock, PageFonts& fonts) {
  if (!stock_ && !stockTaken_) {
    stockTaken_ = true;
    lock.unlock();
    std::optional<DistanceTable> stock;
    try {
      stock = DistancesByLayout(fullSheet_, fonts, SheetStock(sheet_));
    } catch (const std::exception& failure) {
      lock.lock();
      error_ = Failure(failure);
      stockTaken_ = false;  // for a thread that still works
      changed_.notify_all();
      return false;
    }
    lock.lock();
    stock_ = stock;
    for (auto& [index, fits] : unadvised_) advised_[index] = tagmora::Advise(fits, *stock_);
    unadvised_.clear();
    changed_.notify_all();
    return true;
  }
  const Page page = std::move(waiting_.front());
  waiting_.pop_front();
  lock.unlock();
  FitTable fits;
  try {
    fits = FitsByLayout(page.relayout, fonts, SheetStock(sheet_));
  } catch (const std::exception& failure) {
    lock.lock();
    error_ = Failure(failure);
    // The page goes back to wait for a thread that still works.
    waiting_.push_front(page);
    changed_.notify_all();
    return false;
  }
  lock.lock();
  for (int row = kMarginLowest; row <= kMarginHighest; ++row)
    for (int margin = kMarginLowest; margin <= kMarginHighest; ++margin)
      outside_.At(row, margin) += fits.At(row, margin);
  if (stock_) {
    advised_[page.index] = tagmora::Advise(fits, *stock_);
  } else {
    unadvised_.emplace_back(page.index, fits);
  }
  ++doneCount_;
  changed_.notify_all();
  return true;
}

void LabelFitter::Add(Relayout relayout) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    waiting_.push_back({added_++, std::move(relayout)});
    advised_.emplace_back();
  }
  changed_.notify_all();
}

bool LabelFitter::WaitUntil(std::unique_lock<std::mutex>& lock, const std::function<bool()>& done,
                            const Ended& ended) {
  if (!ended) {
    changed_.wait(lock, done);
    return true;
  }
  while (!changed_.wait_for(lock, std::chrono::milliseconds(50), done)) {
    if (ended() != 0) return false;
  }
  return true;
}

std::optional<Advice> LabelFitter::AdviceFor(size_t index, std::string& error, const Ended& ended) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!WaitUntil(
          lock, [&] { return (index < advised_.size() && advised_[index]) || NoneWorking(); }, ended))
    return std::nullopt;
  if (index < advised_.size() && advised_[index]) return advised_[index];
  error = error_;
  return std::nullopt;
}

bool LabelFitter::CannotWork(std::string& error) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (!NoneWorking()) return false;
  error = error_;
  return true;
}

std::optional<Advice> LabelFitter::RunAdvice(std::string& error, const Ended& ended) {
  std::unique_lock<std::mutex> lock(mutex_);
  // What is left the caller works out beside the threads, with the fonts they share, asking
  // between pages whether a signal ends the wait.
  PageFonts* const fonts = sharing_ == Sharing::Done ? shared_.get() : nullptr;
  while (fonts != nullptr && SomethingToDo() && (!ended || ended() == 0)) {
    if (!WorkOutOne(lock, *fonts)) {
      callerWorks_ = false;  // what failed the caller, no thread is left to do
      break;
    }
  }
  if (!WaitUntil(
          lock, [&] { return (doneCount_ == added_ && (stock_ || added_ == 0)) || NoneWorking(); }, ended))
    return std::nullopt;
  if (doneCount_ < added_ || !stock_) {
    error = error_;
    return std::nullopt;
  }
  return tagmora::Advise(outside_, *stock_);
}

}  // namespace tagmora
