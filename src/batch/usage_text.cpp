#include "batch/usage_text.h"

#include <vector>

#include "platform/image_forms.h"
#include "proof/label_stock.h"

namespace tagmora {

std::string HangingLines(std::string_view head, size_t column, std::string_view words) {
  std::string lines(head);
  if (lines.size() < column) {
    lines.append(column - lines.size(), ' ');
  } else if (!lines.empty()) {
    lines += ' ';
  }
  size_t lineStart = 0;
  bool lineEmpty = true;
  while (!words.empty()) {
    const size_t blank = words.find(' ');
    const std::string_view word = words.substr(0, blank);
    words = blank == std::string_view::npos ? std::string_view() : words.substr(blank + 1);
    if (word.empty()) continue;
    if (!lineEmpty && lines.size() - lineStart + 1 + word.size() > kUsageWidth) {
      lines += '\n';
      lineStart = lines.size();
      lines.append(column, ' ');
      lineEmpty = true;
    }
    if (!lineEmpty) lines += ' ';
    lines += word;
    lineEmpty = false;
  }
  while (!lines.empty() && lines.back() == ' ') lines.pop_back();
  return lines + '\n';
}

std::string OptionHead(std::string_view shortName, std::string_view name, std::string_view value) {
  std::string head = "  ";
  if (!shortName.empty()) head += std::string(shortName) + ", ";
  head += name;
  if (!value.empty()) head += " " + std::string(value);
  return head;
}

std::string ListInWords(std::span<const std::string> items, std::string_view last) {
  std::string words;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) words += i + 1 == items.size() ? last : ", ";
    words += items[i];
  }
  return words;
}

std::string ImageFormsWithEndings() {
  std::string words;
  for (const ImageForm& form : ImageForms()) {
    if (form.IsImage()) words += std::string(form.name) + " " + std::string(form.endings) + ", ";
  }
  return words + "or an archive " + EndingsOf(&ImageForm::HoldsImages);
}

std::string ImageFormNames() {
  std::vector<std::string> names;
  for (const ImageForm& form : ImageForms()) {
    if (form.IsImage()) names.emplace_back(form.name);
  }
  return ListInWords(names);
}

std::string StocksInWords(bool oneLabelAPage) {
  std::vector<std::string> stocks;
  for (const LabelStock& stock : Stocks()) {
    if (stock.OneLabelAPage() == oneLabelAPage)
      stocks.push_back(std::string(stock.name) + " (" + stock.about + ")");
  }
  return ListInWords(stocks);
}

std::string StocksMadeForOneSheet() {
  std::vector<std::string> names;
  for (const LabelStock& stock : Stocks()) {
    if (stock.ImpliedSheet()) names.emplace_back(stock.name);
  }
  return ListInWords(names, ", ");
}

}  // namespace tagmora
