#include "model/usage_lines.h"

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

}  // namespace tagmora
