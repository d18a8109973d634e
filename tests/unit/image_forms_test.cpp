// The table of image forms: the names image files go by, and every list of them in the manual
// and the README.
#include "platform/image_forms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <string>
#include <vector>

#include "support/source_files.h"

namespace tagmora {
namespace {

using testing::Passage;
using testing::SourceFile;

// The first list is held against both checks, so a name that ends as a disk image must not pass as
// an archive too. Its mixed case and the folder path with a blank in it must make no difference.
TEST(ImageFormsTest, DiskImageAndArchiveEndingsInAnyCase) {
  for (const char* name :
       {"a.img", "B.IMA", "c.Vfd", "d.dsk", "e.FLP", "f.144", "/box/disk 1.img", "g.imd", "H.TD0", "i.Cqm"}) {
    EXPECT_TRUE(HasDiskImageEnding(name)) << name;
    EXPECT_FALSE(HasArchiveEnding(name)) << name;
  }
  // The whole ending must match and must be the last thing in the name: "a.1440" is not ".144",
  // and "a.img.gz" counts by its ".gz". A name that is nothing but an ending, such as ".img", is
  // refused.
  for (const char* name : {".img", "img", "a.img.pcl", "a.pcl", "a.iso", "a.1440", "a.img.gz", "a.zip"}) {
    EXPECT_FALSE(HasDiskImageEnding(name)) << name;
  }
  for (const char* name :
       {"a.ZIP", "b.7z", "c.img.gz", "d.IMA.XZ", "e.bz2", "f.tar", "g.TGZ", "h.tar.zst", "i.txz"}) {
    EXPECT_TRUE(HasArchiveEnding(name)) << name;
  }
  for (const char* name : {".zip", "a.zip.txt", "a.tarx", "a.gzip"}) {
    EXPECT_FALSE(HasArchiveEnding(name)) << name;
  }
}

TEST(ImageFormsTest, AFormOfSeveralEndingsGivesTheLongestANameHas) {
  // ".gz" stands before ".tar.gz" on purpose: "box.TAR.GZ" ends in both, so taking the first that
  // fits would give ".gz". The answer comes back in the table's lower case, not as the name spells
  // it.
  const ImageForm packed{"packed", ".gz .tar.gz .tgz", ImageKind::Archive, nullptr, nullptr, nullptr};
  EXPECT_EQ(EndingOf(packed, "box.TAR.GZ"), ".tar.gz");
  EXPECT_EQ(EndingOf(packed, "box.gz"), ".gz");
  EXPECT_EQ(EndingOf(packed, "box.Tgz"), ".tgz");
  EXPECT_EQ(EndingOf(packed, ".tgz"), "");  // an ending alone names nothing
  EXPECT_EQ(EndingOf(packed, "box.tar"), "");
}

TEST(ImageFormsTest, EveryFormHasANameEndingsAndAWayToBeKnown) {
  int raw = 0;
  for (const ImageForm& form : ImageForms()) {
    SCOPED_TRACE(std::string(form.name));
    EXPECT_FALSE(form.name.empty());
    // The whole string must match: lower-case endings with exactly one blank between them, each
    // optionally led by digits as in "00.0.raw". An upper-case ending in the table would never
    // equal one from EndingsNamedIn, which lowers what it finds.
    EXPECT_TRUE(std::regex_match(std::string(form.endings),
                                 std::regex(R"(((\d\d\.\d)?(\.[a-z0-9]+)+)( (\d\d\.\d)?(\.[a-z0-9]+)+)*)")))
        << "endings: '" << form.endings << "'";
    // Compares addresses, so two rows of the same name fail: the lookup can give only one of them.
    EXPECT_EQ(ImageFormCalled(form.name), &form);
    if (form.kind == ImageKind::Raw) {
      ++raw;
      EXPECT_EQ(form.knownBy, nullptr);
    } else {
      EXPECT_NE(form.knownBy, nullptr) << "a form other than the raw one is known by its content";
    }
    EXPECT_EQ(form.readTracks != nullptr, form.kind == ImageKind::Format)
        << "a format and only a format has a reader";
    EXPECT_EQ(form.openTracks != nullptr, form.kind == ImageKind::Flux)
        << "a flux image and only a flux image has a track reader";
  }
  EXPECT_EQ(raw, 1);
}

// The endings a passage names, in its order, in lower case: ".img" or "`.IMD`" after a blank, a
// bracket, a quote or a backquote (so not "disk.img"), roff's requests (".RB") left out.
std::vector<std::string> EndingsNamedIn(const std::string& passage) {
  // Puts back the line break it matched, because the search below needs a blank before an ending:
  // "\n.B .img" becomes "\n.img". Left in, ".RB" would be taken for an ending.
  const std::string text = std::regex_replace(passage, std::regex(R"((^|\n)\.[A-Z]{1,2} )"), "$1");
  std::vector<std::string> endings;
  // A stream set's first file: "00.0.raw".
  const std::regex ending(R"([\s("`]((\d\d\.\d)?(\.[A-Za-z0-9]+)+))");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), ending); it != std::sregex_iterator(); ++it) {
    // Group 1 is the ending without the character before it. The inner group keeps only its last
    // repeat, so ".tar.gz" would come out as ".gz".
    std::string found = (*it)[1];
    std::transform(found.begin(), found.end(), found.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    endings.push_back(found);
  }
  return endings;
}

// The table's endings one by one in table order, of the forms `pick` accepts, or of the whole
// table when it is null.
std::vector<std::string> TableEndings(bool (ImageForm::*pick)() const = nullptr) {
  std::vector<std::string> endings;
  // The iterator below points into this string, so it needs a name; a temporary would be gone
  // before the loop read it.
  const std::string all = EndingsOf(pick);
  const std::regex ending(R"(\S+)");
  for (auto it = std::sregex_iterator(all.begin(), all.end(), ending); it != std::sregex_iterator(); ++it)
    endings.push_back(it->str());
  return endings;
}

// Whether the images' forms are named in the passage in the table's order.
bool NamesTheImageFormsInOrder(const std::string& passage) {
  size_t at = 0;
  for (const ImageForm& form : ImageForms()) {
    if (!form.IsImage()) continue;
    // Each search starts where the last name was found, so a name that stands only before that
    // place is not seen and the passage fails.
    at = passage.find(form.name, at);
    if (at == std::string::npos) return false;
  }
  return true;
}

TEST(ImageFormsTest, EveryListOfTheFormsIsTheTable) {
  const std::string manual = SourceFile("docs/tagmora.1");
  const std::string readme = SourceFile("README.md");
  ASSERT_FALSE(manual.empty());
  ASSERT_FALSE(readme.empty());
  // Both vectors must outlive `lists`, whose rows hold references to them.
  const std::vector<std::string> all = TableEndings();
  const std::vector<std::string> archives = TableEndings(&ImageForm::HoldsImages);
  const struct {
    const char* where;
    std::string passage;
    const std::vector<std::string>& endings;
    bool namesTheForms;
  } lists[] = {
      {"tagmora(1), TAGMORA_DRIVE_A",
       Passage(manual, "An image file is known by its content", "of which the drive is the first image"), all,
       true},
      {"tagmora(1), TAGMORA_PRINTER's refusals",
       Passage(manual, "into any existing file the program would read as a disk", "Default:"), all, false},
      {"tagmora(1), batch's archives", Passage(manual, "An archive named", "that holds several images"),
       archives, false},
      {"tagmora(1), --images", Passage(manual, "\\-\\-images \" FOLDER\"", "any case)"), all, false},
      {"README, the forms",
       Passage(readme, "An image is known by its content, not by its name:", "A file of the"), all, true},
      {"README, TAGMORA_PRINTER's refusals", Passage(readme, "or an archive of them is (", ")"), all, false},
      {"README, --images", Passage(readme, "`--images FOLDER` adds every", "file of the folder"), all, false},
      {"README, batch's archives", Passage(readme, "An archive (named", "that holds"), archives, false},
  };
  for (const auto& list : lists) {
    SCOPED_TRACE(list.where);
    // Stops the whole test, so the lists after a missing passage go unchecked until it is found
    // again.
    ASSERT_FALSE(list.passage.empty()) << "the passage is not there";
    // Order and repeats count as well: an ending named twice in a passage, or added to the table
    // alone, fails here.
    EXPECT_EQ(EndingsNamedIn(list.passage), list.endings) << list.passage;
    if (list.namesTheForms) {
      EXPECT_TRUE(NamesTheImageFormsInOrder(list.passage)) << list.passage;
    }
  }
  // This passage and the two after it are checked for the names of the forms alone, not for
  // endings.
  EXPECT_TRUE(NamesTheImageFormsInOrder(Passage(readme, "| `TAGMORA_DRIVE_A` |", "|")))
      << "README's table of variables";
  EXPECT_TRUE(NamesTheImageFormsInOrder(Passage(manual, "what it was last read from and where", "run_id")))
      << "tagmora(1), the collection's disks.form";
  EXPECT_TRUE(
      NamesTheImageFormsInOrder(Passage(readme, "A disk is known by its sectors", "wherever it lies")))
      << "README, the collection's disks";
}

}  // namespace
}  // namespace tagmora
