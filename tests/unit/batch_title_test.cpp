// What a batch label says on top: the disk's name, the templates and the title editor's rules.
#include <gtest/gtest.h>

#include <string>

#include "batch/disk_title.h"

namespace tagmora {
namespace {

TEST(BatchTitleTest, DiskNames) {
  const struct {
    const char* path;
    bool image;
    const char* name;
  } cases[] = {
      {"/img/Games 1.img", true, "Games 1"},
      {"disk.two.IMA", true, "disk.two"},
      {".hidden", true, ".hidden"},
      {"noext", true, "noext"},
      {"disk.img.gz", true, "disk"},  // a compressed image loses both endings
      {"/box/DISK.TD0.XZ", true, "DISK"},
      {"a.gz", true, "a"},
      {".img.gz", true, ".img"},
      {"box.ZIP", true, "box"},
      {"box.7z.bz2", true, "box"},
      {"/dev/sdb", false, "sdb"},
      {"/media/floppy/", false, "floppy"},
      {"/media/disk.v1", false, "disk.v1"},  // a folder keeps its dots
      {"/", false, "/"},
  };
  for (const auto& c : cases) EXPECT_EQ(DiskName(c.path, c.image), c.name) << c.path;
}

TEST(BatchTitleTest, TitleRules) {
  const std::string long40(40, 'x');
  const struct {
    const char* what;
    const char* titleTemplate;  // null: none given
    std::string label;
    std::string name;
    DiskSize sheet;
    std::string title;
  } cases[] = {
      {"the volume label", nullptr, "GAMES", "disk01", DiskSize::Size525, "GAMES"},
      {"no label: the name", nullptr, "", "disk01", DiskSize::Size525, "disk01"},
      {"a blank label counts as none", nullptr, "   ", "disk01", DiskSize::Size525, "disk01"},
      {"lower case stays", nullptr, "", "my games", DiskSize::Size525, "my games"},
      {"cut to 36", nullptr, long40, "n", DiskSize::Size525, std::string(36, 'x')},
      {"cut to 23 on the 3.5-inch sheet", nullptr, long40, "n", DiskSize::Size35, std::string(23, 'x')},
      {"UTF-8 letters dropped", nullptr, "",
       "Gr\xC3\xBC\xC3\x9F"
       "e",
       DiskSize::Size525, "Gre"},
      {"code page 437 letters and control bytes dropped", nullptr,
       "\x80"
       "A\tB\x7F",
       "n", DiskSize::Size525, "AB"},
      {"cut after dropping", nullptr, "\xC3\xA9" + long40, "n", DiskSize::Size525, std::string(36, 'x')},
      {"template fields", "{n}: {label} ({name})", "WORK", "w1", DiskSize::Size525, "7: WORK (w1)"},
      {"template with an empty label", "[{label}]", "", "w1", DiskSize::Size525, "[]"},
      {"unknown fields stay", "{x} {N} {name", "L", "w1", DiskSize::Size525, "{x} {N} {name"},
      {"a template is cut too", "{name}{name}", "", long40, DiskSize::Size35, std::string(23, 'x')},
  };
  for (const auto& c : cases) {
    const std::string pattern = c.titleTemplate != nullptr ? c.titleTemplate : "";
    const DiskFields fields{c.label, c.name, 7};
    EXPECT_EQ(DiskTitle(c.titleTemplate != nullptr ? &pattern : nullptr, fields, c.sheet), c.title) << c.what;
  }
}

TEST(BatchTitleTest, ValuesAreNotExpandedAgain) {
  EXPECT_EQ(ExpandTemplate("{name}/{n}", DiskFields{"", "{n}", 3}), "{n}/3");
}

}  // namespace
}  // namespace tagmora
