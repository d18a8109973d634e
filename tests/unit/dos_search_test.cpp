/*
 * Checks what FindFirst and FindNext report for drives backed by host folders: names, order,
 * attributes, times, sizes and error codes. One fixture puts drive A on a real temporary folder,
 * so links, permissions and vanishing folders come from the host itself. The other puts drive M on
 * a directory held in memory, where order, failures, timestamps and the clock are set by hand and
 * opens and reads are counted. A search reaches its drive through the platform object and leaves
 * its result code in the shared DosState as well as returning it. The counters show when names
 * were read again and when a kept set was used.
 */
#include "platform/dos/dos_search.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/dos_tilde_cache.h"
#include "platform/host/folder_drive.h"
#include "platform/host/host_drive.h"
#include "support/list_search.h"
#include "support/other_user.h"
#include "support/scripted_platform.h"
#include "support/temp_dir.h"

namespace tagmora {
namespace {

namespace fs = std::filesystem;
using testing::ListSearch;
using testing::ScriptedPlatform;
using testing::SearchListing;
using testing::TempDir;

// Combines 10h (directories), 20h (archive) and 01h (read-only). Hidden (02h) and system (04h) are
// left out, so a search with this default skips hidden entries.
constexpr uint8_t kFilesAndDirectories = 0x31;

std::string Upper(std::string text) {
  // The cast to unsigned char matters because toupper is undefined for negative values, which
  // plain char gives for bytes above 7Fh.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Builds the 32-bit DOS stamp, date in the high word and time in the low word. 1994-06-15 10:20:30
// gives 14<<9 | 6<<5 | 15 = 1CCFh and 10<<11 | 20<<5 | 15 = 528Fh, so 1CCF528Fh. Seconds are
// stored halved, so an odd second comes out as the even one before it. Years start at 1980.
uint32_t PackedLocal(int year, int month, int day, int hour, int minute, int second) {
  return static_cast<uint32_t>(((year - 1980) << 9 | month << 5 | day) << 16 |
                               (hour << 11 | minute << 5 | second / 2));
}

// Sets both access and modification time from local time. It returns void because ASSERT_EQ needs
// that, and a failure there leaves just this helper while the calling test runs on.
void SetModified(const std::string& path, int year, int month, int day, int hour, int minute, int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // -1 makes mktime work out whether daylight saving applies on that date; a fixed 0 would shift
  // summer times by an hour where it is observed.
  local.tm_isdst = -1;
  const time_t when = std::mktime(&local);
  const timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

class DosSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The drive is a folder inside the temporary directory and not the directory itself, so tests
    // can put files beside it that a search must not reach.
    root = temp.Folder("floppy");
    platform.SetDrive('A', root);
  }

  SearchListing List(std::string_view spec, uint8_t attributes = kFilesAndDirectories) {
    return ListSearch(search, spec, attributes);
  }

  std::vector<Text> Names(std::string_view spec, uint8_t attributes = kFilesAndDirectories) {
    return List(spec, attributes).Names();
  }

  // The names of a host folder below the drive root in the host's own order.
  std::vector<std::string> HostOrder(const std::string& relative = "") {
    std::vector<std::string> names;
    // The iterator leaves out "." and ".." and promises no particular order. Comparing against it
    // works because the folder does not change between this walk and the search.
    for (const auto& entry : fs::directory_iterator(fs::path(root) / relative)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  TempDir temp;  // the drive's folder "floppy" and things beside it
  std::string root;
  ScriptedPlatform platform;
  DosState dos;
  // Members are built in the order declared, so platform and dos must stay above search, which is
  // constructed from them.
  DirectorySearch search{platform, dos};
};

TEST_F(DosSearchTest, SixtyEntriesComeInTheHostsOrder) {
  for (int i = 0; i < 60; ++i) temp.File("floppy/file" + std::to_string(i) + ".txt");
  std::vector<Text> expected;
  // Names such as file59.txt already fit 8.3, so upper case is the sole change expected and no
  // alias comes into play.
  for (const auto& name : HostOrder()) expected.push_back(Upper(name));

  const SearchListing listing = List("A:\\*.*");
  EXPECT_EQ(listing.first, 0);
  // A finished listing ends with 18, the DOS code for no more files, and the same code is left in
  // dosError.
  EXPECT_EQ(listing.last, 18);
  EXPECT_EQ(dos.dosError, 18);
  EXPECT_EQ(listing.Names(), expected);
}

TEST_F(DosSearchTest, LongListingsKeepOrderAndAliases) {
  // All aliased from the same base, numbered in the host's order.
  for (int i = 0; i < 150; ++i) temp.File("floppy/Long File Name " + std::to_string(i) + ".txt");
  const size_t count = HostOrder().size();
  std::vector<Text> expected;
  for (size_t n = 1; n <= count; ++n) {
    const std::string tail = "~" + std::to_string(n);
    // The number eats into the base so that the stem stays within eight characters: 7 gives
    // LONGFI~7.TXT, 42 gives LONGF~42.TXT and 150 gives LONG~150.TXT.
    expected.push_back(std::string("LONGFI").substr(0, 8 - tail.size()) + tail + ".TXT");
  }
  EXPECT_EQ(Names("A:\\*.*"), expected);
}

TEST_F(DosSearchTest, SubdirectoryListsDotEntriesFirst) {
  const std::string sub = temp.Folder("floppy/SUB");
  temp.File("floppy/SUB/ONE.TXT", "12345");
  // This has to follow the creation of ONE.TXT, because adding a file sets the folder's
  // modification time to the present.
  SetModified(sub, 1994, 6, 15, 10, 20, 30);

  const SearchListing listing = List("A:\\SUB\\*.*");
  ASSERT_EQ(listing.records.size(), 3u);
  EXPECT_EQ(listing.records[0].name, ".");
  EXPECT_EQ(listing.records[1].name, "..");
  EXPECT_EQ(listing.records[2].name, "ONE.TXT");
  // Both dot entries carry the time of SUB itself; ".." does not take the time of the parent.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(listing.records[i].attribute, 0x10);
    EXPECT_EQ(listing.records[i].time, PackedLocal(1994, 6, 15, 10, 20, 30));
    EXPECT_EQ(listing.records[i].size, 0);
  }
  EXPECT_EQ(listing.records[2].attribute, 0x20);
  EXPECT_EQ(listing.records[2].size, 5);
  EXPECT_EQ(listing.last, 18);
}

TEST_F(DosSearchTest, MasksSelectEntriesAndDotEntries) {
  temp.Folder("floppy/GAMES/SAVES");
  for (const char* name : {"BLOP.COM", "CHESS.EXE", "README", "GO.COM"})
    temp.File(std::string("floppy/GAMES/") + name);
  // The host's order is unspecified, so results are sorted before they are compared with a fixed
  // list.
  const auto sorted = [](std::vector<Text> names) {
    std::sort(names.begin(), names.end());
    return names;
  };
  EXPECT_EQ(sorted(Names("A:\\GAMES\\*.COM")), (std::vector<Text>{"BLOP.COM", "GO.COM"}));
  // A mask without a dot matches names that have no extension, which takes in the dot entries but
  // leaves out BLOP.COM.
  EXPECT_EQ(sorted(Names("A:\\GAMES\\*")), (std::vector<Text>{".", "..", "README", "SAVES"}));
  // Four question marks match stems of up to four characters, so GO and BLOP pass while CHESS,
  // README and SAVES are too long.
  EXPECT_EQ(sorted(Names("a:\\games\\????.*")), (std::vector<Text>{".", "..", "BLOP.COM", "GO.COM"}));
  const SearchListing none = List("A:\\GAMES\\*.BAT");
  EXPECT_EQ(none.first, 18);
  EXPECT_TRUE(none.records.empty());
}

TEST_F(DosSearchTest, RootHasNoDotEntries) {
  // An empty root has nothing at all to report, so the first call already gives 18; an empty
  // subdirectory would still have its dot entries.
  EXPECT_EQ(List("A:\\*.*").first, 18);
  EXPECT_EQ(dos.dosError, 18);
  temp.File("floppy/A.TXT");
  EXPECT_EQ(Names("A:\\*.*"), (std::vector<Text>{"A.TXT"}));
  EXPECT_EQ(Names("A:*.*"), (std::vector<Text>{"A.TXT"}));
  EXPECT_EQ(dos.dosError, 18);
}

TEST_F(DosSearchTest, SuccessClearsTheDosError) {
  temp.File("floppy/A.TXT");
  // An error from before is planted here so that the zero checked below can come only from the
  // search.
  dos.dosError = 3;
  SearchRecord record;
  EXPECT_EQ(search.FindFirst("A:\\*.*", kFilesAndDirectories, record), 0);
  EXPECT_EQ(dos.dosError, 0);
}

TEST_F(DosSearchTest, ErrorsOfThePath) {
  temp.File("floppy/FILE.TXT");
  temp.Folder("floppy/SUB/DEEP");
  platform.SetDrive('B', temp.path() + "/no-such-folder");
  // The codes separate three kinds of failure: 3 when a directory on the path is missing,
  // malformed, a file or above the root, 152 when the drive's own folder is missing, and 15 when
  // the drive letter is absent, invalid or has no drive.
  const std::vector<std::pair<std::string, int>> cases = {
      {"A:\\NOPE\\*.*", 3},
      {"A:\\FILE.TXT\\*.*", 3},
      {"A:\\SUB\\NOPE\\*.*", 3},
      {"A:\\S*\\*.*", 3},
      {"A:\\S?B\\*.*", 3},
      {"A:\\\\SUB\\*.*", 3},
      {"A:\\SUB\\\\*.*", 3},
      {"A:\\S+B\\*.*", 3},
      {"A:\\..\\*.*", 3},
      {"A:\\SUB\\..\\..\\*.*", 3},
      {"B:\\*.*", 152},
      {"B:\\SUB\\*.*", 152},
      {"C:\\*.*", 15},
      {"\\*.*", 15},
      {"*.*", 15},
      {"1:\\*.*", 15},
  };
  for (const auto& [spec, code] : cases) {
    SearchRecord record;
    record.name = "untouched";
    EXPECT_EQ(search.FindFirst(spec, kFilesAndDirectories, record), code) << spec;
    EXPECT_EQ(dos.dosError, code) << spec;
    // A failed FindFirst leaves nothing to continue, so FindNext ends at once with 18 and does not
    // repeat the path error.
    EXPECT_EQ(search.FindNext(record), 18) << spec;
  }
}

TEST_F(DosSearchTest, DirectoryNamesMatchWithoutRegardToCase) {
  temp.File("floppy/Games/Blop.com");
  temp.File("floppy/My Games/CHESS.EXE");
  temp.File("floppy/Utilities Folder/x.txt");
  temp.File("floppy/Programs/TOOL.EXE");
  EXPECT_EQ(Names("A:\\GAMES\\*.COM"), (std::vector<Text>{"BLOP.COM"}));
  EXPECT_EQ(Names("a:\\games\\*.com"), (std::vector<Text>{"BLOP.COM"}));
  EXPECT_EQ(Names("A:/Games/*.COM"), (std::vector<Text>{"BLOP.COM"}));
  // The space cannot stand in a short name, so "My Games" needs a numbered alias although MYGAMES
  // would fit in eight characters.
  EXPECT_EQ(Names("A:\\MYGAME~1\\*.EXE"), (std::vector<Text>{"CHESS.EXE"}));
  EXPECT_EQ(Names("A:\\mygame~1\\*.EXE"), (std::vector<Text>{"CHESS.EXE"}));
  EXPECT_EQ(Names("A:\\UTILIT~1\\*.TXT"), (std::vector<Text>{"X.TXT"}));
  // DOS cuts a name that is too long to 8.3; so does the search.
  EXPECT_EQ(Names("A:\\PROGRAMSANDMORE\\*.EXE"), (std::vector<Text>{"TOOL.EXE"}));
  SearchRecord record;
  // The long host name is no way in: with its space the component is refused, and the folder is
  // reachable by its alias.
  EXPECT_EQ(search.FindFirst("A:\\My Games\\*.*", kFilesAndDirectories, record), 3);
}

TEST_F(DosSearchTest, DotsInThePathNeverLeaveTheDrive) {
  temp.File("secret.txt");
  temp.File("floppy/SUB/INNER.TXT");
  temp.File("floppy/TOP.TXT");
  EXPECT_EQ(Names("A:\\SUB\\..\\*.TXT"), (std::vector<Text>{"TOP.TXT"}));
  EXPECT_EQ(Names("A:\\.\\SUB\\.\\*.TXT"), (std::vector<Text>{"INNER.TXT"}));
  // ".." removes the component before it without that component having to exist, so NOPE does not
  // make the path fail.
  EXPECT_EQ(Names("A:\\NOPE\\..\\SUB\\*.TXT"), (std::vector<Text>{"INNER.TXT"}));
  // Climbing above the root is an error and is not held at the root. Even A:\..\FLOPPY, which
  // would lead back into the drive's own folder on the host, gives 3.
  for (const char* spec : {"A:\\..\\*.*", "A:\\SUB\\..\\..\\*.*", "A:\\..\\FLOPPY\\*.*", "A:..\\*.*"}) {
    const SearchListing listing = List(spec);
    EXPECT_EQ(listing.first, 3) << spec;
    EXPECT_TRUE(listing.records.empty()) << spec;
  }
}

// A link is followed while it leads somewhere inside the drive's folder; one that leads out of
// it is not listed and cannot be entered, however it gets out.
TEST_F(DosSearchTest, LinksLeadingOutOfTheDriveAreNotThere) {
  temp.File("outside/SECRET.TXT");
  temp.File("floppy/SUB/INNER.TXT");
  temp.File("floppy/TOP.TXT");
  // "there" covers two things at once: whether the name shows up in the root listing and, for
  // directories, whether it can be entered.
  struct Case {
    const char* name;
    std::string target;
    bool there;
  };
  const Case cases[] = {
      {"INDIR", root + "/SUB", true},  {"RELDIR", "SUB", true},
      {"INFILE.TXT", "TOP.TXT", true}, {"SELF", ".", true},
      {"CHAIN", "INDIR", true},        {"OUT", temp.path() + "/outside", false},
      {"RELOUT", "../outside", false}, {"DOTDOT", "SUB/../..", false},
      {"HOSTROOT", "/", false},        {"OUTFILE.TXT", "../outside/SECRET.TXT", false},
      {"VIAOUT", "RELOUT", false},
  };
  // Relative targets count from the folder that holds the link. DOTDOT goes SUB, back to the drive
  // root, then one level above it, and so ends outside. VIAOUT points at a name inside the drive,
  // but that name is itself a link leading out.
  for (const Case& c : cases) fs::create_symlink(c.target, root + "/" + c.name);
  // From SUB two steps up reach the temporary directory, so this checks a link that escapes from
  // below the root as well.
  fs::create_symlink("../../outside", root + "/SUB/UP");

  const std::vector<Text> names = Names("A:\\*.*");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::find(names.begin(), names.end(), Text(c.name)) != names.end(), c.there);
    // The names ending in .TXT stand for files, so trying to enter them as directories would say
    // nothing about links.
    if (!std::string_view(c.name).ends_with(".TXT")) {
      const SearchListing inside = List("A:\\" + std::string(c.name) + "\\*.*");
      EXPECT_EQ(inside.first, c.there ? 0 : 3);
      if (!c.there) {
        EXPECT_TRUE(inside.records.empty());
      }
    }
  }
  EXPECT_EQ(Names("A:\\SUB\\*.*"), (std::vector<Text>{".", "..", "INNER.TXT"}));
  EXPECT_EQ(List("A:\\SUB\\UP\\*.*").first, 3);
  EXPECT_EQ(Names("A:\\CHAIN\\*.TXT"), (std::vector<Text>{"INNER.TXT"}));
}

TEST_F(DosSearchTest, AttributesAndSizes) {
  temp.File("floppy/PLAIN.TXT", std::string(1234, 'x'));
  const std::string locked = temp.File("floppy/LOCKED.TXT", "abc");
  // Mode 0444 has no write permission, which is what turns the expected attribute from 20h into
  // 21h.
  ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
  temp.Folder("floppy/DIR");
  const std::string big = temp.File("floppy/BIG.BIN");
  fs::resize_file(big, 3'000'000'000ull);  // sparse

  std::map<Text, SearchRecord> found;
  for (const auto& record : List("A:\\*.*").records) found[record.name] = record;
  // The count is checked before the lookups below, because operator[] on the map adds an empty
  // record for a name that is missing.
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found["PLAIN.TXT"].attribute, 0x20);
  EXPECT_EQ(found["PLAIN.TXT"].size, 1234);
  EXPECT_EQ(found["LOCKED.TXT"].attribute, 0x21);
  EXPECT_EQ(found["DIR"].attribute, 0x10);
  EXPECT_EQ(found["DIR"].size, 0);
  // The size field is a signed 32-bit number, so 3,000,000,000 is reported as the largest value it
  // holds, 2,147,483,647.
  EXPECT_EQ(found["BIG.BIN"].size, 0x7FFFFFFF);

  // Without 10h in the search attributes DOS finds no directories, nor their dot entries.
  temp.File("floppy/DIR/IN.TXT");
  EXPECT_EQ(Names("A:\\DIR\\*.*", 0x21), (std::vector<Text>{"IN.TXT"}));
  // Archive and read-only bits do not filter: IN.TXT is found although nothing was asked for,
  // while the dot entries stay out for want of 10h.
  EXPECT_EQ(List("A:\\DIR\\*.*", 0x00).records.size(), 1u);
}

TEST_F(DosSearchTest, TimesArePackedLocalTime) {
  SetModified(temp.File("floppy/OLD.TXT"), 1975, 5, 5, 5, 5, 5);
  SetModified(temp.File("floppy/NEW.TXT"), 2001, 2, 3, 4, 5, 7);
  std::map<Text, uint32_t> times;
  for (const auto& record : List("A:\\*.*").records) times[record.name] = record.time;
  // Seven seconds come back as six, since the stamp counts in steps of two.
  EXPECT_EQ(times["NEW.TXT"], PackedLocal(2001, 2, 3, 4, 5, 6));
  // A time before 1980 cannot be expressed and becomes the earliest valid stamp, 00210000h, with
  // month and day both 1.
  EXPECT_EQ(times["OLD.TXT"], PackedLocal(1980, 1, 1, 0, 0, 0));
}

TEST_F(DosSearchTest, HiddenAndUnlistableEntriesAreAbsent) {
  temp.File("floppy/SHOWN.TXT");
  temp.File("floppy/.hidden");
  temp.File("floppy/.git/config");
  ASSERT_EQ(mkfifo((root + "/PIPE").c_str(), 0644), 0);
  fs::create_symlink(root + "/missing-target", root + "/BROKEN");
  fs::create_symlink(root + "/SHOWN.TXT", root + "/LINK.TXT");
  // A link is judged by its own name: LINKDIR has no leading dot and is shown, although the folder
  // it points at is hidden.
  fs::create_directory_symlink(root + "/.git", root + "/LINKDIR");
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = root + "/SOCK";
  // The comparison is strict so that one byte is left for the terminator. copy() writes none; the
  // zeroed address supplies it.
  ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

  std::vector<Text> names = Names("A:\\*.*");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<Text>{"LINK.TXT", "LINKDIR", "SHOWN.TXT"}));
  close(sock);

  // Asked for hidden entries, the search finds them, with 02h.
  std::map<Text, uint8_t> hidden;
  for (const auto& record : List("A:\\*.*", 0x33).records) hidden[record.name] = record.attribute;
  // The leading dot is dropped and the rest gets an alias. Hidden adds 02h to the usual 20h of a
  // file or 10h of a directory, hence 22h here and 12h for the folder.
  EXPECT_EQ(hidden["HIDDEN~1"], 0x22);
  EXPECT_EQ(hidden["GIT~1"], 0x12);
}

