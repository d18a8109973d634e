/*
 * Turns the program's tables of image forms and label stocks into the phrases of the help texts,
 * so that a row added to a table shows there by itself. Three of the lists are joined by
 * ListInWords.
 */
#include "batch/usage_text.h"

#include <vector>

#include "platform/image_forms.h"
#include "proof/label_stock.h"

namespace tagmora {

std::string ListInWords(std::span<const std::string> items, std::string_view last) {
  std::string words;
  for (size_t i = 0; i < items.size(); ++i) {
    // The separator goes before an item: of three, the second gets ", " and the third `last`.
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
  // Each form above left a trailing ", ", so this reads on as the list's last item.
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
  // A comma as `last` makes a plain list, without "or".
  return ListInWords(names, ", ");
}

}  // namespace tagmora
