// The page of a run's disks: each disk's card holds every entry of its tree once, whatever the
// disk's directories do (entries copied into a second slot, cross-linked chains).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collection/html_page.h"
#include "platform/disk_drive.h"
#include "support/fat_tools.h"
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
  // The entries' data: each once, below the first directory of its path, which comes before it:
  // 28 directories hold the two copies of the next level each.
  EXPECT_LT(html.size(), 100u * walked.entries.size());
  const size_t begin = html.find("class=\"entries\">") + 16, end = html.find("</script>", begin);
  EXPECT_EQ(
      testing::Shell("printf '%s' " + testing::Quoted(html.substr(begin, end - begin)) +
                     " | python3 -c 'import json, sys; e = json.load(sys.stdin); p = [x[0] for x in e]; "
                     "print(len(e), len(set(p) - {-1}), all(q < i and e[q][3] == 16 for i, q in "
                     "enumerate(p) if q >= 0))'"),
      "58 28 True\n");
}

// Whatever a disk's names hold, they are data on the page, never markup, and never the end of
// the block that holds them.
TEST(CollectionPageTest, NamesAreDataNeverMarkup) {
  std::vector<TreeEntry> entries(3);
  entries[0].path = "\\<SCRIPT>";
  entries[0].name = "<SCRIPT>";
  entries[0].attribute = kAttrDirectory;
  entries[1].path = "\\<SCRIPT>\\A&B.\x01\xFF";
  entries[1].name = "A&B.\x01\xFF";
  entries[1].longName = "</script><img src=x onerror=alert(1)> \"q\" \\ \xC3";
  entries[2].path = "\\X";
  entries[2].name = "X";
  const VolumeSurvey survey;
  PageCard card;
  card.digest = "\"><b>";
  card.volumeLabel = "<i>LABEL</i>";
  card.path = "/floppies/<b>.img";
  card.entries = &entries;
  card.survey = &survey;
  const std::string html = CardHtml(card);
  const size_t data = html.find("<script type=\"application/json\" class=\"entries\">");
  ASSERT_NE(data, std::string::npos) << html;
  const size_t begin = html.find('>', data) + 1, end = html.find("</script>", begin);
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(html.find_first_of("<>&", begin), end)
      << "markup inside the data: " << html.substr(begin, end - begin);
  EXPECT_EQ(html.substr(end), "</script></article>\n");
  EXPECT_EQ(html.substr(0, data).find("<i>"), std::string::npos) << html;
  EXPECT_EQ(html.substr(0, data).find("<b>"), std::string::npos) << html;
  // The data as JSON reads it back: the names as the page shows them, each below its directory.
  const std::string json = html.substr(begin, end - begin);
  EXPECT_EQ(testing::Shell(
                "printf '%s' " + testing::Quoted(json) +
                " | python3 -c 'import json, sys; [print(json.dumps(e)) for e in json.load(sys.stdin)]'"),
            R"([-1, "<SCRIPT>", "", 16, 0, 0]
[0, "A&B.\u263a\u00a0", "</script><img src=x onerror=alert(1)> \"q\" \\ \ufffd", 0, 0, 0]
[-1, "X", "", 0, 0, 0]
)");
}

}  // namespace
}  // namespace tagmora