TEST_F(DosSearchTest, HostNamesComeOutAsDosNames) {
  temp.File("floppy/readme.txt");
  temp.File("floppy/A very long name.document");
  temp.File(std::string("floppy/bad\xFF\x01name.txt"));
  // 251 letters and the extension make 255 bytes, the longest file name common Linux file systems
  // take.
  temp.File("floppy/" + std::string(251, 'y') + ".txt");
  std::vector<Text> names = Names("A:\\*.*");
  std::sort(names.begin(), names.end());
  // Spaces are dropped, bytes that DOS names cannot hold become underscores, and the extension is
  // cut to three characters: "A very long name.document" turns into AVERYL~1.DOC.
  EXPECT_EQ(names, (std::vector<Text>{"AVERYL~1.DOC", "BAD__N~1.TXT", "README.TXT", "YYYYYY~1.TXT"}));
}

TEST_F(DosSearchTest, VanishedFoldersAreReported) {
  temp.Folder("floppy/SUB");
  // More names than the host hands over in one read, so that the folder goes mid-read.
  for (int i = 0; i < 1500; ++i) temp.File("floppy/SUB/File number " + std::to_string(i));
  SearchRecord record;
  ASSERT_EQ(search.FindFirst("A:\\SUB\\*.*", kFilesAndDirectories, record), 0);
  fs::remove_all(root + "/SUB");
  int code = 0;
  // The bound is above the 1500 files and two dot entries, so the loop ends by a code and not by
  // its limit. How much was already buffered decides whether that code is 18 or 3.
  for (int i = 0; i < 2000 && code == 0; ++i) code = search.FindNext(record);
  EXPECT_TRUE(code == 18 || code == 3) << code;
  EXPECT_EQ(search.FindNext(record), 18);
  EXPECT_EQ(search.FindFirst("A:\\SUB\\*.*", kFilesAndDirectories, record), 3);

  fs::remove_all(root);
  // With the drive's own folder gone the code is 152 for any path on it, where a missing
  // subdirectory alone gave 3.
  EXPECT_EQ(search.FindFirst("A:\\*.*", kFilesAndDirectories, record), 152);
  EXPECT_EQ(search.FindFirst("A:\\SUB\\*.*", kFilesAndDirectories, record), 152);
}

