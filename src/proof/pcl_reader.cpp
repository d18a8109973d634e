#include "proof/pcl_reader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>

#include "platform/dos/cp437.h"

namespace tagmora {

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr double kDefaultVmiPt = 8.0 / 48.0 * kPointsPerInch;
constexpr double kMaxValue = 32767;
constexpr size_t kCursorStackDepth = 20;

constexpr int SymbolSet(int number, char letter) {
  return number * 32 + (letter - 64);
}
constexpr int kPc8 = SymbolSet(10, 'U');
constexpr int kLatin1 = SymbolSet(0, 'N');

bool IsDigit(uint8_t b) {
  return b >= '0' && b <= '9';
}
bool IsGroupOrParameter(uint8_t b) {
  return b >= 0x60 && b <= 0x7E;
}
bool IsTerminator(uint8_t b) {
  return b >= 0x40 && b <= 0x5E;
}

// Typeface numbers of the sans-serif faces of PCL printers: Helvetica (4), Univers (52), and
// the later numbering's Univers, Arial and Helvetica.
bool IsSansTypeface(int typeface) {
  switch (typeface) {
    case 4:
    case 52:
    case 4148:
    case 16602:
    case 24580: return true;
    default: return false;
  }
}

}  // namespace

PclReader::PclReader(FontMetrics& metrics, const Paper& paper, PastRightEdge pastRightEdge)
    : metrics_(metrics), paper_(paper), pastRightEdge_(pastRightEdge) {
  Reset();
}

void PclReader::Feed(std::span<const uint8_t> bytes) {
  for (uint8_t b : bytes) Byte(b);
}

void PclReader::Feed(std::string_view bytes) {
  for (char c : bytes) Byte(static_cast<uint8_t>(c));
}

void PclReader::Finish() {
  parse_ = Parse::Text;
  dataLeft_ = 0;
  EndPage(false);
  StartPage(false);
}

std::vector<PclPage> PclReader::TakePages() {
  std::vector<PclPage> pages = std::move(done_);
  done_.clear();
  return pages;
}

void PclReader::Byte(uint8_t b) {
  switch (parse_) {
    case Parse::Text: TextByte(b); break;
    case Parse::Escape: EscapeByte(b); break;
    case Parse::ParameterStart: ParameterStartByte(b); break;
    case Parse::Value: ValueByte(b); break;
    case Parse::Data: DataByte(b); break;
  }
}

void PclReader::TextByte(uint8_t b) {
  if (b == kEsc) {
    parse_ = Parse::Escape;
    return;
  }
  if (inHpgl_) return;  // plotter commands: nothing of them is text
  switch (b) {
    case 0x00:
    case 0x0E:
    case 0x0F: return;  // no secondary font is kept
    case '\r':
      CarriageReturn();
      if (lineTermination_ == 1 || lineTermination_ == 3) LineFeed(vmi_);
      return;
    case '\n':
      if (lineTermination_ >= 2) CarriageReturn();
      LineFeed(vmi_);
      return;
    case 0x0C:
      if (lineTermination_ >= 2) CarriageReturn();
      FormFeed();
      return;
    case 0x08: MoveToX(std::max(leftMargin_, cursor_.x - Hmi())); return;
    case 0x09: Tab(); return;
    default: Print(b);
  }
}

void PclReader::EscapeByte(uint8_t b) {
  parse_ = Parse::Text;
  if (b == kEsc) {
    parse_ = Parse::Escape;
  } else if (b >= 0x21 && b <= 0x2F) {
    parameter_ = b;
    group_ = 0;
    value_ = Value{};
    parse_ = Parse::ParameterStart;
  } else if (b == 'E') {
    Reset();
  } else if (inHpgl_) {
    return;
  } else if (b == '9') {
    leftMargin_ = 0;
    rightMargin_ = paper_.logicalWidthPt;
  } else if (b == '=') {
    LineFeed(vmi_ / 2);
  }
  // Any other two-character command is one this printer does not have: skipped.
}

