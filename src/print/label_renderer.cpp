#include "print/label_renderer.h"

#include <array>

#include "model/sheet_layout.h"
#include "platform/dos/cp437.h"
#include "proof/label_stock.h"

namespace tagmora {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kSmallBlank = " ";

// Printer numbers are signed 8-bit; larger values wrap as they would in a byte.
int8_t Byte(int value) {
  return static_cast<int8_t>(value);
}

}  // namespace

Text NameCell(std::string_view name) {
  Text cell(name);
  if (cell.size() < kLabelNameMax) cell.append(kLabelNameMax - cell.size(), ' ');
  return cell + ' ';
}

LabelRenderer::LabelRenderer(const LabelPage& page, const Settings& settings)
    : page_(page), settings_(settings) {}

void LabelRenderer::PositionAtLabel(int lineOffset, int labelNumber) {
  const SheetLayout& layout = LayoutFor(settings_.diskSize);
  if (labelNumber < 1 || labelNumber > layout.labelCount) return;
  const int positionInRow = (labelNumber - 1) % layout.labelsPerRow;
  const int row = LabelRow(layout, StartRow(settings_), labelNumber, lineOffset);
  const int column = LabelColumn(layout, LeftMargin(settings_), labelNumber);
  pcl_.MoveToRowColumn(Byte(row), Byte(column));
  labelTextColumn_ = static_cast<uint8_t>(column);
  if (layout.secondLabelNudged && positionInRow == 1) {
    pcl_.SelectSmallFont();
    Write(kSmallBlank);
    pcl_.SelectLargeFont();
  }
}

void LabelRenderer::PrintLabelHeader(int labelNumber) {
  const SheetLayout& layout = LayoutFor(settings_.diskSize);
  const LabelEntry& label = page_.entries[static_cast<size_t>(labelNumber - 1)];

  pcl_.SelectLargeFont();
  pcl_.SetVmi5();
  Write(kLineEnd);
  pcl_.SetVmi8();
  PositionAtLabel(0, labelNumber);
  pcl_.BoldOn();
  pcl_.SetLeftMargin(0);
  // The serif selection is overridden at once; it is part of the bytes the printer receives.
  pcl_.SelectSerifFont();
  pcl_.SelectSansFont();
  Write(label.title);

  if (settings_.addComment) {
    pcl_.SelectCourierFont();
    PositionAtLabel(1, labelNumber);
    // Twice on purpose: the printer has always received the command twice here.
    pcl_.SetLeftMargin(0);
    pcl_.SetLeftMargin(0);
    pcl_.SelectSerifFont();
    nameLines_ = layout.nameLinesComment;
    lastNameIndex_ = layout.lastNameIndexComment;
    Write(label.comment);
  } else {
    nameLines_ = layout.nameLines;
    lastNameIndex_ = layout.lastNameIndex;
  }

  pcl_.SelectCourierFont();
  PositionAtLabel(settings_.addComment ? 2 : 1, labelNumber);
  pcl_.SetLeftMargin(0);
  const char separator[] = {static_cast<char>(label.separator)};
  for (int i = 0; i < layout.separatorLength; ++i) Write(std::string_view(separator, 1));
  PositionAtLabel(2, labelNumber);
}

void LabelRenderer::PrintRowHeaders(int8_t firstLabel) {
  const SheetLayout& layout = LayoutFor(settings_.diskSize);
  for (int n = firstLabel; n < firstLabel + layout.labelsPerRow; ++n) {
    PrintLabelHeader(n);
  }
  pcl_.SelectCourierFont();
}

bool LabelRenderer::RowHasFilledLabel(int firstLabel) const {
  const SheetLayout& layout = LayoutFor(settings_.diskSize);
  for (int n = firstLabel; n < firstLabel + layout.labelsPerRow; ++n) {
    if (n >= 1 && n <= layout.labelCount && page_.entries[static_cast<size_t>(n - 1)].filled) return true;
  }
  return false;
}

