/*
 * Checks how host file names turn into 8.3 DOS names, with numbered "~" aliases for names that do
 * not fit. A helper plays a directory: it gives the name table the names holding a tilde and then
 * asks for one DOS name per host name, in order. The order matters because aliases are numbered as
 * they are handed out. Further tests cover the check for valid short names and the padded
 * 11-character form.
 */
#include "platform/dos/dos_name.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tagmora {
namespace {

// The DOS names a directory holding `hostNames` (in this order) reports.
std::vector<Text> NamesOf(const std::vector<std::string>& hostNames) {
  // The table gets its tilde names through this callback, which goes over the whole directory at
  // once. That is how an alias can avoid a real short name that comes later in the listing.
  // Returning 0 reports success.
  ShortNameTable table([&](std::shared_ptr<const NameSet>& tildeNames) {
    auto names = std::make_shared<NameSet>();
    for (const auto& name : hostNames) AddTildeName(name, *names);
    tildeNames = std::move(names);
    return 0;
  });
  std::vector<Text> names;
  for (const auto& name : hostNames) {
    Text dosName;
    EXPECT_EQ(table.Next(name, dosName), 0) << name;
    names.push_back(dosName);
  }
  return names;
}

// True when `name` is a DOS name a search may report: a base of 1 to 8 legal characters and
// an optional extension of 1 to 3.
bool IsPrintableDosName(const Text& name) {
  const size_t dot = name.find('.');
  const size_t baseLength = dot == Text::npos ? name.size() : dot;
  if (baseLength == 0 || baseLength > 8) return false;
  if (dot != Text::npos && (name.size() - dot - 1 == 0 || name.size() - dot - 1 > 3)) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    // Code page 437 letters lie above 7Fh and would be negative in a signed char, so the byte is
    // made unsigned before it is tested.
    const auto c = static_cast<uint8_t>(name[i]);
    if (i == dot) continue;
    if (!IsDosNameChar(c) || (c >= 'a' && c <= 'z')) return false;
  }
  return true;
}

// The host name is in UTF-8, the expected DOS name in code page 437.
struct NameCase {
  std::string host;
  Text dos;
};

TEST(DosName, EachHostNameAloneInItsDirectory) {
  // Blanks and extra dots are dropped, other illegal characters become "_", and the last dot
  // starts the extension: "archive.tar.gz" gives ARCHIVETAR and GZ, then ARCHIV~1.GZ. Some
  // literals are split because a hex escape would otherwise swallow a following "b" as another
  // digit.
  const std::vector<NameCase> cases = {
      {"readme.txt", "README.TXT"},
      {"README.TXT", "README.TXT"},
      {"a", "A"},
      {"Makefile", "MAKEFILE"},
      {"x.c", "X.C"},
      {"~$tmp!.{a}", "~$TMP!.{A}"},
      {"longfilename.txt", "LONGFI~1.TXT"},
      {"my file.txt", "MYFILE~1.TXT"},
      {"archive.tar.gz", "ARCHIV~1.GZ"},
      {"index.html", "INDEX~1.HTM"},
      {"a+b.txt", "A_B~1.TXT"},
      {"[x];y,z=.c", "_X__Y_~1.C"},
      {"a.b c", "A~1.BC"},
      {".hidden", "HIDDEN~1"},
      {"..dots", "DOTS~1"},
      {"name.", "NAME~1"},
      {"...", "~1"},
      {"q\"*?<>|:.x", "Q_____~1.X"},
      // UTF-8 with a code page 437 form: kept, folded to upper case the DOS way.
      {"caf\xC3\xA9.txt", "CAFE.TXT"},
      {"\xC3\xBC"
       "ber.txt",
       "\x9A"
       "BER.TXT"},
      // Nothing in code page 437, broken UTF-8, control characters, a glyph of a control byte.
      {"\xE6\x97\xA5\xE6\x9C\xAC.txt", "__~1.TXT"},
      {"\xFF\xFE.txt", "__~1.TXT"},
      {"\xC0\xAF.txt", "__~1.TXT"},  // overlong "/"
      {"a\x01"
       "b\x1B.txt",
       "A_B_~1.TXT"},
      {"\xE2\x96\xBA.txt", "_~1.TXT"},
      {"a\xC2\xA0"
       "b",
       "A_B~1"},
      {std::string(251, 'x') + ".txt", "XXXXXX~1.TXT"},
      {std::string(255, '\x80'), "______~1"},
  };
  for (const auto& c : cases) {
    const Text got = NamesOf({c.host})[0];
    EXPECT_EQ(got, c.dos) << "host name: " << c.host;
    EXPECT_TRUE(IsPrintableDosName(got)) << "host name: " << c.host;
  }
}