TEST_F(DosSearchTest, FindNextBeforeAnySearchEndsAtOnce) {
  SearchRecord record;
  EXPECT_EQ(search.FindNext(record), 18);
  EXPECT_EQ(dos.dosError, 18);
}

TEST_F(DosSearchTest, EachFindFirstStartsAFreshListing) {
  temp.File("floppy/A.TXT");
  temp.File("floppy/B.TXT");
  SearchRecord first;
  ASSERT_EQ(search.FindFirst("A:\\*.*", kFilesAndDirectories, first), 0);
  SearchRecord again;
  ASSERT_EQ(search.FindFirst("A:\\*.*", kFilesAndDirectories, again), 0);
  // The second FindFirst starts over and the first listing is dropped, so one FindNext gives the
  // other file and the next one ends.
  EXPECT_EQ(again.name, first.name);
  SearchRecord second;
  ASSERT_EQ(search.FindNext(second), 0);
  EXPECT_NE(second.name, first.name);
  EXPECT_EQ(search.FindNext(second), 18);
}

// A drive held in memory: its directories list their names in exactly the order given, it
// counts what is read from it, and it can fail the way a host may fail.
class MemoryDrive : public Drive {
 public:
  struct Entry {
    std::string name;
    bool isDirectory = false;
  };

  // An injected error wins over the lookup, so it also hits paths that do not exist. Failed opens
  // are not counted. The reader keeps a reference to the directory's vector, so the directory must
  // stay in the map while it is read.
  int OpenDirectory(const std::string& hostPath, std::unique_ptr<NameReader>& reader) override {
    if (openError != 0) return openError;
    const auto it = directories.find(hostPath);
    if (it == directories.end()) return 3;
    ++opens;
    reader = std::make_unique<Reader>(*this, hostPath, it->second);
    return 0;
  }