void PclReader::ParameterStartByte(uint8_t b) {
  if (IsGroupOrParameter(b) && !inHpgl_) {
    group_ = b;
    parse_ = Parse::Value;
    return;
  }
  parse_ = Parse::Value;
  ValueByte(b);
}

void PclReader::ValueByte(uint8_t b) {
  if (IsDigit(b)) {
    AddDigit(b);
  } else if ((b == '+' || b == '-') && !value_.hasSign && !value_.hasDigits && !value_.inFraction) {
    value_.hasSign = true;
    value_.negative = b == '-';
  } else if (b == '.' && !value_.inFraction) {
    value_.inFraction = true;
  } else if (IsGroupOrParameter(b)) {
    Execute(static_cast<char>(b - 0x20));
    if (parse_ == Parse::Value) value_ = Value{};
  } else if (IsTerminator(b)) {
    parse_ = Parse::Text;
    Execute(static_cast<char>(b));
  } else if (b == kEsc) {
    parse_ = Parse::Escape;  // the broken command is dropped; a new one starts
  } else {
    parse_ = Parse::Text;  // not a command: dropped with the byte that broke it
  }
}

void PclReader::AddDigit(uint8_t b) {
  value_.hasDigits = true;
  const int digit = b - '0';
  if (value_.inFraction) {
    if (value_.fractionDigits < 4) {
      ++value_.fractionDigits;
      value_.number += digit * std::pow(10.0, -value_.fractionDigits);
    }
  } else if (value_.integerDigits < 6) {
    ++value_.integerDigits;
    value_.number = value_.number * 10 + digit;
  } else {
    value_.number = kMaxValue + 1;
  }
}

double PclReader::ValueNumber() const {
  const double magnitude = std::min(value_.number, kMaxValue);
  return value_.negative ? -magnitude : magnitude;
}

void PclReader::DataByte(uint8_t b) {
  if (dataPrinted_) Print(b);
  if (--dataLeft_ == 0) parse_ = Parse::Text;
}

void PclReader::Execute(char letter) {
  const double v = ValueNumber();
  const bool relative = value_.hasSign;

  // Commands followed by binary data: the data is skipped (or, for transparent print data,
  // printed as characters), whatever the command is.
  const bool transparent = parameter_ == '&' && group_ == 'p' && letter == 'X';
  if (letter == 'W' || transparent) {
    if (v >= 1) {
      dataLeft_ = static_cast<size_t>(v);
      dataPrinted_ = transparent && !inHpgl_;
      parse_ = Parse::Data;
    }
    return;
  }
  if (parameter_ == '%') {
    if (letter == 'B') inHpgl_ = true;
    if (letter == 'A' || letter == 'X') inHpgl_ = false;
    return;
  }
  if (inHpgl_) return;

  if (parameter_ == '&' && group_ == 'a') {
    ExecuteCursor(letter, v, relative);
  } else if (parameter_ == '*' && group_ == 'p') {
    const double points = v * kPointsPerInch / unitsPerInch_;
    if (letter == 'X') MoveToX(relative ? cursor_.x + points : points);
    if (letter == 'Y') MoveToY(relative ? cursor_.y + points : topMargin_ + points);
  } else if (parameter_ == '&' && (group_ == 'l' || group_ == 'k' || group_ == 'u' || group_ == 'f')) {
    ExecutePageFormat(letter, v);
  } else if (parameter_ == '(' && group_ == 's') {
    ExecuteFont(letter, v);
  } else if (parameter_ == '(' && group_ == 0 && letter != 'X' && letter != '@' && v >= 0 && v <= 1023) {
    request_.symbolSet = SymbolSet(static_cast<int>(v), letter);
    fontPending_ = true;
  }
}

