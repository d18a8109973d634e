// The page of a run's disks: each disk's card holds every entry of its tree once, whatever the
// disk's directories do (entries copied into a second slot, cross-linked chains).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collection/html_page.h"
#include "platform/disk_drive.h"
#include "support/temp_dir.h"
#include "support/tiny_fat.h"

namespace tagmora {
namespace {

using testing::TempDir;
using testing::TinyFat;

struct Walked {
  std::vector<TreeEntry> entries;
  VolumeSurvey survey;
};

Walked Walk(const std::string& image) {
  Walked walked;
  const std::unique_ptr<DiskDrive> drive = OpenDriveAt(image);
  EXPECT_EQ(
      drive->WalkTree(
          TreeRequest{}, [&](const TreeEntry& entry) { walked.entries.push_back(entry); }, walked.survey),
      0);
  return walked;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// A tree \A\A\A... `depth` levels deep in which each directory's entry A is copied into a second
// slot: two entries, one cluster, the same path, at every level.
std::string CopiedEntries(TempDir& temp, int depth) {
  TinyFat fat(static_cast<uint32_t>(depth) + 40);
  fat.Subdirectory(0, 0, "A", 2);
  fat.Entry(0, 1, "A", 0x10, 2);
  for (uint16_t cluster = 2; cluster < 2 + depth - 1; ++cluster) {
    fat.Subdirectory(cluster, 2, "A", static_cast<uint16_t>(cluster + 1));
    fat.Entry(cluster, 3, "A", 0x10, static_cast<uint16_t>(cluster + 1));
  }
  return temp.File("copied.img", std::string(fat.bytes.begin(), fat.bytes.end()));
}

TEST(CollectionPageTest, ACardHoldsEveryEntryOnceWhateverItsDirectoriesDo) {
  TempDir temp;
  const Walked walked = Walk(CopiedEntries(temp, 29));
  // The walk enters each directory once and hands on each copy once.
  ASSERT_EQ(walked.entries.size(), 58u);
  PageCard card;
  card.digest = "00";
  card.entries = &walked.entries;
  card.survey = &walked.survey;
  const std::string html = CardHtml(card);
  EXPECT_EQ(Count(html, "<li "), walked.entries.size());
  EXPECT_LT(html.size(), 200u * walked.entries.size());
}

}  // namespace
}  // namespace tagmora