  bool Stat(const std::string& hostPath, std::string_view name, HostEntry& entry) override {
    for (const Entry& e : directories[hostPath]) {
      // The comparison is exact, which keeps "games" and "GAMES" apart as two different host
      // entries.
      if (e.name == name) {
        entry = {e.isDirectory, false, 0, 0};
        return true;
      }
    }
    return false;
  }

  std::map<std::string, std::vector<Entry>> directories;  // by host path, "" for the root
  int openError = 0;
  int readErrorAfter = -1;  // names a reader gives before its read fails; -1 never
  int opens = 0;
  int namesRead = 0;
  // A directory with a stamp here can show it is unchanged; `clock` is when a stamp is read.
  std::map<std::string, DirectoryStamp> stamps;
  HostTime clock;

 private:
  class Reader : public NameReader {
   public:
    Reader(MemoryDrive& drive, std::string hostPath, const std::vector<Entry>& entries)
        : drive_(drive), hostPath_(std::move(hostPath)), entries_(entries) {}
    int Next(std::string_view& name) override {
      // Tested before the end of the list, so the error wins when both fall on the same position.
      // The position does not move, so repeated calls keep failing.
      if (drive_.readErrorAfter >= 0 && at_ == static_cast<size_t>(drive_.readErrorAfter)) return 162;
      if (at_ == entries_.size()) return 18;
      ++drive_.namesRead;
      // The view points into the drive's own string and is good only as long as that entry is not
      // changed or removed.
      name = entries_[at_++].name;
      return 0;
    }
    bool Stamp(DirectoryStamp& stamp) override {
      const auto it = drive_.stamps.find(hostPath_);
      if (it == drive_.stamps.end()) return false;
      stamp = it->second;
      // The read time comes from the clock at this moment, so whatever readAt a stored stamp holds
      // is ignored.
      stamp.readAt = drive_.clock;
      return true;
    }