void PclReader::ExecuteCursor(char letter, double v, bool relative) {
  switch (letter) {
    case 'R':  // rows of the current VMI; row 0 is the first line below the top margin
      MoveToY(relative ? cursor_.y + v * vmi_ : FirstLine() + v * vmi_);
      if (!relative) placedRow_ = v;
      break;
    case 'C':  // columns of the current HMI, from the logical page's left edge
      MoveToX(relative ? cursor_.x + v * Hmi() : v * Hmi());
      if (!relative) placedColumn_ = v;
      break;
    case 'H':  // decipoints
      MoveToX(relative ? cursor_.x + v / 10 : v / 10);
      break;
    case 'V': MoveToY(relative ? cursor_.y + v / 10 : topMargin_ + v / 10); break;
    case 'L': {
      const double margin = v * Hmi();
      if (v >= 0 && margin < rightMargin_) {
        leftMargin_ = margin;
        if (cursor_.x < leftMargin_) MoveToX(leftMargin_);
      }
      break;
    }
    case 'M': {
      const double margin = std::min((v + 1) * Hmi(), paper_.logicalWidthPt);
      if (v >= 0 && margin > leftMargin_) rightMargin_ = margin;
      break;
    }
    default: break;
  }
}

void PclReader::ExecutePageFormat(char letter, double v) {
  switch (group_) {
    case 'l':
      switch (letter) {
        case 'C':  // VMI in 1/48 inch
          if (v >= 0 && v <= 336) vmi_ = v / 48 * kPointsPerInch;
          break;
        case 'D':  // lines per inch
          if (v > 0 && v <= 48) vmi_ = kPointsPerInch / v;
          if (v == 0) vmi_ = 0;
          break;
        case 'E': {  // top margin in lines
          const double margin = v * vmi_;
          if (v >= 0 && vmi_ > 0 && margin <= paper_.heightPt) {
            topMargin_ = margin;
            textLength_ = std::max(0.0, paper_.heightPt - topMargin_ - paper_.bottomMarginPt);
          }
          break;
        }
        case 'F':  // text length in lines
          if (v >= 0 && vmi_ > 0 && topMargin_ + v * vmi_ <= paper_.heightPt) textLength_ = v * vmi_;
          break;
        case 'L': perforationSkip_ = v != 0; break;
        // Orientation (only portrait is drawn; a change of it is not followed), page size,
        // page length, copies and paper source change nothing on the drawn page.
        default: break;
      }
      break;
    case 'k':
      if (letter == 'H' && v >= 0) {
        Hmi();  // a font chosen earlier sets its HMI first; this one overrides it
        hmi_ = v / 120 * kPointsPerInch;
      } else if (letter == 'G' && v >= 0 && v <= 3) {
        lineTermination_ = static_cast<int>(v);
      } else if (letter == 'S') {
        const int mode = static_cast<int>(v);
        if (mode == 0 || mode == 2 || mode == 4) {
          request_.pitch = mode == 0 ? 10 : mode == 2 ? 16.67 : 12;
          fontPending_ = true;
        }
      }
      break;
    case 'u':
      if (letter == 'D' && v >= 96 && v <= 7200) unitsPerInch_ = v;
      break;
    case 'f':
      if (letter == 'S' && v == 0 && cursorStack_.size() < kCursorStackDepth) cursorStack_.push_back(cursor_);
      if (letter == 'S' && v == 1 && !cursorStack_.empty()) {
        MoveToX(cursorStack_.back().x);
        MoveToY(cursorStack_.back().y);
        cursorStack_.pop_back();
      }
      break;
    default: break;
  }
}

void PclReader::ExecuteFont(char letter, double v) {
  switch (letter) {
    case 'P':
      if (v == 0 || v == 1) request_.spacing = static_cast<int>(v);
      break;
    case 'H':
      if (v > 0 && v <= 576) request_.pitch = v;
      break;
    case 'V':
      if (v > 0 && v <= 999.75) request_.height = v;
      break;
    case 'S':
      if (v >= 0 && v <= 32767) request_.style = static_cast<int>(v);
      break;
    case 'B':
      if (v >= -7 && v <= 7) request_.weight = static_cast<int>(v);
      break;
    case 'T':
      if (v >= 0 && v <= 65535) request_.typeface = static_cast<int>(v);
      break;
    default: return;  // print quality and the like select nothing
  }
  fontPending_ = true;
}