bool LabelRenderer::PrintNameCells(int labelNumber, int firstSlot) {
  const SheetLayout& layout = LayoutFor(settings_.diskSize);
  const LabelEntry& label = page_.entries[static_cast<size_t>(labelNumber - 1)];
  for (int s = 0; s < layout.namesPerLine; ++s) {
    const int j = firstSlot + s;
    if (j > lastNameIndex_) return false;
    const size_t slot = static_cast<size_t>(j);
    if (label.isDirectory[slot]) {
      pcl_.BoldOn();
      pcl_.ItalicOn();
    }
    pcl_.SelectSmallFont();
    pcl_.SetVmi5();
    Write(NameCell(label.names[slot]));
    pcl_.BoldOff();
    pcl_.ItalicOff();
  }
  return true;
}

void LabelRenderer::MoveToNextLabelColumn(int positionInRow) {
  const SheetLayout& layout = LayoutFor(settings_.diskSize);
  const int margin = LeftMargin(settings_);
  pcl_.SelectLargeFont();
  if (layout.secondLabelNudged) {
    pcl_.MoveToColumn(Byte(LabelColumn(layout, margin, 2)));
    // Twice on purpose, as the printer has always received it.
    pcl_.SelectSmallFont();
    pcl_.SelectSmallFont();
    Write(kSmallBlank);
    pcl_.SelectLargeFont();
    return;
  }
  if (positionInRow + 1 < layout.labelsPerRow)
    pcl_.MoveToColumn(Byte(LabelColumn(layout, margin, positionInRow + 2)));
  pcl_.SelectSmallFont();
}

void LabelRenderer::PrintNameLines(int firstLabel) {
  const SheetLayout& layout = LayoutFor(settings_.diskSize);
  int firstSlot = 0;
  Write(kLineEnd);
  for (int pass = 1; pass <= nameLines_; ++pass) {
    for (int p = 0; p < layout.labelsPerRow; ++p) {
      if (!PrintNameCells(firstLabel + p, firstSlot)) return;
      MoveToNextLabelColumn(p);
    }
    firstSlot += layout.namesPerLine;
    if (layout.vmi5BeforeNameLineEnd) pcl_.SetVmi5();
    Write(kLineEnd);
    pcl_.SelectLargeFont();
    pcl_.SetLeftMargin(Byte(labelTextColumn_));
    pcl_.SelectSmallFont();
  }
}

const PclStream& LabelRenderer::RenderRow(int8_t firstLabel) {
  out_.Clear();
  if (RowHasFilledLabel(firstLabel)) {
    pcl_.SetVmi5();
    if (LayoutFor(settings_.diskSize).lineEndAtRowStart) Write(kLineEnd);
    pcl_.SetVmi8();
    PrintRowHeaders(firstLabel);
    PositionAtLabel(settings_.addComment ? 2 : 1, firstLabel);
    pcl_.SetLeftMargin(Byte(labelTextColumn_));
    pcl_.SetVmi5();
    pcl_.SelectSmallFont();
    pcl_.BoldOff();
    PrintNameLines(firstLabel);
  }
  // The row's end.
  pcl_.SetVmi8();
  pcl_.SelectLargeFont();
  return out_;
}

std::span<const int8_t> SheetRows(DiskSize size) {
  static constexpr std::array<int8_t, 6> k525Rows{1, 3, 5, 7, 9, 11};
  static constexpr std::array<int8_t, 3> k35Rows{1, 4, 7};
  return size == DiskSize::Size525 ? std::span<const int8_t>(k525Rows) : std::span<const int8_t>(k35Rows);
}

PagePcl RenderPage(const LabelPage& page, const Settings& settings) {
  LabelRenderer renderer(page, settings);
  PagePcl out;
  for (const int8_t firstLabel : SheetRows(settings.diskSize)) {
    out.rowStarts.push_back(out.stream.Size());
    out.stream.Append(renderer.RenderRow(firstLabel));
  }
  out.endStart = out.stream.Size();
  out.stream.Append(pcl::kPageEnd);
  out.stream.Append(pcl::kPrinterReset);
  return out;
}

namespace {

// A label's title without the blanks after it.
std::string_view TitleOf(const LabelEntry& label) {
  const size_t end = label.title.find_last_not_of(' ');
  return end == Text::npos ? std::string_view() : std::string_view(label.title).substr(0, end + 1);
}

}  // namespace