   private:
    MemoryDrive& drive_;
    std::string hostPath_;
    const std::vector<Entry>& entries_;
    size_t at_ = 0;
  };
};

class MemoryPlatform : public ScriptedPlatform {
 public:
  DiskDrive* DriveFor(char letter) override {
    return letter == 'M' ? folder.get() : ScriptedPlatform::DriveFor(letter);
  }
  // A drive keeps what its searches learned; a new one on the same directories knows nothing yet.
  std::unique_ptr<FolderDrive> NewFolder() { return std::make_unique<FolderDrive>(drive); }
  MemoryDrive drive;
  // Must be declared after drive, because NewFolder wraps it while the platform is being built.
  std::unique_ptr<FolderDrive> folder = NewFolder();
};

class MemoryDriveTest : public ::testing::Test {
 protected:
  std::vector<Text> Names(std::string_view spec, uint8_t attributes = kFilesAndDirectories) {
    return NamesFrom(search, spec, attributes);
  }

  // Stops at the first code other than 0, so an error looks just like a short or empty listing;
  // tests that care about the code call the search directly.
  static std::vector<Text> NamesFrom(DirectorySearch& from, std::string_view spec,
                                     uint8_t attributes = kFilesAndDirectories) {
    std::vector<Text> names;
    SearchRecord record;
    for (int code = from.FindFirst(spec, attributes, record); code == 0; code = from.FindNext(record)) {
      names.push_back(record.name);
    }
    return names;
  }