void PclReader::Reset() {
  EndPage(false);
  topMargin_ = paper_.topMarginPt;
  textLength_ = paper_.heightPt - paper_.topMarginPt - paper_.bottomMarginPt;
  leftMargin_ = 0;
  rightMargin_ = paper_.logicalWidthPt;
  vmi_ = kDefaultVmiPt;
  perforationSkip_ = true;
  lineTermination_ = 0;
  unitsPerInch_ = 300;
  cursorStack_.clear();
  request_ = FontRequest{};
  fontPending_ = true;
  inHpgl_ = false;
  StartPage(false);
}

void PclReader::CarriageReturn() {
  MoveToX(leftMargin_);
}

void PclReader::LineFeed(double distance) {
  const double y = cursor_.y + distance;
  if ((perforationSkip_ && y > TextBottom()) || y > paper_.heightPt) {
    // A text area shorter than its first line ends a page above where the next one's first line
    // would be: such a page lies no higher than the one before.
    const double top = std::max(0.0, y - FirstLine());
    FormFeed();
    page_.unfoldedTop = top;
  } else {
    MoveToY(y);
    lowestFeed_ = std::max(lowestFeed_, cursor_.y);
  }
}

// The column is kept: only line termination modes 2 and 3 add a carriage return.
void PclReader::FormFeed() {
  EndPage(true);
  StartPage(true);
}

void PclReader::EndPage(bool always) {
  if (!always && page_.runs.empty()) return;
  done_.push_back(std::move(page_));
  page_ = PclPage{};
}

void PclReader::StartPage(bool continues) {
  page_ = PclPage{};
  spots_.Clear();
  page_.continuesPrevious = continues;
  lowestFeed_ = 0;
  droppedLine_.reset();
  MoveToY(FirstLine());
  if (!continues) MoveToX(leftMargin_);
}

void PclReader::MoveToX(double x) {
  cursor_.x = std::clamp(x, 0.0, paper_.logicalWidthPt);
  placedColumn_ = -1;
}

void PclReader::MoveToY(double y) {
  cursor_.y = std::clamp(y, 0.0, paper_.heightPt);
  placedRow_ = -1;
}

void PclReader::Tab() {
  const double stop = 8 * Hmi();
  if (stop <= 0) return;
  const double from = cursor_.x - leftMargin_;
  MoveToX(leftMargin_ + (std::floor(from / stop + 1e-9) + 1) * stop);
}

const PclFont& PclReader::Font() {
  if (!fontPending_) return font_;
  fontPending_ = false;
  // Spacing outranks typeface: the one fixed-pitch face is Courier, whatever face was asked.
  const bool fixed = request_.spacing == 0;
  font_.typeface = fixed                               ? PclTypeface::Courier
                   : IsSansTypeface(request_.typeface) ? PclTypeface::Sans
                                                       : PclTypeface::Times;
  font_.bold = request_.weight >= 1;
  const int posture = request_.style % 4;
  font_.italic = posture == 1 || posture == 2;
  // A scalable fixed-pitch face is sized by its pitch (Courier's advance is 0.6 em); height
  // selects a proportional face's size.
  font_.sizePt = fixed ? 120.0 / request_.pitch : request_.height;
  hmi_ = fixed ? kPointsPerInch / request_.pitch : metrics_.Advance(font_, U' ');
  return font_;
}

double PclReader::Hmi() {
  Font();
  return hmi_;
}

char32_t PclReader::Glyph(uint8_t code) const {
  if (request_.symbolSet == kPc8) return Cp437ToUnicode(code);
  if (code < 0x20) return 0;
  if (code >= 0x7F && code < 0xA0) return 0;
  if (code >= 0x80 && request_.symbolSet != kLatin1) return 0;
  return code;
}