struct DirectoryCase {
  std::string what;
  std::vector<std::string> hosts;
  std::vector<Text> dos;
};

// An alias must be unique as a whole name, so LONGNA~1 may occur with two extensions. When names
// differ only in case, the first one listed keeps the plain form and the others are numbered.
TEST(DosName, AliasesAreUniqueWithinTheDirectory) {
  const std::vector<DirectoryCase> cases = {
      {"numbered in order",
       {"longname1.txt", "longname2.txt", "longname3.txt"},
       {"LONGNA~1.TXT", "LONGNA~2.TXT", "LONGNA~3.TXT"}},
      {"a later short name keeps its name",
       {"long name.txt", "LONGNA~1.TXT"},
       {"LONGNA~2.TXT", "LONGNA~1.TXT"}},
      {"same base, other extension", {"long name.txt", "long name.doc"}, {"LONGNA~1.TXT", "LONGNA~1.DOC"}},
      {"names differing only in case",
       {"readme.txt", "README.TXT", "ReadMe.Txt"},
       {"README.TXT", "README~1.TXT", "README~2.TXT"}},
      {"a short base", {"a b", "a  b", "ab"}, {"AB~1", "AB~2", "AB"}},
  };
  for (const auto& c : cases) EXPECT_EQ(NamesOf(c.hosts), c.dos) << c.what;
}

// Base and number share eight characters. "~9" leaves six for DOCUME, but "~10" takes three and
// leaves DOCUM.
TEST(DosName, TheNumberEatsIntoTheBaseFromTen) {
  std::vector<std::string> hosts;
  for (int i = 1; i <= 11; ++i) hosts.push_back("document " + std::to_string(i) + ".txt");
  const std::vector<Text> names = NamesOf(hosts);
  EXPECT_EQ(names[0], "DOCUME~1.TXT");
  EXPECT_EQ(names[8], "DOCUME~9.TXT");
  EXPECT_EQ(names[9], "DOCUM~10.TXT");
  EXPECT_EQ(names[10], "DOCUM~11.TXT");
}

TEST(DosName, ManyCollidingNamesStayUniqueAndPrintable) {
  // Bases that agree in five characters meet once their numbers reach two digits.
  std::vector<std::string> hosts;
  // The short names occupy ABCDE~10 to ABCDE~99 and ABCDEF~0 to ABCDEF~9. Both long series
  // therefore have to move on to three digits, where they share the stem ABCD and must still not
  // collide.
  for (int i = 0; i < 300; ++i) {
    hosts.push_back("abcdef long " + std::to_string(i) + ".txt");
    hosts.push_back("abcdeg long " + std::to_string(i) + ".txt");
    // Valid short names that look like the aliases, in either case.
    if (i < 90) hosts.push_back("ABCDE~" + std::to_string(i + 10) + ".TXT");
    if (i < 10) hosts.push_back("Abcdef~" + std::to_string(i) + ".txt");
  }
  const std::vector<Text> names = NamesOf(hosts);
  std::set<Text> seen;
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_TRUE(IsPrintableDosName(names[i])) << hosts[i] << " -> " << names[i];
    EXPECT_TRUE(seen.insert(names[i]).second) << "repeated: " << names[i] << " for " << hosts[i];
  }
}

// A valid name comes back in upper case, any other as an empty text. The input is in code page 437
// here, so byte 82h is an accented "e" and folds to E.
TEST(DosName, ValidShortNames) {
  const std::vector<std::pair<Text, Text>> cases = {
      {"abcdefgh.ijk", "ABCDEFGH.IJK"},
      {"abcdefghi", ""},
      {"a.bcde", ""},
      {".a", ""},
      {"a.", ""},
      {"a..b", ""},
      {"a.b.c", ""},
      {"a b", ""},
      {"\x82t\x82", "ETE"},
      {"\xFF", ""},
      {".", ""},
      {"..", ""},
      {"", ""},
  };
  for (const auto& [name, valid] : cases) EXPECT_EQ(ValidShortName(name), valid) << name;
}

// The padded form has eight characters for the name and three for the extension, filled with
// blanks and without the dot. For "." and ".." the dots are the name itself, not a separator.
TEST(DosName, PaddedForm) {
  const auto padded = [](std::string_view name) {
    const PaddedName p = PadDosName(name);
    return std::string(p.data(), p.size());
  };
  EXPECT_EQ(padded("A.TXT"), "A       TXT");
  EXPECT_EQ(padded("ABCDEFGH.IJK"), "ABCDEFGHIJK");
  EXPECT_EQ(padded("NOEXT"), "NOEXT      ");
  EXPECT_EQ(padded("."), ".          ");
  EXPECT_EQ(padded(".."), "..         ");
}

}  // namespace
}  // namespace tagmora
