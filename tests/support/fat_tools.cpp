#include "support/fat_tools.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "support/run_command.h"

namespace tagmora::testing {

std::string Quoted(const std::string& path) {
  std::string out = "'";
  for (const char c : path) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string Shell(const std::string& command) {
  // MTOOLS_SKIP_CHECK: the tools read hand-damaged test images too.
  std::string output;
  const int status = RunCommand("export MTOOLS_SKIP_CHECK=1; " + command, output);
  EXPECT_EQ(status, 0) << command << "\n" << output;
  return output;
}

void PrintTo(const ToolEntry& entry, std::ostream* out) {
  char attribute[8];
  std::snprintf(attribute, sizeof attribute, "%02X", entry.attribute);
  *out << entry.name << " " << attribute;
}

std::vector<ToolEntry> ToolListing(const std::string& image, const std::string& directory) {
  std::vector<ToolEntry> entries;
  std::istringstream listing(Shell("mdir -a -i " + Quoted(image) + " " + Quoted(directory)));
  std::string line;
  bool inside = false;
  while (std::getline(listing, line)) {
    if (line.rfind("Directory for ", 0) == 0) {
      inside = true;
      continue;
    }
    if (!inside || line.empty()) continue;
    if (line.find(" files ") != std::string::npos || line.find(" file ") != std::string::npos) break;
    if (line.size() < 13) continue;
    const auto trimmed = [](std::string text) {
      while (!text.empty() && text.back() == ' ') text.pop_back();
      return text;
    };
    ToolEntry entry;
    entry.name = trimmed(line.substr(0, 8));
    const std::string extension = trimmed(line.substr(9, 3));
    if (!extension.empty()) entry.name += "." + extension;
    if (line.find("<DIR>") != std::string::npos) entry.attribute |= 0x10;
    entries.push_back(entry);
  }
  // mattrib lists the same entries in the same order: "  A  S H R     ::/PATH".
  std::string pattern = directory;
  if (pattern.back() != '/') pattern += "/";
  std::istringstream attributes(Shell("mattrib -i " + Quoted(image) + " " + Quoted(pattern + "*")));
  size_t at = 0;
  while (std::getline(attributes, line)) {
    const size_t path = line.find("::/");
    if (path == std::string::npos || at == entries.size()) continue;
    const std::string flags = line.substr(0, path);
    if (flags.find('A') != std::string::npos) entries[at].attribute |= 0x20;
    if (flags.find('S') != std::string::npos) entries[at].attribute |= 0x04;
    if (flags.find('H') != std::string::npos) entries[at].attribute |= 0x02;
    if (flags.find('R') != std::string::npos) entries[at].attribute |= 0x01;
    ++at;
  }
  EXPECT_EQ(at, entries.size()) << "mdir and mattrib disagree on " << image << " " << directory;
  return entries;
}

}  // namespace tagmora::testing
