#pragma once
// The project's own files (the manual, the README) as the tests read them, from the source tree.
#include <fstream>
#include <sstream>
#include <string>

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

}  // namespace tagmora::testing