  // What a search that has never seen the drive reports.
  // The names a search finds on the drive seen afresh, with nothing kept from earlier searches.
  std::vector<Text> FreshNames(std::string_view spec) {
    // The current folder is set aside and put back afterwards, not rebuilt, so what earlier
    // searches taught it survives the fresh look.
    std::unique_ptr<FolderDrive> kept = std::exchange(platform.folder, platform.NewFolder());
    DirectorySearch fresh{platform, dos};
    std::vector<Text> names = NamesFrom(fresh, spec);
    platform.folder = std::move(kept);
    return names;
  }

  // How many times the drive opens a directory for a search of `spec`.
  int OpensFor(std::string_view spec) {
    drive.opens = 0;
    NamesFrom(search, spec);
    return drive.opens;
  }

  static HostTime After(HostTime when, int64_t nanoseconds) {
    // Carries whole seconds over: 1000.5 s plus 2,999,999,999 ns gives 1003 s and 499,999,999 ns.
    // The added time must not be negative.
    const int64_t total = when.nanoseconds + nanoseconds;
    return {when.seconds + total / 1'000'000'000, total % 1'000'000'000};
  }

  static constexpr int64_t kSecond = 1'000'000'000;
  // A directory last changed at 1000.5 s, names and status alike.
  const DirectoryStamp settledStamp{7, 42, {1000, 500'000'000}, {1000, 500'000'000}, {}};

  MemoryPlatform platform;
  MemoryDrive& drive = platform.drive;
  DosState dos;
  DirectorySearch search{platform, dos};
};

TEST_F(MemoryDriveTest, ListingErrorsPassThrough) {
  drive.directories[""] = {{"A.TXT"}, {"B.TXT"}, {"C.TXT"}};
  SearchRecord record;
  for (const int code : {5, 162}) {
    drive.openError = code;
    EXPECT_EQ(search.FindFirst("M:\\*.*", kFilesAndDirectories, record), code);
    // Finding SUB means opening the root first, so the injected error shows up here in place of 3.
    EXPECT_EQ(search.FindFirst("M:\\SUB\\*.*", kFilesAndDirectories, record), code);
    EXPECT_EQ(dos.dosError, code);
  }
  // A read that fails halfway ends the listing with the error.
  drive.openError = 0;
  drive.readErrorAfter = 2;
  EXPECT_EQ(search.FindFirst("M:\\*.*", kFilesAndDirectories, record), 0);
  EXPECT_EQ(search.FindNext(record), 0);
  EXPECT_EQ(search.FindNext(record), 162);
  EXPECT_EQ(dos.dosError, 162);
  // The reader itself would fail with 162 again; 18 shows that the search gave up its listing
  // after the error.
  EXPECT_EQ(search.FindNext(record), 18);
}

TEST_F(MemoryDriveTest, AliasesAvoidShortNamesFurtherOnAndCountMaskedOutNames) {
  drive.directories[""] = {{"long name.txt"}, {"x.txt"}, {"LONGNA~1.TXT"}, {"long name two.txt"}};
  // The first entry would be LONGNA~1.TXT, but a real file further on has that name, so it gets 2
  // and the last long name gets 3.
  EXPECT_EQ(Names("M:\\*.*"), (std::vector<Text>{"LONGNA~2.TXT", "X.TXT", "LONGNA~1.TXT", "LONGNA~3.TXT"}));
  // Names the mask leaves out still take their numbers, so the aliases stay the same.
  EXPECT_EQ(Names("M:\\LONGNA~3.*"), (std::vector<Text>{"LONGNA~3.TXT"}));
  EXPECT_EQ(Names("M:\\L*.*"), (std::vector<Text>{"LONGNA~2.TXT", "LONGNA~1.TXT", "LONGNA~3.TXT"}));
}

TEST_F(MemoryDriveTest, DirectoriesResolveByTheirAliases) {
  // Order and case decide here: "mygame~1" is already a valid short name, which pushes "My Games"
  // to MYGAME~2. "games" comes first and takes GAMES, so the second one becomes GAMES~1.
  drive.directories[""] = {{"My Games", true}, {"mygame~1", true}, {"games", true}, {"GAMES", true}};
  drive.directories["My Games"] = {{"CHESS.EXE"}};
  drive.directories["mygame~1"] = {{"GO.EXE"}};
  drive.directories["games"] = {{"BLOP.COM"}};
  drive.directories["GAMES"] = {{"BRIXEL.COM"}};
  const std::vector<std::pair<std::string, Text>> cases = {
      {"M:\\MYGAME~2\\*.EXE", "CHESS.EXE"}, {"M:\\mygame~2\\*.EXE", "CHESS.EXE"},
      {"M:\\MYGAME~1\\*.EXE", "GO.EXE"},    {"M:\\Games\\*.COM", "BLOP.COM"},
      {"M:\\GAMES~1\\*.COM", "BRIXEL.COM"},
  };
  for (const auto& [spec, name] : cases) EXPECT_EQ(Names(spec), (std::vector<Text>{name})) << spec;
  SearchRecord record;
  EXPECT_EQ(search.FindFirst("M:\\MYGAME~3\\*.*", kFilesAndDirectories, record), 3);
}