void PclReader::Print(uint8_t code) {
  const char32_t ch = Glyph(code);
  if (ch == 0) return;
  const PclFont& font = Font();
  const bool fixed = font.typeface == PclTypeface::Courier;
  const double advance = fixed || ch == U' ' ? hmi_ : metrics_.Advance(font, ch);
  const bool beyond = cursor_.x + advance > paper_.logicalWidthPt + 0.01;
  const double x = paper_.logicalLeftPt + cursor_.x;
  TextRun* run = page_.runs.empty() ? nullptr : &page_.runs.back();
  // The line the character continues, in any font.
  const bool continues = run != nullptr && run->baseline == cursor_.y && std::abs(run->end - x) <= 0.01;
  const std::pair<double, double> spot{x, cursor_.y};
  if (beyond && pastRightEdge_ == PastRightEdge::Drop) {
    // Not printed, and the cursor stays: the line is cut short, or lost whole.
    if (!metrics_.Inked(font, ch)) return;
    if (continues) {
      run->clipped = true;
    } else if (droppedLine_ != spot) {
      droppedLine_ = spot;
      ++page_.linesDropped;
    }
    return;
  }

  const double column = placedColumn_;
  cursor_.x += advance;
  placedColumn_ = -1;
  const bool newRun = !continues || run->font != font;
  const Place place =
      newRun ? Place{static_cast<uint32_t>(page_.runs.size()), 0}
             : Place{static_cast<uint32_t>(page_.runs.size() - 1), static_cast<uint32_t>(run->glyphs.size())};
  if (!Hold(Spot{ch, font, x, cursor_.y}, place)) return;
  if (newRun) {
    page_.runs.push_back(TextRun{font, cursor_.y, {}, x, placedRow_, column, lowestFeed_});
    run = &page_.runs.back();
    if (!continues && droppedLine_ == spot) {
      // A narrower character after those dropped: the line was cut short, not lost.
      droppedLine_.reset();
      --page_.linesDropped;
      run->clipped = true;
    }
  }
  run->glyphs.push_back(PclGlyph{ch, x});
  run->end = x + advance;
}

// Whether a character printed on `spot` goes on the page: not when the same one is there
// already (overprinting it changes nothing), nor when the page is full, which makes it overfull.
bool PclReader::Hold(const Spot& spot, Place place) {
  if (spots_.Size() < kMaxPageGlyphs) return spots_.Insert(spot, place, page_);
  if (!spots_.Contains(spot, page_)) page_.overfull = true;
  return false;
}

uint32_t PclReader::SpotSet::Hash(const Spot& spot) {
  // 0 and -0 are one spot: both hash as 0.
  const auto bits = [](double value) { return value == 0 ? uint64_t{0} : std::bit_cast<uint64_t>(value); };
  const uint64_t style = static_cast<uint64_t>(spot.font.typeface) * 4 + (spot.font.bold ? 2U : 0U) +
                         (spot.font.italic ? 1U : 0U);
  uint64_t hash = bits(spot.x) * 0x9E3779B97F4A7C15ULL ^ bits(spot.baseline) * 0xBF58476D1CE4E5B9ULL ^
                  (uint64_t{spot.ch} << 8 | style) * 0x94D049BB133111EBULL ^ bits(spot.font.sizePt);
  hash ^= hash >> 29;
  hash *= 0xBF58476D1CE4E5B9ULL;
  return static_cast<uint32_t>(hash ^ (hash >> 32));
}

PclReader::Spot PclReader::SpotSet::SpotAt(Place place, const PclPage& page) {
  const TextRun& run = page.runs[place.run];
  const PclGlyph& glyph = run.glyphs[place.glyph];
  return Spot{glyph.ch, run.font, glyph.x, run.baseline};
}

size_t PclReader::SpotSet::Find(const Spot& spot, uint32_t hash, const PclPage& page) const {
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const uint64_t slot = slots_[i];
    if (slot == 0) return i;
    if (static_cast<uint32_t>(slot >> 32) == hash &&
        SpotAt(places_[static_cast<uint32_t>(slot) - 1], page) == spot)
      return i;
  }
}

