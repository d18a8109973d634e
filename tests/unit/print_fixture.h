#pragma once
// Shared pieces of the printing tests: expected printer bytes written in the printer language's
// own notation (never taken from the program), and a quick way to fill labels.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "model/file_list.h"
#include "shell/program.h"

namespace tagmora::testing::pcl_bytes {

inline std::string Esc(std::string_view rest) {
  return "\x1B" + std::string(rest);
}

// "1B 28 73" -> the three bytes.
inline std::string Hex(std::string_view spaced) {
  std::istringstream in{std::string(spaced)};
  std::string out;
  std::string pair;
  while (in >> pair) out += static_cast<char>(std::stoi(pair, nullptr, 16));
  return out;
}

inline std::string Repeat(std::string_view piece, size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

inline const std::string kLarge = Esc("(s10H") + Esc("(s12V");
inline const std::string kSmall = Esc("(s20H") + Esc("(s6V");
inline const std::string kVmi5 = Esc("&l5C");
inline const std::string kVmi8 = Esc("&l8C");
inline const std::string kBoldOn = Esc("(s3B");
inline const std::string kBoldOff = Esc("(s0B");
inline const std::string kItalicOn = Esc("(s1S");
inline const std::string kItalicOff = Esc("(s0S");
inline const std::string kPortraitPc8 = Esc("&l0O") + Esc("(10U");
inline const std::string kSerif = kPortraitPc8 + Esc("(s0u1p10v0s0b5t2Q");
inline const std::string kSans = kPortraitPc8 + Esc("(s0u1p10v0s0b4t2Q");
inline const std::string kCourier = kPortraitPc8 + Esc("(s0u0p10h12v0s0b3t2Q");
inline const std::string kCrLf = "\r\n";
inline const std::string kFormFeedReset = "\x0C" + Esc("E");

inline std::string Row(int row) {
  return Esc("&a" + std::to_string(row) + "R");
}
inline std::string Col(int col) {
  return Esc("&a" + std::to_string(col) + "C");
}
inline std::string Margin(int col) {
  return Esc("&a" + std::to_string(col) + "L");
}
// A name cell: 13 characters, the name first.
inline std::string Cell(std::string name) {
  name.resize(13, ' ');
  return name;
}
inline const std::string kBlankCell(13, ' ');

}  // namespace tagmora::testing::pcl_bytes

namespace tagmora::testing {

// The bytes of the sheet row whose first label is `firstLabel`, as the page renders them (the
// last row without the page end).
inline std::string RowBytes(const Program& program, int8_t firstLabel) {
  const PagePcl pcl = RenderPage(program.page, program.settings);
  const std::span<const int8_t> rows = SheetRows(program.settings.diskSize);
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i] != firstLabel) continue;
    const size_t end = i + 1 < rows.size() ? pcl.rowStarts[i + 1] : pcl.endStart;
    return pcl.stream.Data().substr(pcl.rowStarts[i], end - pcl.rowStarts[i]);
  }
  ADD_FAILURE() << "no sheet row begins with label " << int{firstLabel};
  return "";
}

// Sends one text (cut to 40 characters) through the printer writer, as the printing code once
// sent each command.
inline void SendText(PrinterWriter& writer, bool& cancel, std::string_view text) {
  PclStream stream;
  stream.Append(text);
  writer.Send(stream, cancel);
}

struct Name {
  std::string text;
  bool directory = false;
};

// Fills label `number` (1-based) as a scan would: the given title, comment, separator and names,
// and the names that matched past them (FileList::pastList, and whether the count stopped short).
inline void FillLabel(Program& program, int number, std::string_view title, const std::vector<Name>& names,
                      uint8_t separator = 0xC4, std::string_view comment = "", int pastList = 0,
                      bool pastListOpen = false) {
  FileList list;
  list.pastList = pastList;
  list.pastListOpen = pastListOpen;
  for (const Name& name : names) {
    auto entry = std::make_unique<FileEntry>();
    entry->name = name.text;
    entry->attribute = name.directory ? 0x10 : 0x20;
    list.entries[static_cast<size_t>(list.count++)] = std::move(entry);
  }
  program.page.currentIndex = static_cast<int8_t>(number - 1);
  program.page.StoreScanResult(title, comment, separator, list);
}

// n names NAME01.TXT, NAME02.TXT, ...
inline std::vector<Name> NumberedNames(int n) {
  std::vector<Name> names;
  for (int i = 1; i <= n; ++i)
    names.push_back({"NAME" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".TXT"});
  return names;
}

}  // namespace tagmora::testing