TEST_F(MemoryDriveTest, ShortNamesAreReadOnlyAsFarAsTheEntriesAskedFor) {
  struct Case {
    std::string what;
    std::string pattern;  // host names, "%" replaced by the entry's number
    int opens;            // directory reads one search of 45 entries makes
    int namesRead;
  };
  const std::vector<Case> cases = {
      {"valid short names", "F%.TXT", 1, 45},
      // The first alias needs every name holding "~": one whole read more.
      {"long names", "Long file name %.text", 2, 1000 + 45},
  };
  for (const Case& c : cases) {
    auto& root = drive.directories[""];
    root.clear();
    for (int i = 0; i < 1000; ++i) {
      std::string name = c.pattern;
      root.push_back({name.replace(name.find('%'), 1, std::to_string(i))});
    }
    drive.opens = drive.namesRead = 0;
    SearchRecord record;
    int code = search.FindFirst("M:\\*.*", kFilesAndDirectories, record);
    // Counting starts at 1 because FindFirst already delivered an entry, which makes 45 in total
    // out of 1000.
    for (int found = 1; found < 45 && code == 0; ++found) code = search.FindNext(record);
    EXPECT_EQ(code, 0) << c.what;
    EXPECT_EQ(drive.opens, c.opens) << c.what;
    EXPECT_EQ(drive.namesRead, c.namesRead) << c.what;
  }
}

// A set of tilde names is kept only if it was read at least 3 s after the later of the two change
// times, and reused only while device, inode and both times are the same. In the third case the
// names are 3 s old but the status changed 1 s before the read, so nothing is kept.
TEST_F(MemoryDriveTest, AKeptTildeNameSetServesOnlyTheSameSettledState) {
  struct Case {
    std::string what;
    int64_t firstReadAfterChange;                  // nanoseconds after its names changed
    std::function<void(DirectoryStamp&)> before;   // the stamp of the first search
    std::function<void(DirectoryStamp&)> between;  // what changes before the second
    int secondOpens;                               // 1: the listing only; 2: its names read again
  };
  const auto same = [](DirectoryStamp&) {};
  const std::vector<Case> cases = {
      {"unchanged, first read 3 s after the change", 3 * kSecond, same, same, 1},
      {"unchanged, first read a little under 3 s after", 3 * kSecond - 1, same, same, 2},
      {"status changed 2 s after the names, first read 1 s after that", 3 * kSecond,
       [](DirectoryStamp& s) { s.statusChanged.seconds += 2; }, same, 2},
      {"names changed since, by a nanosecond", 3 * kSecond, same,
       [](DirectoryStamp& s) { s.modified.nanoseconds += 1; }, 2},
      {"status changed since", 3 * kSecond, same, [](DirectoryStamp& s) { s.statusChanged.seconds += 5; }, 2},
      {"another directory at the same path", 3 * kSecond, same, [](DirectoryStamp& s) { ++s.inode; }, 2},
      {"another device", 3 * kSecond, same, [](DirectoryStamp& s) { ++s.device; }, 2},
  };
  for (const Case& c : cases) {
    drive.directories[""] = {{"long name.txt"}, {"x.txt"}, {"DATA~1.TXT"}, {"long name two.txt"}};
    DirectoryStamp stamp = settledStamp;
    c.before(stamp);
    drive.stamps[""] = stamp;
    drive.clock = After(stamp.modified, c.firstReadAfterChange);
    // A new folder drive starts without kept names, so no case profits from the one before it.
    platform.folder = platform.NewFolder();
    DirectorySearch caseSearch{platform, dos};
    const std::vector<Text> firstNames = NamesFrom(caseSearch, "M:\\*.*");
    c.between(drive.stamps[""]);
    // A minute later any stamp would count as settled. That a set read too early is still read
    // again shows that the time of the first read decides.
    drive.clock = After(drive.clock, 60 * kSecond);
    drive.opens = 0;
    EXPECT_EQ(NamesFrom(caseSearch, "M:\\*.*"), firstNames) << c.what;
    EXPECT_EQ(drive.opens, c.secondOpens) << c.what;
  }
  // A drive that cannot stamp its directories reads them afresh every time.
  drive.stamps.clear();
  EXPECT_EQ(OpensFor("M:\\*.*"), 2);
  EXPECT_EQ(OpensFor("M:\\*.*"), 2);
}

TEST_F(MemoryDriveTest, AliasesAvoidTildeNamesAddedAfterAnEarlierSearch) {
  struct Case {
    std::string what;
    int64_t firstReadAfterChange;
    bool stampMoves;  // false: the name came within the same time step as the last change
  };
  const std::vector<Case> cases = {
      {"added after a kept read", 3 * kSecond, true},
      {"added within the time step of the last change, read 1 s after it", kSecond, false},
      {"added within the time step of the last change, read just under 3 s after it", 3 * kSecond - 1, false},
  };
  for (const Case& c : cases) {
    drive.directories[""] = {{"long name.txt"}, {"x.txt"}};
    drive.stamps[""] = settledStamp;
    drive.clock = After(settledStamp.modified, c.firstReadAfterChange);
    platform.folder = platform.NewFolder();
    DirectorySearch earlier{platform, dos};
    ASSERT_EQ(NamesFrom(earlier, "M:\\*.*"), (std::vector<Text>{"LONGNA~1.TXT", "X.TXT"})) << c.what;

    // The new file owns LONGNA~1.TXT by its real name, so the long name must move on to 2; a
    // search using its old set would report the same name twice.
    drive.directories[""].push_back({"LONGNA~1.TXT"});
    // Without this the stamp stays identical although the directory changed, so comparing stamps
    // cannot reveal it. The set has to have been left unkept at the first read.
    if (c.stampMoves) {
      drive.stamps[""].modified = drive.stamps[""].statusChanged = After(drive.clock, kSecond);
    }
    drive.clock = After(drive.clock, 2 * kSecond);
    const std::vector<Text> expected = {"LONGNA~2.TXT", "X.TXT", "LONGNA~1.TXT"};
    EXPECT_EQ(FreshNames("M:\\*.*"), expected) << c.what;
    EXPECT_EQ(NamesFrom(earlier, "M:\\*.*"), expected) << c.what;
  }
}

