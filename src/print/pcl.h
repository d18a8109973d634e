#pragma once
// The printer's command vocabulary: fourteen operations, each adding one or two PCL commands to
// a stream as texts of their own, so that a print cancelled after the first command of a pair
// never sends the second.
#include <cstdint>
#include <string_view>

#include "platform/text.h"
#include "print/pcl_stream.h"

namespace tagmora {

// One operation: its commands in the order they are sent (an empty second: only one).
struct PclSequence {
  std::string_view first;
  std::string_view second;
};

namespace pcl {

inline constexpr PclSequence kLargeFont{"\x1B(s10H", "\x1B(s12V"};  // 10 cpi, 12 point
inline constexpr PclSequence kSmallFont{"\x1B(s20H", "\x1B(s6V"};   // 20 cpi, 6 point
inline constexpr PclSequence kBoldOn{"\x1B(s3B", ""};
inline constexpr PclSequence kBoldOff{"\x1B(s0B", ""};
inline constexpr PclSequence kItalicOn{"\x1B(s1S", ""};
inline constexpr PclSequence kItalicOff{"\x1B(s0S", ""};
// Portrait, symbol set PC-8 (code page 437), then one combined font command.
inline constexpr PclSequence kSerifFont{"\x1B&l0O\x1B(10U\x1B(s0u1p10v0s0b5t2Q",
                                        ""};  // proportional, typeface 5
inline constexpr PclSequence kSansFont{"\x1B&l0O\x1B(10U\x1B(s0u1p10v0s0b4t2Q",
                                       ""};  // proportional, typeface 4
inline constexpr PclSequence kCourierFont{"\x1B&l0O\x1B(10U\x1B(s0u0p10h12v0s0b3t2Q",
                                          ""};       // 10 pitch, 12 point
inline constexpr PclSequence kVmi5{"\x1B&l5C", ""};  // 5/48 inch per line
inline constexpr PclSequence kVmi8{"\x1B&l8C", ""};  // 8/48 inch per line

// Cursor positioning: the prefix, a signed 8-bit decimal number, the final letter.
inline constexpr std::string_view kPositionPrefix = "\x1B&a";
inline constexpr char kRow = 'R';
inline constexpr char kColumn = 'C';
inline constexpr char kLeftMargin = 'L';

// The end of every page: the form feed ejects it, the reset leaves the printer in its defaults.
inline constexpr std::string_view kPageEnd = "\x0C";
inline constexpr std::string_view kPrinterReset =
    "\x1B"
    "E";

}  // namespace pcl

// A positioning number as the printer receives it: signed 8-bit decimal, no padding.
Text PclNumber(int8_t value);

class PclCommands {
 public:
  explicit PclCommands(PclStream& out) : out_(out) {}

  void SelectLargeFont() { Send(pcl::kLargeFont); }
  void SelectSmallFont() { Send(pcl::kSmallFont); }
  void BoldOn() { Send(pcl::kBoldOn); }
  void BoldOff() { Send(pcl::kBoldOff); }
  void ItalicOn() { Send(pcl::kItalicOn); }
  void ItalicOff() { Send(pcl::kItalicOff); }
  void SelectSerifFont() { Send(pcl::kSerifFont); }
  void SelectSansFont() { Send(pcl::kSansFont); }
  void SelectCourierFont() { Send(pcl::kCourierFont); }
  void SetVmi5() { Send(pcl::kVmi5); }
  void SetVmi8() { Send(pcl::kVmi8); }
  // Row first, then column: two commands.
  void MoveToRowColumn(int8_t row, int8_t column);
  void MoveToColumn(int8_t column) { SendPosition(column, pcl::kColumn); }
  // A carriage return goes back to this column.
  void SetLeftMargin(int8_t column) { SendPosition(column, pcl::kLeftMargin); }

 private:
  void Send(const PclSequence& sequence);
  void SendPosition(int8_t value, char letter);
  void SendBuffer();

  PclStream& out_;
  Text commandBuffer_;
};

}  // namespace tagmora
