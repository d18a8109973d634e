#pragma once
// Disk images made and read by the real FAT tools (mtools, dosfstools), for tests that compare
// what a search finds with what those tools say the disk holds.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace tagmora::testing {

// Runs a shell command; returns its standard output. Fails the current test when it exits
// with a status other than 0.
std::string Shell(const std::string& command);
// A path quoted for the shell.
std::string Quoted(const std::string& path);

// One entry as the tools list it: the stored 8.3 name and the attribute bits.
struct ToolEntry {
  std::string name;
  uint8_t attribute = 0;
  bool operator==(const ToolEntry&) const = default;
};
void PrintTo(const ToolEntry& entry, std::ostream* out);

// The entries of `directory` ("::/" or "::/SUB") in directory order, hidden and system ones
// included, by `mdir -a` (names, order, directories) and `mattrib` (the A, S, H and R bits).
std::vector<ToolEntry> ToolListing(const std::string& image, const std::string& directory);

}  // namespace tagmora::testing