TEST_F(MemoryDriveTest, OnlyTheLastFewDirectoriesKeepTheirSets) {
  std::vector<std::string> specs;
  // Runs to kDirectories inclusive, one directory more than there is room for, so that the last
  // one pushes a set out.
  for (size_t i = 0; i <= TildeNameCache::kDirectories; ++i) {
    const std::string name = "D" + std::to_string(i);
    drive.directories[""].push_back({name, true});
    drive.directories[name] = {{"long name.txt"}};
    // All these directories share one stamp, device and inode included, so the counts below also
    // show that a set is not reused for a different path.
    drive.stamps[name] = settledStamp;
    specs.push_back("M:\\" + name + "\\*.*");
  }
  drive.clock = After(settledStamp.modified, 3 * kSecond);
  // The root (short names only, no alias needed) is opened once to find each directory.
  for (const std::string& spec : specs) EXPECT_EQ(OpensFor(spec), 3) << spec;
  // The first went to make room; the least recently used goes next.
  EXPECT_EQ(OpensFor(specs[1]), 2);
  // Reading directory 0 again needs room. Directory 1 was used just now, so the set of directory 2
  // goes, which the last two counts confirm.
  EXPECT_EQ(OpensFor(specs[0]), 3);
  EXPECT_EQ(OpensFor(specs[1]), 2);
  EXPECT_EQ(OpensFor(specs[2]), 3);
}

TEST_F(MemoryDriveTest, FindingADirectoryByItsAliasUsesTheKeptSet) {
  drive.directories[""] = {{"My Games", true}, {"mygame~1", true}};
  drive.directories["My Games"] = {{"CHESS.EXE"}};
  drive.directories["mygame~1"] = {{"GO.EXE"}};
  drive.stamps[""] = settledStamp;
  drive.clock = After(settledStamp.modified, 3 * kSecond);
  // The root, its names for the alias, then the directory found.
  EXPECT_EQ(OpensFor("M:\\MYGAME~2\\*.*"), 3);
  // One open fewer than before: the root is still listed and the directory opened, but the names
  // needed for the alias come from the kept set.
  EXPECT_EQ(OpensFor("M:\\MYGAME~2\\*.*"), 2);
  EXPECT_EQ(Names("M:\\MYGAME~2\\*.EXE"), (std::vector<Text>{"CHESS.EXE"}));
  EXPECT_EQ(Names("M:\\MYGAME~1\\*.EXE"), (std::vector<Text>{"GO.EXE"}));
}

TEST_F(DosSearchTest, HostStampsShowTheOpenDirectorysState) {
  temp.File("floppy/ONE.TXT");
  HostDrive drive(root);
  const auto stampNow = [&](DirectoryStamp& stamp) {
    std::unique_ptr<NameReader> reader;
    ASSERT_EQ(drive.OpenDirectory("", reader), 0);
    ASSERT_TRUE(reader->Stamp(stamp));
  };
  // Setting the modification time back also moves the status change time to the present, which
  // gives the two times clearly different values.
  SetModified(root, 1990, 3, 4, 5, 6, 8);
  DirectoryStamp before;
  stampNow(before);
  struct stat info {};
  ASSERT_EQ(stat(root.c_str(), &info), 0);
  EXPECT_EQ(before.device, static_cast<uint64_t>(info.st_dev));
  EXPECT_EQ(before.inode, static_cast<uint64_t>(info.st_ino));
  EXPECT_EQ(before.modified, (HostTime{info.st_mtim.tv_sec, info.st_mtim.tv_nsec}));
  EXPECT_EQ(before.statusChanged, (HostTime{info.st_ctim.tv_sec, info.st_ctim.tv_nsec}));
  EXPECT_LT(before.modified, before.statusChanged);  // the modification time was set back
  EXPECT_GE(before.readAt, before.statusChanged);

  DirectoryStamp again;
  stampNow(again);
  // The two stamps were taken at different moments, so equality of state cannot depend on readAt.
  EXPECT_TRUE(again.SameState(before));
  temp.File("floppy/TWO.TXT");
  stampNow(again);
  EXPECT_FALSE(again.SameState(before));
}

// (Run as a user without privileges: root reads every folder.)
TEST_F(DosSearchTest, UnreadableSubdirectoryIsAccessDenied) {
  const std::string sub = temp.Folder("floppy/SUB");
  // The other user has to get through the temporary directory first; otherwise the refusal might
  // come from there and not from SUB.
  ASSERT_EQ(chmod(temp.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(sub.c_str(), 0), 0);
  EXPECT_EQ(testing::AsUnprivilegedUser([&] {
              SearchRecord record;
              // The code is handed back as the callback's result, and 5 is the DOS code for access
              // denied, as distinct from 3 for a missing path.
              return search.FindFirst("A:\\SUB\\*.*", kFilesAndDirectories, record);
            }),
            5);
}

}  // namespace
}  // namespace tagmora
