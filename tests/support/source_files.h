#pragma once
// The project's own files (the manual, the README) as the tests read them, from the source tree.
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace tagmora::testing {

// The whole file at `path` under the source tree ("docs/tagmora.1"); empty when it cannot be read.
inline std::string SourceFile(const std::string& path) {
  std::ifstream file(std::string(TAGMORA_SOURCE_DIR) + "/" + path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The text after the first `from` up to the next `to` (or the end), or "" without a `from`.
inline std::string Passage(const std::string& text, const std::string& from, const std::string& to) {
  const size_t start = text.find(from);
  if (start == std::string::npos) return "";
  const size_t begin = start + from.size();
  const size_t end = text.find(to, begin);
  return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// The options the manual page's section `section` (".SH BATCH MODE") gives a paragraph, as its
// .TP paragraphs name them: "-o" and "--output" of ".BI \-o " DEST" "\fR, \fP\-\-output " DEST".
inline std::vector<std::string> ManualOptions(const std::string& section) {
  std::ifstream page(std::string(TAGMORA_SOURCE_DIR) + "/docs/tagmora.1");
  std::vector<std::string> options;
  std::string line;
  bool inSection = false;
  bool term = false;
  const std::regex name(R"((^|[ "P])((\\-){1,2}[a-zA-Z](\\-|[a-z])*))");
  while (std::getline(page, line)) {
    if (line.starts_with(".SH")) inSection = line == section;
    if (!inSection) continue;
    if (term) {
      for (auto it = std::sregex_iterator(line.begin(), line.end(), name); it != std::sregex_iterator(); ++it)
        options.push_back(std::regex_replace((*it)[2].str(), std::regex(R"(\\-)"), "-"));
    }
    term = line.starts_with(".TP");
  }
  return options;
}

}  // namespace tagmora::testing
