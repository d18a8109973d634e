#pragma once
// Reads a PCL 5 stream as an HP LaserJet-class printer does and lays its text out on pages of its
// paper: portrait, the paper's logical page and default margins (on letter: a quarter inch in
// from the sheet's left edge, a half-inch top margin), 6 lines per inch and Courier 10 pitch
// after a reset. It knows the commands that
// place text (cursor by rows, columns, decipoints and PCL units, margins, line spacing, HMI,
// VMI, font selection by characteristics, symbol sets, line termination) and skips every other
// command as a printer skips it, with the binary data that some carry. Bytes may arrive in
// pieces of any size: a command cut between two pieces is read whole. A page holds a character
// printed again on the same spot once, and at most kMaxPageGlyphs characters (pcl_page.h), so
// no stream makes a page larger than that.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "proof/pcl_page.h"

namespace tagmora {

// What a printer does with a character that would end past the logical page's right edge: it
// drops it (and the cursor stays). Keeping it instead shows where the print would have put it.
enum class PastRightEdge : uint8_t { Drop, Keep };

class PclReader {
 public:
  // `metrics` gives the advance widths of proportional text; it must outlive the reader.
  explicit PclReader(FontMetrics& metrics, const Paper& paper = kLetter,
                     PastRightEdge pastRightEdge = PastRightEdge::Drop);

  void Feed(std::span<const uint8_t> bytes);
  void Feed(std::string_view bytes);
  // The stream has ended (or stopped): a command cut off is dropped and a page with text on it
  // is finished, as a printer prints a page it holds when no more data comes.
  void Finish();

  // The pages finished since the last call, in print order.
  std::vector<PclPage> TakePages();

 private:
  enum class Parse : uint8_t { Text, Escape, ParameterStart, Value, Data };
  struct Value {
    double number = 0;
    bool negative = false;
    bool hasSign = false;
    bool hasDigits = false;
    int fractionDigits = 0;
    int integerDigits = 0;
    bool inFraction = false;
  };
  struct FontRequest {
    int symbolSet = 8 * 32 + ('U' - 64);  // Roman-8
    int spacing = 0;
    double pitch = 10;
    double height = 12;
    int style = 0;
    int weight = 0;
    int typeface = 3;
  };
  struct Cursor {
    double x = 0;  // points from the logical page's left edge
    double y = 0;  // points from the logical page's top edge (the baseline)
  };
  // A character where it was printed on the page.
  struct Spot {
    char32_t ch;
    PclFont font;
    double x, baseline;
    bool operator==(const Spot&) const = default;
  };
  // Where a character is on the page: its run and its place in the run.
  struct Place {
    uint32_t run, glyph;
  };
  // The spots of the characters on a page, each once: the place on the page of each character
  // held, and an open-addressed table of them, kept at most half full, whose slots hold a part of
  // the spot's hash beside the character's number, so that a page of thousands of characters
  // makes no allocation for each and a probe rarely reads a character that is not the one sought.
  // The page itself holds the spots: each character added goes on it at its place.
  // Most pages are printed line by line from left to right: a character right of every one held
  // on its baseline is on no spot held, and one that is not is looked for among the runs on its
  // baseline. Until those looks have read kMostLooked characters, or the baselines are more than
  // kMostEdges, the spots are only listed; then the table is made from them.
  class SpotSet {
   public:
    // Adds the spot of the character that goes on `page` at `place` (a run's first character
    // begins a run of its own, as it then does on the page); false when the spot is held already.
    bool Insert(const Spot& spot, Place place, const PclPage& page);
    bool Contains(const Spot& spot, const PclPage& page);
    size_t Size() const { return places_.size(); }
    void Clear();

   private:
    // The characters held on a baseline: the rightmost one's place across, and its runs.
    struct Edge {
      double baseline, x;
      uint32_t lastRun;  // its runs go back from there through runBefore_
    };
    static constexpr size_t kMostEdges = 256;
    static constexpr size_t kMostLooked = size_t{1} << 20;
    static constexpr uint32_t kNoRun = UINT32_MAX;

