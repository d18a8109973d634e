#include "support/fat_tools.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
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

void PrintTo(const ToolTreeEntry& entry, std::ostream* out) {
  char attribute[8];
  std::snprintf(attribute, sizeof attribute, "%02X", entry.attribute);
  *out << entry.path << " (" << entry.name << ", '" << entry.longName << "') " << entry.size << " "
       << attribute << " " << entry.date << " " << entry.time;
}

std::vector<ToolTreeEntry> ToolTree(const std::string& image) {
  std::vector<ToolTreeEntry> entries;
  // "Directory for ::/GAMES", then "NAME     EXT   SIZE|<DIR> DATE  TIME  LONG NAME".
  const std::regex heading("^Directory for ::/(.*)$");
  const std::regex line("^(.{8}) (.{3}) +(<DIR>|[0-9]+) +([0-9-]{10}) +([0-9]+:[0-9]{2}) {1,2}(.*)$");
  std::map<std::string, std::string> dosPathOf{{"", ""}};  // the tools' path (long names) to the DOS path
  std::istringstream listing(Shell("mdir -/ -a -i " + Quoted(image) + " ::"));
  std::string text, directory;
  std::smatch match;
  while (std::getline(listing, text)) {
    if (std::regex_match(text, match, heading)) {
      directory = match[1];
      continue;
    }
    if (!std::regex_match(text, match, line)) continue;
    const auto trimmed = [](std::string part) {
      while (!part.empty() && part.back() == ' ') part.pop_back();
      return part;
    };
    const std::string base = trimmed(match[1]), extension = trimmed(match[2]);
    if (base == "." || base == "..") continue;
    const std::string shown = base + (extension.empty() ? "" : "." + extension);
    ToolTreeEntry entry;
    for (const char c : shown) entry.name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    entry.longName = match[6].length() > 0 ? std::string(match[6]) : shown != entry.name ? shown : "";
    entry.path = dosPathOf[directory] + "\\" + entry.name;
    const std::string toolPath =
        (directory.empty() ? "" : directory + "/") + (entry.longName.empty() ? entry.name : entry.longName);
    dosPathOf[toolPath] = entry.path;
    if (match[3] == "<DIR>") {
      entry.attribute = 0x10;
    } else {
      entry.size = static_cast<uint32_t>(std::stoul(match[3]));
    }
    entry.date = match[4];
    entry.time = match[5];
    entries.push_back(entry);
  }
  // "  A  SH      ::/PATH", by the tools' path.
  std::map<std::string, uint8_t> bits;
  std::istringstream attributes(Shell("mattrib -/ -i " + Quoted(image) + " ::"));
  while (std::getline(attributes, text)) {
    const size_t at = text.find("::/");
    if (at == std::string::npos) continue;
    const std::string flags = text.substr(0, at);
    uint8_t attribute = 0;
    if (flags.find('A') != std::string::npos) attribute |= 0x20;
    if (flags.find('S') != std::string::npos) attribute |= 0x04;
    if (flags.find('H') != std::string::npos) attribute |= 0x02;
    if (flags.find('R') != std::string::npos) attribute |= 0x01;
    bits[dosPathOf[text.substr(at + 3)]] = attribute;
  }
  for (ToolTreeEntry& entry : entries) entry.attribute |= bits[entry.path];
  return entries;
}

uint64_t ToolBytesFree(const std::string& image) {
  const std::string listing = Shell("mdir -a -i " + Quoted(image) + " ::");
  std::smatch match;
  if (!std::regex_search(listing, match, std::regex("([0-9 ]+) bytes free"))) return 0;
  std::string digits;
  for (const char c : std::string(match[1])) {
    if (c != ' ') digits += c;
  }
  return std::stoull(digits);
}

namespace {

// A fresh 1.44 MB image holding `count` empty files in `directory` ("::/" or "::/SUB/").
void MakeImageOfFiles(const std::string& image, const std::string& directory, int count) {
  const std::string i = " -i " + Quoted(image) + " ";
  Shell("mformat -f 1440 -C" + i + "::");
  if (directory != "::/") Shell("mmd" + i + Quoted(directory.substr(0, directory.size() - 1)));
  const std::filesystem::path host = image + ".files";
  std::filesystem::create_directories(host);
  std::string files;
  for (int n = 1; n <= count; ++n) {
    const std::filesystem::path file = host / ("F" + std::to_string(n) + ".TXT");
    std::ofstream(file).close();
    files += " " + Quoted(file.string());
  }
  Shell("mcopy" + i + files + " " + Quoted(directory));
  std::filesystem::remove_all(host);
}

// The image's bytes and the fields of its boot sector that place the FAT and the root.
struct ImageBytes {
  explicit ImageBytes(const std::string& from) : path(from) {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  void Save() const {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  uint32_t Word(size_t at) const { return bytes[at] | uint32_t{bytes[at + 1]} << 8; }
  uint32_t FatCopies() const { return bytes[16]; }
  uint32_t FatOffset(uint32_t copy) const { return (Word(14) + copy * Word(22)) * Word(11); }
  uint32_t RootOffset() const { return FatOffset(FatCopies()); }

  uint32_t Fat12(uint32_t cluster) const {
    const uint32_t pair = Word(FatOffset(0) + cluster * 3 / 2);
    return (cluster & 1) != 0 ? pair >> 4 : pair & 0xFFF;
  }
  void SetFat12(uint32_t cluster, uint32_t value) {
    for (uint32_t copy = 0; copy < FatCopies(); ++copy) {
      const size_t at = FatOffset(copy) + cluster * 3 / 2;
      uint32_t pair = Word(at);
      pair = (cluster & 1) != 0 ? (pair & 0x000F) | value << 4 : (pair & 0xF000) | value;
      bytes[at] = static_cast<uint8_t>(pair);
      bytes[at + 1] = static_cast<uint8_t>(pair >> 8);
    }
  }

  std::string path;
  std::vector<uint8_t> bytes;
};

}  // namespace

void MakeImageCutInsideRoot(const std::string& image, int files, int entries, int hidden) {
  MakeImageOfFiles(image, "::/", files);
  for (int n = 1; n <= hidden; ++n)
    Shell("mattrib -i " + Quoted(image) + " +h ::/F" + std::to_string(n) + ".TXT");
  const ImageBytes disk(image);
  std::filesystem::resize_file(image, disk.RootOffset() + static_cast<uint64_t>(entries) * 32);
}

void MakeImageWithLoopingSubdirectory(const std::string& image) {
  MakeImageOfFiles(image, "::/SUB/", 30);
  ImageBytes disk(image);
  // SUB is the root directory's first entry.
  ASSERT_EQ(std::string(disk.bytes.begin() + disk.RootOffset(), disk.bytes.begin() + disk.RootOffset() + 11),
            "SUB        ");
  const uint32_t first = disk.Word(disk.RootOffset() + 26);
  uint32_t last = first;
  while (disk.Fat12(last) < 0xFF8) last = disk.Fat12(last);
  ASSERT_EQ(last - first, 1u) << "SUB should take two clusters";
  disk.SetFat12(last, first);
  disk.Save();
}

}  // namespace tagmora::testing
