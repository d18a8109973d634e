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

// One entry of a whole disk's tree as the tools list it: `mdir -/ -a` (every directory, hidden
// and system entries too) for the names, sizes, dates and long names, `mattrib -/` for the bits.
struct ToolTreeEntry {
  std::string path;      // DOS path from the root, "\GAMES\BRIXEL.EXE"
  std::string name;      // the 8.3 name in capitals
  std::string longName;  // the long name mdir shows, or the short name in the case it shows it
                         // when that is not capitals; empty when neither
  uint32_t size = 0;     // 0 for a directory
  uint8_t attribute = 0;
  std::string date;  // "YYYY-MM-DD"
  std::string time;  // "H:MM", as mdir shows it
  bool operator==(const ToolTreeEntry&) const = default;
};
void PrintTo(const ToolTreeEntry& entry, std::ostream* out);

// Every file and directory of the image below its root, without "." and "..", in mdir's order.
std::vector<ToolTreeEntry> ToolTree(const std::string& image);
// What mdir says is free on the image, in bytes.
uint64_t ToolBytesFree(const std::string& image);

// Damaged diskettes, made whole by the tools and then damaged as a disk gets damaged: 1.44 MB
// images (one sector a cluster, 16 directory entries a sector) of empty files F1.TXT, F2.TXT...
// `files` of them in the root directory, the first `hidden` of them hidden, the image cut short
// after `entries` of its directory entries (a multiple of 16): those can be read, the next sector
// is not there.
void MakeImageCutInsideRoot(const std::string& image, int files, int entries, int hidden = 0);
// 30 of them in a subdirectory SUB, which they fill to the end of its two clusters (with "."
// and ".."), whose chain then comes back from the second cluster to the first in both copies
// of the FAT.
void MakeImageWithLoopingSubdirectory(const std::string& image);

}  // namespace tagmora::testing