    static uint32_t Hash(const Spot& spot);
    static Spot SpotAt(Place place, const PclPage& page);
    // The edge of the spot's baseline, made when there is none; null when it cannot be followed.
    Edge* EdgeOf(const Spot& spot);
    // Whether the spot is held, looked for on its baseline's runs; nothing once the looks have
    // read too many characters.
    std::optional<bool> HeldOnRuns(const Spot& spot, const Edge& edge, const PclPage& page);
    // Whether the spot is held, told without the table, the spot listed when it is not; nothing
    // when it cannot be told so.
    std::optional<bool> ListedAlone(const Spot& spot, Place place, const PclPage& page);
    // Makes the table of the spots listed; from then on each spot is looked up in it.
    void Index(const PclPage& page);
    // The slot of `spot`, whose hash is `hash`: the one that holds it, or the empty one where it
    // goes.
    size_t Find(const Spot& spot, uint32_t hash, const PclPage& page) const;
    // Makes the table anew, with room for one spot more than are listed.
    void Rehash(const PclPage& page);

    std::vector<Place> places_;
    std::vector<uint64_t> slots_;  // the hash << 32 | 1 + the character's number; 0 when empty
    bool indexed_ = false;         // whether slots_ holds every spot listed (else it is stale)
    // Until indexed_:
    std::vector<Edge> edges_;          // by baseline
    size_t lastEdge_ = 0;              // the edge a character was last placed against
    std::vector<uint32_t> runBefore_;  // by run: the one before it on its baseline, or kNoRun
    size_t looked_ = 0;                // characters read looking on the runs
  };

  void Byte(uint8_t b);
  void TextByte(uint8_t b);
  void EscapeByte(uint8_t b);
  void ParameterStartByte(uint8_t b);
  void ValueByte(uint8_t b);
  void DataByte(uint8_t b);
  void AddDigit(uint8_t b);
  double ValueNumber() const;
  // Runs one command of a parameterized sequence (the letter in upper case).
  void Execute(char letter);
  void ExecuteCursor(char letter, double v, bool relative);
  void ExecutePageFormat(char letter, double v);
  void ExecuteFont(char letter, double v);

  void Reset();
  void CarriageReturn();
  void LineFeed(double distance);
  void FormFeed();
  void EndPage(bool always);
  void StartPage(bool continues);
  void Print(uint8_t code);
  bool Hold(const Spot& spot, Place place);
  void Tab();
  const PclFont& Font();
  double Hmi();
  char32_t Glyph(uint8_t code) const;
  double FirstLine() const { return topMargin_ + 0.75 * vmi_; }
  double TextBottom() const { return topMargin_ + textLength_; }
  void MoveToY(double y);
  void MoveToX(double x);

  FontMetrics& metrics_;
  const Paper paper_;
  const PastRightEdge pastRightEdge_;
  std::vector<PclPage> done_;
  PclPage page_;
  SpotSet spots_;  // of the characters on page_

  Parse parse_ = Parse::Text;
  uint8_t parameter_ = 0;
  uint8_t group_ = 0;
  Value value_;
  size_t dataLeft_ = 0;
  bool dataPrinted_ = false;  // transparent print data: printed, not skipped
  bool inHpgl_ = false;

  // Page format and cursor.
  double topMargin_ = 0;
  double textLength_ = 0;
  double leftMargin_ = 0;
  double rightMargin_ = 0;
  double vmi_ = 0;
  double hmi_ = 0;
  bool perforationSkip_ = true;
  int lineTermination_ = 0;
  double unitsPerInch_ = 300;
  Cursor cursor_;
  std::vector<Cursor> cursorStack_;
  double placedRow_ = -1, placedColumn_ = -1;  // see TextRun
  double lowestFeed_ = 0;                      // see TextRun
  // Where the page's last line of which nothing was printed lost an inked character past the
  // right edge (PclPage::linesDropped), as the sheet's x and baseline.
  std::optional<std::pair<double, double>> droppedLine_;

  // Font: the characteristics asked for and the font they select, resolved when first used.
  FontRequest request_;
  PclFont font_;
  bool fontPending_ = true;
};

}  // namespace tagmora