PrintJob JobFor(const LabelPage& page, const Settings& settings, const std::string& stockName) {
  PrintJob job;
  const LabelStock* named = StockFor(stockName, settings.diskSize);
  const LabelStock& stock = named != nullptr ? *named : SheetStock(settings.diskSize);
  job.stock = stock.name;
  if (stock.paper->media != nullptr) job.media = stock.paper->media;
  for (int n = 0; n < PositionCount(settings.diskSize); ++n) {
    const LabelEntry& label = page.entries[static_cast<size_t>(n)];
    const std::string_view title = TitleOf(label);
    if (!label.filled || title.empty()) continue;
    if (!job.title.empty()) job.title += ", ";
    job.title += title;
  }
  return job;
}

LabelLines PrintedLines(const LabelEntry& label, const Settings& settings) {
  const SheetLayout& layout = LayoutFor(settings.diskSize);
  LabelLines lines;
  lines.title = label.title;
  lines.hasComment = settings.addComment;
  if (settings.addComment) lines.comment = label.comment;
  lines.separator.assign(static_cast<size_t>(layout.separatorLength), static_cast<char>(label.separator));
  const int printed = LabelCapacity(settings.diskSize, settings.addComment);
  for (int j = 0; j < printed; ++j) {
    if (j % layout.namesPerLine == 0) lines.names.emplace_back();
    const auto slot = static_cast<size_t>(j);
    lines.names.back().push_back({NameCell(label.names[slot]), label.isDirectory[slot]});
  }
  lines.leftOut = NamesLeftOut(label, settings);
  return lines;
}

std::string NamesLeftOut(const LabelEntry& label, const Settings& settings) {
  const LabelNameCounts counts = NameCounts(label, settings.diskSize, settings.addComment);
  const std::string printed = std::to_string(counts.printed);
  const std::string matched = std::to_string(counts.printed + counts.leftOut);
  if (counts.more) return printed + " of more than " + matched + " names, the rest left out";
  if (counts.leftOut == 0) return "";
  return printed + " of " + matched + " names, " + std::to_string(counts.leftOut) + " left out";
}

LabelPage FullSheet(const Settings& settings) {
  LabelPage sheet;
  for (int n = 0; n < PositionCount(settings.diskSize); ++n) {
    FileList files;
    for (int j = 0; j < kNamesPerLabel; ++j) {
      auto entry = std::make_unique<FileEntry>();
      const bool directory = j % 5 == 4;
      entry->name = directory ? "WWWWWWWW" : "WWWWWWWW.WWW";
      entry->attribute = directory ? 0x10 : 0x20;
      files.entries[static_cast<size_t>(files.count++)] = std::move(entry);
    }
    sheet.currentIndex = static_cast<int8_t>(n);
    sheet.StoreScanResult("BACKUP DISK " + std::to_string(n + 1), "COMMENT", settings.separator, files);
  }
  return sheet;
}

std::function<std::string(int, int)> RelayoutOf(LabelPage page, const Settings& settings) {
  return [page = std::move(page), settings](int startRow, int leftMargin) {
    Settings moved = settings;
    SetMargins(moved, startRow, leftMargin);
    return RenderPage(page, moved).stream.Data();
  };
}

PageNote NoteFor(const LabelPage& page, const Settings& settings, const std::string& stockName) {
  PageNote note{.startRow = StartRow(settings),
                .leftMargin = LeftMargin(settings),
                .relayout = RelayoutOf(page, settings),
                .fullSheet = RelayoutOf(FullSheet(settings), settings),
                .labels = {},
                .leftOut = {},
                .advice = {}};
  const LabelStock* stock = StockFor(stockName, settings.diskSize);
  const bool oneLabelAPage = stock != nullptr && stock->OneLabelAPage();
  for (int n = 0; n < PositionCount(settings.diskSize); ++n) {
    const LabelEntry& label = page.entries[static_cast<size_t>(n)];
    if (!label.filled) continue;
    if (oneLabelAPage) {
      note.labels.push_back(PrintedLines(label, settings));
    } else if (const std::string words = NamesLeftOut(label, settings); !words.empty()) {
      const std::string_view title = TitleOf(label);
      note.leftOut.push_back("label " + std::to_string(n + 1) +
                             (title.empty() ? "" : " (" + Utf8FromCp437(title) + ")") + ": " + words);
    }
  }
  return note;
}

}  // namespace tagmora