PclReader::SpotSet::Edge* PclReader::SpotSet::EdgeOf(const Spot& spot) {
  // Baselines compared as the spots are: 0 and -0 are one, and NaN is none.
  if (!(spot.baseline == spot.baseline)) return nullptr;
  if (lastEdge_ < edges_.size() && edges_[lastEdge_].baseline == spot.baseline) return &edges_[lastEdge_];
  const auto at =
      std::lower_bound(edges_.begin(), edges_.end(), spot.baseline,
                       [](const Edge& edge, double baseline) { return edge.baseline < baseline; });
  lastEdge_ = static_cast<size_t>(at - edges_.begin());
  if (at != edges_.end() && at->baseline == spot.baseline) return &*at;
  if (edges_.size() == kMostEdges) return nullptr;
  // Left of every spot: the first character on the baseline is past its edge.
  return &*edges_.insert(at, {spot.baseline, -std::numeric_limits<double>::infinity(), kNoRun});
}

std::optional<bool> PclReader::SpotSet::HeldOnRuns(const Spot& spot, const Edge& edge, const PclPage& page) {
  for (uint32_t r = edge.lastRun; r != kNoRun; r = runBefore_[r]) {
    const TextRun& run = page.runs[r];
    if (run.font != spot.font) continue;
    looked_ += run.glyphs.size();
    if (looked_ > kMostLooked) return std::nullopt;
    for (const PclGlyph& glyph : run.glyphs)
      if (glyph.x == spot.x && glyph.ch == spot.ch) return true;
  }
  return false;
}

void PclReader::SpotSet::Index(const PclPage& page) {
  indexed_ = true;
  edges_.clear();
  runBefore_.clear();
  Rehash(page);
}

bool PclReader::SpotSet::Contains(const Spot& spot, const PclPage& page) {
  if (!indexed_) Index(page);
  return !slots_.empty() && slots_[Find(spot, Hash(spot), page)] != 0;
}

std::optional<bool> PclReader::SpotSet::ListedAlone(const Spot& spot, Place place, const PclPage& page) {
  Edge* const edge = EdgeOf(spot);
  if (edge == nullptr || (place.glyph == 0 && place.run != runBefore_.size())) return std::nullopt;
  if (!(spot.x > edge->x)) {
    const std::optional<bool> held = HeldOnRuns(spot, *edge, page);
    if (!held || *held) return held;
  }
  places_.push_back(place);
  edge->x = std::max(edge->x, spot.x);
  if (place.glyph == 0) {
    runBefore_.push_back(edge->lastRun);
    edge->lastRun = place.run;
  }
  return false;
}

bool PclReader::SpotSet::Insert(const Spot& spot, Place place, const PclPage& page) {
  if (!indexed_) {
    if (const std::optional<bool> held = ListedAlone(spot, place, page)) return !*held;
    Index(page);
  }
  if ((places_.size() + 1) * 2 > slots_.size()) Rehash(page);
  const uint32_t hash = Hash(spot);
  uint64_t& slot = slots_[Find(spot, hash, page)];
  if (slot != 0) return false;
  places_.push_back(place);
  slot = uint64_t{hash} << 32 | places_.size();
  return true;
}

void PclReader::SpotSet::Rehash(const PclPage& page) {
  // Room for a full sheet of labels (fewer than 8,000 characters) from the start.
  size_t capacity = std::max<size_t>(16384, slots_.size());
  while ((places_.size() + 1) * 2 > capacity) capacity *= 2;
  slots_.assign(capacity, 0);
  const size_t mask = capacity - 1;
  for (size_t number = 0; number < places_.size(); ++number) {
    const uint32_t hash = Hash(SpotAt(places_[number], page));
    size_t i = hash & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = uint64_t{hash} << 32 | (number + 1);
  }
}

void PclReader::SpotSet::Clear() {
  places_.clear();
  indexed_ = false;
  edges_.clear();
  lastEdge_ = 0;
  runBefore_.clear();
  looked_ = 0;
}

}  // namespace tagmora
