// The collection: batch runs adding every file of every disk to an SQLite database, read back
// with the sqlite3 tool; one disk whatever its path or form; find answering masks and words; and
// files that are no collection, or one another run is writing, left as they are.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "batch/find_command.h"
#include "collection/name_match.h"
#include "support/batch_outcome.h"
#include "support/captured_stream.h"
#include "support/fat_tools.h"
#include "support/image_files.h"
#include "support/other_user.h"
#include "support/temp_dir.h"
#include "support/tiny_fat.h"

namespace tagmora {
namespace {

using testing::Quoted;
using testing::RunBatch;
using testing::Shell;
using testing::TempDir;

// The status is 0 when something was found (or help was asked for), 1 when nothing matched and 2
// when the command line or the collection was refused.
struct FindOutcome {
  int status = 0;
  std::string out, err;
};

// Runs find inside the test process. The second argument is the collection used when the command
// line has no --catalogue; its default is a path that does not exist, so a test that names no
// collection cannot read a real one.
FindOutcome Find(const std::vector<std::string>& arguments, const std::string& collection = "/nonexistent") {
  testing::CapturedStream out, err;
  const int status = RunFindCommand(arguments, collection, out.file(), err.file());
  return {status, out.Text(), err.Text()};
}

// What the sqlite3 tool prints for a query: one line a row, columns joined by "|".
std::string Sql(const std::string& database, const std::string& query) {
  // Both arguments pass through a shell, so they are quoted: queries hold spaces, quotes and "|"
  // that the shell would otherwise act on.
  return Shell("sqlite3 " + Quoted(database) + " " + Quoted(query));
}

// GoogleTest builds a new fixture for each test, so every test starts with its own temporary
// folder and no collection in it.
class CollectionTest : public ::testing::Test {
 protected:
  // A 360 KB diskette made by mtools: files three and four levels down, hidden and system ones,
  // a long name.
  std::string Disk(const std::string& name, const std::string& label) {
    // The image's file name also names the text file that fills the disk. Two disks in one test
    // need different names, or the second replaces the first and its contents are no longer its
    // own.
    const std::string image = temp.path() + "/" + name;
    const std::string i = " -i " + Quoted(image) + " ";
    Shell("mformat -C -f 360 -v " + label + i + "::");
    // Five directories, parents ahead of their children. With the seven files below they make the
    // 12 rows that tests count in the files table. DOS cannot store .CACHE as a short name, so
    // find shows it as CACHE~1.
    Shell("mmd" + i + "::/GAMES ::/GAMES/SAVES ::/GAMES/SAVES/OLD ::/GAMES/SAVES/OLD/ZZ ::/.CACHE");
    // All seven files on the disk are copies of this one, which lets the digest test expect a
    // single pair of digests. The text holds the image's name, so disks of different names differ
    // in content too.
    const std::string file = temp.File(name + ".txt", "contents of " + name + "\n");
    for (const char* path :
         {"::/GAMES/SAVES/OLD/SLOT1.SAV", "::/GAMES/SAVES/OLD/SLOT2.SAV", "::/GAMES/SAVES/OLD/ZZ/SLOT10.SAV",
          "::/GAMES/BRIXEL.EXE", "::/Brixel Classic.txt", "::/IO.SYS", "::/.CACHE/X.TMP"}) {
      Shell("mcopy" + i + Quoted(file) + " " + Quoted(path));
    }
    Shell("mattrib" + i + "+h +s ::/IO.SYS");
    Shell("mattrib" + i + "+h ::/.CACHE");
    return image;
  }

  // Gives the path and creates nothing: the file comes into being with the first batch run that
  // names it.
  std::string Db() const { return temp.path() + "/box.sqlite"; }

  TempDir temp;
};

// The expected rows come from mtools' own listing of the image, not from the program's reader, so
// a mistake in reading directories cannot hide on both sides of the comparison. The order of the
// rows counts as well.
TEST_F(CollectionTest, EveryFileAtEveryDepthIsTheToolsListing) {
  const std::string image = Disk("games.img", "GAMES");
  // --dry-run leaves out the printing, not the collecting: the disk is still added to the
  // database.
  const testing::BatchOutcome run = RunBatch({"--dry-run", "--catalogue", Db(), image});
  ASSERT_EQ(run.status, 0) << run.err;
  std::string expected;
  for (const testing::ToolTreeEntry& entry : testing::ToolTree(image)) {
    expected += entry.path + "|" + entry.name + "|" + entry.longName + "|" + std::to_string(entry.attribute) +
                "|" + std::to_string(entry.size) + "|" + entry.date + "|" + entry.time + "\n";
  }
  // mdir shows hours without a leading zero.
  const std::string listed =
      Sql(Db(),
          "SELECT path, name, ifnull(long_name, ''), attributes, size, date, "
          "ltrim(substr(time, 1, 2), '0') || substr(time, 3, 3) FROM files ORDER BY id");
  // Taking off the leading zeros turns 09:05 into 9:05 but 00:05 into :05, so an hour that has
  // vanished is put back as 0, the way mdir shows midnight.
  EXPECT_EQ(std::regex_replace(listed, std::regex("\\|\\|?:"), "|0:"), expected);
  EXPECT_EQ(Sql(Db(), "SELECT label, file_system, files, directories, form FROM disks"),
            "GAMES|FAT12|7|5|raw\n");
  // The collection keeps the path with symbolic links resolved, so the expected path is made
  // canonical too; otherwise the test would fail where the temporary folder lies behind a link.
  EXPECT_EQ(Sql(Db(), "SELECT path FROM paths"), std::filesystem::canonical(image).string() + "\n");
}

// A disk is known by what it holds: a byte-for-byte copy under another name and the same sectors
// in an ImageDisk file both lead back to the disk already collected.
TEST_F(CollectionTest, OneDiskWhateverItsPathOrForm) {
  const std::string image = Disk("games.img", "GAMES");
  const std::string copy = temp.path() + "/again.img";
  std::filesystem::copy_file(image, copy);
  const std::string imd = testing::Dsktrans(image, "imd", "ibm360", temp.path() + "/games.imd");
  ASSERT_EQ(RunBatch({"--dry-run", "--catalogue", Db(), image}).status, 0);
  const testing::BatchOutcome again = RunBatch({"--dry-run", "--catalogue", Db(), copy, imd});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(Sql(Db(), "SELECT count(*) FROM disks"), "1\n");
  // 7 files and 5 directories, once. Adding the rows again for each of the three readings would
  // give 36.
  EXPECT_EQ(Sql(Db(), "SELECT count(*) FROM files"), "12\n");
  // The disk's own row follows the latest reading, and games.imd was the last image of the second
  // run.
  EXPECT_EQ(Sql(Db(), "SELECT form, path LIKE '%games.imd' FROM disks"), "ImageDisk|1\n");
  // Sorted by path: again.img, games.imd, games.img. Every path keeps its own form, though all
  // three belong to one disk.
  EXPECT_EQ(Sql(Db(), "SELECT form FROM paths ORDER BY path"), "raw\nImageDisk\nraw\n");
  // Two runs, with 1 and 2 disks read: the sum counts readings, not distinct disks.
  EXPECT_EQ(Sql(Db(), "SELECT count(*), sum(disks) FROM runs"), "2|3\n");
}

TEST_F(CollectionTest, FindAnswersMasksAndWordsAtEveryDepth) {
  const std::string print = temp.path() + "/out.pcl";
  // BOXA is printed with its label at position 4 of the first page, while BOXB below is collected
  // in a dry run. The two disks hold the same files, so the answers can differ in where the label
  // is.
  ASSERT_EQ(RunBatch({"-o", print, "--catalogue", Db(), "--start", "4", Disk("a.img", "BOXA")}).status, 0);
  ASSERT_EQ(RunBatch({"--dry-run", "--catalogue", Db(), Disk("b.img", "BOXB")}).status, 0);
  struct Case {
    std::vector<std::string> patterns;
    // Compared as a list, so the order is tested too: by disk, then by path.
    std::vector<std::string> found;  // "LABEL PATH" a file
  };
  // Several masks widen the answer (*.EXE or *.SYS), several words narrow it (brixel and classic),
  // and a mask with a word needs both: *.SAV with slot1 leaves out SLOT2.SAV. Words match from
  // their start, so slot1 finds SLOT10 but RIXEL finds nothing. A "?" at the end of a name or
  // extension may stand for no character: SLOT1?.* finds SLOT1.SAV as well as SLOT10.SAV.
  const Case cases[] = {
      {{"SLOT?.SAV"},
       {"BOXA \\GAMES\\SAVES\\OLD\\SLOT1.SAV", "BOXA \\GAMES\\SAVES\\OLD\\SLOT2.SAV",
        "BOXB \\GAMES\\SAVES\\OLD\\SLOT1.SAV", "BOXB \\GAMES\\SAVES\\OLD\\SLOT2.SAV"}},
      {{"slot*.sav"},
       {"BOXA \\GAMES\\SAVES\\OLD\\SLOT1.SAV", "BOXA \\GAMES\\SAVES\\OLD\\SLOT2.SAV",
        "BOXA \\GAMES\\SAVES\\OLD\\ZZ\\SLOT10.SAV", "BOXB \\GAMES\\SAVES\\OLD\\SLOT1.SAV",
        "BOXB \\GAMES\\SAVES\\OLD\\SLOT2.SAV", "BOXB \\GAMES\\SAVES\\OLD\\ZZ\\SLOT10.SAV"}},
      {{"brixel"},
       {"BOXA \\BRIXEL~1.TXT", "BOXA \\GAMES\\BRIXEL.EXE", "BOXB \\BRIXEL~1.TXT",
        "BOXB \\GAMES\\BRIXEL.EXE"}},
      {{"brixel", "classic"}, {"BOXA \\BRIXEL~1.TXT", "BOXB \\BRIXEL~1.TXT"}},
      {{"*.EXE", "*.SYS"},
       {"BOXA \\GAMES\\BRIXEL.EXE", "BOXA \\IO.SYS", "BOXB \\GAMES\\BRIXEL.EXE", "BOXB \\IO.SYS"}},
      {{"*.TMP"}, {"BOXA \\CACHE~1\\X.TMP", "BOXB \\CACHE~1\\X.TMP"}},
      {{"Brixel Classic"}, {"BOXA \\BRIXEL~1.TXT", "BOXB \\BRIXEL~1.TXT"}},
      {{"brixel_classic"}, {"BOXA \\BRIXEL~1.TXT", "BOXB \\BRIXEL~1.TXT"}},
      {{"?LOT1.SAV"}, {"BOXA \\GAMES\\SAVES\\OLD\\SLOT1.SAV", "BOXB \\GAMES\\SAVES\\OLD\\SLOT1.SAV"}},
      {{"?RIXEL.*", "?O.SYS"},
       {"BOXA \\GAMES\\BRIXEL.EXE", "BOXA \\IO.SYS", "BOXB \\GAMES\\BRIXEL.EXE", "BOXB \\IO.SYS"}},
      {{"?RIXEL~1.TXT"}, {"BOXA \\BRIXEL~1.TXT", "BOXB \\BRIXEL~1.TXT"}},
      {{"?LOT1?.S?V"},
       {"BOXA \\GAMES\\SAVES\\OLD\\SLOT1.SAV", "BOXA \\GAMES\\SAVES\\OLD\\ZZ\\SLOT10.SAV",
        "BOXB \\GAMES\\SAVES\\OLD\\SLOT1.SAV", "BOXB \\GAMES\\SAVES\\OLD\\ZZ\\SLOT10.SAV"}},
      {{"?RIXEL.COM"}, {}},
      // DOS's capitals (é is E); a letter no DOS name can hold matches none, not any.
      {{"brixél.exe"}, {"BOXA \\GAMES\\BRIXEL.EXE", "BOXB \\GAMES\\BRIXEL.EXE"}},
      {{"\u0141*.*"}, {}},
      {{"*.\u0141"}, {}},
      {{"SLOT1?.*"},
       {"BOXA \\GAMES\\SAVES\\OLD\\SLOT1.SAV", "BOXA \\GAMES\\SAVES\\OLD\\ZZ\\SLOT10.SAV",
        "BOXB \\GAMES\\SAVES\\OLD\\SLOT1.SAV", "BOXB \\GAMES\\SAVES\\OLD\\ZZ\\SLOT10.SAV"}},
      {{"*.S?S"}, {"BOXA \\IO.SYS", "BOXB \\IO.SYS"}},
      {{"?Z"}, {"BOXA \\GAMES\\SAVES\\OLD\\ZZ", "BOXB \\GAMES\\SAVES\\OLD\\ZZ"}},
      {{"*.SAV", "slot1"},
       {"BOXA \\GAMES\\SAVES\\OLD\\SLOT1.SAV", "BOXA \\GAMES\\SAVES\\OLD\\ZZ\\SLOT10.SAV",
        "BOXB \\GAMES\\SAVES\\OLD\\SLOT1.SAV", "BOXB \\GAMES\\SAVES\\OLD\\ZZ\\SLOT10.SAV"}},
      {{"RIXEL"}, {}},
      {{"*.COM"}, {}},
      {{"?LOT.SAV"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.patterns.front());
    std::vector<std::string> arguments{"--catalogue", Db()};
    arguments.insert(arguments.end(), c.patterns.begin(), c.patterns.end());
    const FindOutcome found = Find(arguments);
    // Finding nothing is status 1, apart from the 2 of an error, so a script can tell the two.
    EXPECT_EQ(found.status, c.found.empty() ? 1 : 0) << found.err;
    std::vector<std::string> seen;
    std::istringstream lines(found.out);
    std::string line;
    // The captured columns are the disk's label, the image's path, where the label was printed and
    // the file's path on the disk. Columns stand two spaces apart, and the \S+ groups rely on
    // labels and paths here holding no spaces.
    const std::regex shape(
        "^(\\S+)  [0-9A-F]{4}-[0-9A-F]{4}  (\\S+)  (page \\d+ position \\d+|not printed)  (\\S+)  .*$");
    while (std::getline(lines, line)) {
      std::smatch match;
      // Stops the test on a line of another shape, since the groups used below would then be
      // empty.
      ASSERT_TRUE(std::regex_match(line, match, shape)) << line;
      seen.push_back(match[1].str() + " " + match[4].str());
      EXPECT_EQ(match[3], match[1] == "BOXA" ? "page 1 position 4" : "not printed") << line;
    }
    EXPECT_EQ(seen, c.found) << found.out;
  }
  // One match on each disk. BOXA comes first, so d[0] is the printed disk and its page is 1; BOXB
  // has no printed label to give a page.
  const FindOutcome json = Find({"--catalogue", Db(), "--json", "SLOT10.SAV"});
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(Shell("printf '%s' " + Quoted(json.out) +
                  " | python3 -c 'import json,sys; d=json.load(sys.stdin); "
                  "print(len(d), d[0][\"path\"], d[0][\"disk\"][\"page\"])'"),
            "2 \\GAMES\\SAVES\\OLD\\ZZ\\SLOT10.SAV 1\n");
}

// Three kinds of file are refused: one that is not SQLite, another program's database, and a
// collection with a table added. Batch and find must give the same reason, but with different
// statuses, 1 and 2.
TEST_F(CollectionTest, AFileThatIsNoCollectionIsRefusedAndLeftAsItIs) {
  const std::string image = Disk("a.img", "BOXA");
  const std::string text = temp.File("notes.db", "my notes, not a database\n");
  const std::string other = temp.path() + "/other.sqlite";
  Sql(other, "CREATE TABLE recipes (name TEXT); INSERT INTO recipes VALUES ('soup');");
  const std::string changed = temp.path() + "/changed.sqlite";
  ASSERT_EQ(RunBatch({"--dry-run", "--catalogue", changed, image}).status, 0);
  // This starts as a true collection made by the run above, so the one thing wrong with it is the
  // added table.
  Sql(changed, "CREATE TABLE extra (x)");
  struct Case {
    std::string path, words;
  };
  for (const Case& c : {Case{text, "not an SQLite database"}, Case{other, "another program"},
                        Case{changed, "its tables have been changed"}}) {
    SCOPED_TRACE(c.path);
    // Taken before both commands, so the comparison at the end covers the run that would write as
    // well as find.
    const std::vector<uint8_t> before = testing::FileBytes(c.path);
    const testing::BatchOutcome run = RunBatch({"--dry-run", "--catalogue", c.path, image});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.words), std::string::npos) << run.err;
    const FindOutcome found = Find({"--catalogue", c.path, "BRIXEL"});
    EXPECT_EQ(found.status, 2);
    EXPECT_NE(found.err.find(c.words), std::string::npos) << found.err;
    EXPECT_EQ(testing::FileBytes(c.path), before);
  }
  // No --catalogue here, so the path comes in as the default collection. A collection that does
  // not exist is an error, status 2, not a search that found nothing.
  const FindOutcome none = Find({"brixel"}, temp.path() + "/never.sqlite");
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find("no collection yet at"), std::string::npos) << none.err;
}

// find reads its command line as every mode does: --help wherever it stands, each option once, a
// value that is none of its long options, and a PATTERN that begins with "-" only after "--".
TEST_F(CollectionTest, FindReadsItsCommandLineAsEveryModeDoes) {
  ASSERT_EQ(RunBatch({"--dry-run", "--catalogue", Db(), Disk("a.img", "BOXA")}).status, 0);
  // The cases pair up. --help after a pattern prints the usage, but straight after --catalogue it
  // leaves that option without its value. -BRIXEL is an unknown option before "--" and a pattern
  // after it, where its hyphen does not keep it from finding BRIXEL.
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string said;  // the start of stdout, or the first line of stderr
  } cases[] = {
      {{"BRIXEL", "--help"}, 0, "Usage: tagmora find"},
      {{"--catalogue", "--help"}, 2, "tagmora find: option --catalogue needs a value"},
      {{"--json", "--json", "BRIXEL"}, 2, "tagmora find: option --json given twice"},
      {{"--catalogue", "--json", "BRIXEL"}, 2, "tagmora find: option --catalogue needs a value"},
      {{"--catalogue", Db(), "-BRIXEL"}, 2, "tagmora find: unknown option '-BRIXEL'"},
      {{"--catalogue", Db(), "--", "-NOSUCH"}, 1, ""},
      {{"--catalogue", Db(), "--", "-BRIXEL"}, 0, "BOXA"},
      {{"--catalogue", Db(), "--", "BRIXEL"}, 0, "BOXA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    const FindOutcome found = Find(c.arguments);
    EXPECT_EQ(found.status, c.status) << found.err;
    // Errors go to stderr; help and matches go to stdout.
    const std::string& said = c.status == 2 ? found.err : found.out;
    // An empty expected text fits any output, so the -NOSUCH case rests on its status alone.
    EXPECT_TRUE(said.starts_with(c.said)) << said;
    if (c.status == 2) {
      EXPECT_TRUE(found.err.ends_with("\nTry 'tagmora find --help' for more information.\n")) << found.err;
    }
  }
}

// It waits out the real wait, twice.
class CollectionSlowTest : public CollectionTest {};

// A second process holds a lock on the database while a batch run and then find try to use it.
// Each that is shut out gives up after 5 seconds with a message, and the file must not change.
TEST_F(CollectionSlowTest, ACollectionHeldByAnotherRunOrProgramIsWaitedForThenTold) {
  const std::string image = Disk("a.img", "BOXA");
  ASSERT_EQ(RunBatch({"--dry-run", "--catalogue", Db(), image}).status, 0);
  const std::vector<uint8_t> before = testing::FileBytes(Db());
  struct Case {
    const char* what;
    const char* hold;  // the holder's statements
    // SQLite's exclusive lock shuts out readers and writers alike. An open read transaction holds
    // a shared lock: other readers pass, but a writer cannot commit.
    bool findWaits;    // a reader waits too (a writer's lock), or reads beside it (another reader's)
  };
  const Case cases[] = {
      {"another run writing", "db.execute('BEGIN EXCLUSIVE')", true},
      {"another program reading", "db.execute('BEGIN'); db.execute('SELECT count(*) FROM files').fetchall()",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The holder creates this file after its statements have run, so once it exists the lock is
    // held.
    const std::string ready = temp.path() + "/held";
    // Left over from the round before, the file would end the wait below at once, before the new
    // holder has its lock.
    std::filesystem::remove(ready);
    const pid_t holder = fork();
    if (holder == 0) {
      // isolation_level=None keeps Python from opening transactions of its own, so the lock is
      // just what the case's statements take. The 60 seconds of sleep outlast both waits of 5.
      const std::string script = std::string(
                                     "import sqlite3, sys, time\n"
                                     "db = sqlite3.connect(sys.argv[1], isolation_level=None)\n") +
                                 c.hold + "\nopen(sys.argv[2], 'w').close()\ntime.sleep(60)\n";
      execlp("python3", "python3", "-c", script.c_str(), Db().c_str(), ready.c_str(), nullptr);
      // Reached if python3 could not be started. _exit ends the child without running the exit
      // handlers and flushing the buffers it shares by copy with the test process.
      _exit(127);
    }
    while (!std::filesystem::exists(ready)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Started once the lock is known to be held, so the time Python takes to start is not counted
    // as waiting.
    const auto start = std::chrono::steady_clock::now();
    const testing::BatchOutcome run = RunBatch({"--dry-run", "--catalogue", Db(), image});
    const FindOutcome found = Find({"--catalogue", Db(), "BRIXEL"});
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    kill(holder, SIGTERM);
    // Waits until the holder is really gone, and its lock with it, before the file is compared and
    // the next round begins.
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("is in use by another run or program (waited 5 seconds)"), std::string::npos)
        << run.err;
    EXPECT_EQ(found.status, c.findWaits ? 2 : 0) << found.err;
    if (c.findWaits) {
      EXPECT_NE(found.err.find("is in use by another run or program"), std::string::npos) << found.err;
    }
    // Two waits of 5 seconds make 10 when find is held out too, one makes 5; half a second is
    // allowed for timers that end early.
    EXPECT_GE(waited, c.findWaits ? 9.5 : 4.5);  // each that was held out waited its 5 seconds
    EXPECT_LT(waited, 30);
    EXPECT_EQ(testing::FileBytes(Db()), before);
  }
}

// A run's changes to the collection are kept together or not at all: the disks read before the
// failure must not stay behind.
TEST_F(CollectionTest, ARunThatFailsLeavesTheCollectionAsItWas) {
  ASSERT_EQ(RunBatch({"--dry-run", "--catalogue", Db(), Disk("a.img", "BOXA")}).status, 0);
  // The dump is the whole database as SQL text, schema and rows, so the later comparison is of
  // content and not of the file's bytes.
  const std::string dump = Sql(Db(), ".dump");
  // The pages cannot be written: the run stops at its first page, after its first disks were
  // collected.
  const testing::BatchOutcome run =
      RunBatch({"-o", "/dev/full", "--catalogue", Db(), Disk("b.img", "BOXB"), Disk("c.img", "BOXC")});
  // Linux answers every write to /dev/full with "no space left", which makes the output fail
  // without filling a disk.
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(Sql(Db(), ".dump"), dump);
  EXPECT_EQ(Sql(Db(), "SELECT label FROM disks"), "BOXA\n");
}

// Digests are taken on request. Reading a known disk again with --digests fills them into the rows
// it already has, and the expected values come from sha1sum and Python's zlib.
TEST_F(CollectionTest, DigestsAreEachFilesCrc32AndSha1) {
  const std::string image = Disk("a.img", "BOXA");
  ASSERT_EQ(RunBatch({"--dry-run", "--catalogue", Db(), image}).status, 0);
  EXPECT_EQ(Sql(Db(), "SELECT count(*) FROM files WHERE sha1 IS NOT NULL"), "0\n");
  // Read again with --digests: the same disk gets its files' digests.
  ASSERT_EQ(RunBatch({"--dry-run", "--digests", "--catalogue", Db(), image}).status, 0);
  // The host file that Disk copied into every place on the diskette.
  const std::string contents = temp.path() + "/a.img.txt";
  // sha1sum prints 40 hex digits and then the file's name, which is cut off here.
  const std::string sha1 = Shell("sha1sum " + Quoted(contents)).substr(0, 40);
  // %08x keeps leading zeros, so the text has the same eight digits as the column.
  const std::string crc = Shell(
      "python3 -c 'import sys, zlib; print(\"%08x\" % zlib.crc32(open(sys.argv[1], "
      "\"rb\").read()))' " +
      Quoted(contents));
  // Attribute bit 16 marks a directory, which has no digests. The seven files have the same
  // contents, so DISTINCT leaves one row; a single wrong digest would add a second.
  EXPECT_EQ(Sql(Db(), "SELECT DISTINCT crc32, sha1 FROM files WHERE attributes & 16 = 0"),
            crc.substr(0, 8) + "|" + sha1 + "\n");
  EXPECT_EQ(Sql(Db(), "SELECT count(*) FROM files WHERE sha1 IS NULL AND attributes & 16 = 0"), "0\n");
}

TEST_F(CollectionTest, AFileItsChainDoesNotHoldIsKeptWithoutDigestsAndSaidSo) {
  // The image is built by hand because the second file needs a cluster chain that ordinary tools
  // would not write.
  testing::TinyFat fat;
  fat.Entry(0, 0, "GOOD    TXT", 0x20, 2, 5);
  // 0xFFF ends a chain in FAT12, so GOOD.TXT has the one cluster 2.
  fat.SetFat(2, 0xFFF);
  // Cluster 2 is the first of the data area, so its bytes begin right at the data sector.
  std::copy_n("hello", 5, fat.bytes.begin() + fat.DataSector() * testing::TinyFat::kSector);
  // A cluster that points at itself, under a size of 4 GB.
  fat.Entry(0, 1, "LOOP    BIN", 0x20, 3, 0xFFFFFFFF);
  // The chain goes from 3 to 3 without end. A reader trusting the size of 0xFFFFFFFF would go
  // round it for 4 GB, so the repeat itself has to stop the reading.
  fat.SetFat(3, 3);
  const std::string image = temp.File("loop.img", std::string(fat.bytes.begin(), fat.bytes.end()));
  const testing::BatchOutcome run = RunBatch({"--dry-run", "--digests", "--catalogue", Db(), image});
  // A damaged file does not fail the run: its disk is collected, and the notice on stderr is the
  // one sign of it.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "tagmora: " + image +
                         ": 1 file could not be read whole (a damaged cluster chain or sector), kept without "
                         "CRC-32 and SHA-1\n");
  // The digest is the SHA-1 of the five bytes "hello", so reading stops at the file's size and not
  // at the end of its cluster. LOOP.BIN keeps its row, with NULL in place of a digest.
  EXPECT_EQ(Sql(Db(), "SELECT name, ifnull(sha1, 'none') FROM files ORDER BY id"),
            "GOOD.TXT|aaf4c61ddcc5e8a2dabede0f3b482cd9aea9434d\nLOOP.BIN|none\n");
}

TEST_F(CollectionTest, WhereTheLabelsWentIsKeptAsAnAbsolutePath) {
  const std::string image = Disk("a.img", "BOXA");
  // The working folder belongs to the whole process. It is put back straight after the run and
  // before the ASSERT, which would leave the test early and strand later tests in this folder.
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(temp.path());
  const testing::BatchOutcome run = RunBatch({"-o", "out.pcl", "--catalogue", "box.sqlite", image});
  std::filesystem::current_path(was);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string out = std::filesystem::canonical(temp.path()).string() + "/out.pcl";
  // UNION ALL keeps equal rows, so the two lines are the run's destination and the label's; a
  // plain UNION would merge them.
  EXPECT_EQ(Sql(Db(), "SELECT destination FROM runs UNION ALL SELECT destination FROM labels"),
            out + "\n" + out + "\n");
}

TEST_F(CollectionTest, CollectWritesTheUsersCollectionMakingItsFolder) {
  // Neither data nor tagmora exists yet, so the run has to make both folders on the way to the
  // file.
  const std::string collection = temp.path() + "/data/tagmora/collection.sqlite";
  const testing::BatchOutcome run =
      RunBatch({"--dry-run", "--collect", Disk("a.img", "BOXA")}, nullptr, collection);
  ASSERT_EQ(run.status, 0) << run.err;
  // Mode 0700: the new folder is open to its owner and nobody else.
  EXPECT_EQ(
      (std::filesystem::status(temp.path() + "/data/tagmora").permissions() & std::filesystem::perms::all),
      std::filesystem::perms::owner_all);
  // find is given no --catalogue and reads the same default path that --collect wrote to.
  EXPECT_EQ(Find({"slot1.sav"}, collection).status, 0);
  // user_version holds the schema's number and application_id marks the file as a collection.
  // Later tests count on the same two values.
  EXPECT_EQ(Sql(collection, "PRAGMA user_version; PRAGMA application_id"), "2\n1413958994\n");
}

TEST_F(CollectionTest, WordsMatchInAnyCaseOfTheirLetters) {
  const std::string image = temp.path() + "/words.img";
  const std::string i = " -i " + Quoted(image) + " ";
  Shell("mformat -C -f 720 -v WORDS" + i + "::");
  const std::string file = temp.File("f.txt", "x");
  // These names reach the collection as the diskette's long names, which FAT stores in UTF-16, so
  // accents and other scripts survive there as they could not in a short name.
  for (const char* name : {"::/café résumé.txt", "::/Ünïcødé 日本.txt", "::/ωμέγα.txt", "::/Straße.txt"})
    Shell("mcopy" + i + Quoted(file) + " " + Quoted(name));
  // A folder's names are the host's, in UTF-8.
  const std::string folder = temp.Folder("folder");
  temp.File("folder/Привет мир.doc", "x");
  ASSERT_EQ(RunBatch({"--dry-run", "--catalogue", Db(), image, folder}).status, 0);
  struct Case {
    std::vector<std::string> patterns;
    std::vector<std::string> found;  // long names
  };
  // Case is folded in Latin, Greek and Cyrillic alike, but accents count: CAFE does not find café.
  // This differs from the masks tested above, where brixél.exe finds BRIXEL.EXE by DOS's capitals.
  const Case cases[] = {
      {{"CAFÉ"}, {"café résumé.txt"}},
      {{"RÉSUMÉ", "café"}, {"café résumé.txt"}},
      {{"Café Résumé"}, {"café résumé.txt"}},
      {{"ÜNÏCØDÉ"}, {"Ünïcødé 日本.txt"}},
      {{"ünï"}, {"Ünïcødé 日本.txt"}},
      {{"日本"}, {"Ünïcødé 日本.txt"}},
      {{"ΩΜΈΓΑ"}, {"ωμέγα.txt"}},
      {{"straße"}, {"Straße.txt"}},
      {{"привет"}, {"Привет мир.doc"}},
      {{"МИР"}, {"Привет мир.doc"}},
      {{"CAFE"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.patterns.front());
    std::vector<std::string> arguments{"--catalogue", Db(), "--json"};
    arguments.insert(arguments.end(), c.patterns.begin(), c.patterns.end());
    const FindOutcome found = Find(arguments);
    EXPECT_EQ(found.status, c.found.empty() ? 1 : 0) << found.err;
    std::string expected;
    for (const std::string& name : c.found) expected += name + "\n";
    // The long names are read from the JSON, one a line, so the check does not depend on how the
    // text output lays out its columns.
    EXPECT_EQ(
        Shell("printf '%s' " + Quoted(found.out) +
              " | python3 -c 'import json,sys; [print(f[\"long_name\"]) for f in json.load(sys.stdin)]'"),
        expected);
  }
}

TEST_F(CollectionTest, APatternWithoutWordOrMaskIsAUsageError) {
  // The collection is good and holds a disk, so the errors below can come from the patterns alone.
  ASSERT_EQ(RunBatch({"--dry-run", "--catalogue", Db(), Disk("a.img", "BOXA")}).status, 0);
  struct Case {
    std::vector<std::string> patterns;
    std::string said;
  };
  // One empty pattern spoils the command even beside a good one. "!!!" has no word to look for and
  // no * or ? to make it a mask.
  const Case cases[] = {
      {{""}, "an empty PATTERN matches nothing"},
      {{"brixel", ""}, "an empty PATTERN matches nothing"},
      {{"!!!"}, "the PATTERN '!!!' holds no letter or digit and is no mask"},
      {{"  "}, "holds no letter or digit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    std::vector<std::string> arguments{"--catalogue", Db()};
    arguments.insert(arguments.end(), c.patterns.begin(), c.patterns.end());
    const FindOutcome found = Find(arguments);
    // Status 2, not the 1 of a search without matches: the patterns are refused as a mistake in
    // the command line.
    EXPECT_EQ(found.status, 2);
    EXPECT_EQ(found.out, "");
    EXPECT_NE(found.err.find(c.said), std::string::npos) << found.err;
  }
}

// A writer killed mid-run leaves a hot journal: the next reader rolls it back, as SQLite must,
// or, when it may not write the file, says why it cannot read it.
TEST_F(CollectionTest, AWriterKilledMidRunIsRolledBackByTheNextReader) {
  ASSERT_EQ(RunBatch({"--dry-run", "--catalogue", Db(), Disk("a.img", "BOXA")}).status, 0);
  const std::string dump = Sql(Db(), ".dump");
  // With a cache of one page SQLite has to write changed pages to the file before any commit,
  // saving the old ones in the journal first. os._exit then ends the process with no rollback and
  // no closing, as a kill would.
  Shell(
      "python3 -c 'import os, sqlite3, sys\n"
      "db = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
      "db.execute(\"PRAGMA cache_size = 1\")\n"
      "db.execute(\"BEGIN IMMEDIATE\")\n"
      "db.execute(\"DELETE FROM files\")\n"
      "os._exit(0)' " +
      Quoted(Db()));
  // Without a journal left behind the rest of the test would prove nothing.
  ASSERT_TRUE(std::filesystem::exists(Db() + "-journal"));
  // Other users may enter and read the folder but not write in it, so they can open the collection
  // and cannot roll it back.
  std::filesystem::permissions(temp.path(),
                               std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                   std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                   std::filesystem::perms::others_exec);
  // This has to come before the find below, which rolls the journal back and removes it; after
  // that there would be nothing left for the unprivileged user to be refused over.
  EXPECT_EQ(testing::AsUnprivilegedUser([&] {
              const FindOutcome found = Find({"--catalogue", Db(), "brixel"});
              return found.status == 2 &&
                             found.err.find("holds the unfinished changes of a run that was killed") !=
                                 std::string::npos
                         ? 0
                         : 1;
            }),
            0);
  const FindOutcome found = Find({"--catalogue", Db(), "brixel"});
  EXPECT_EQ(found.status, 0) << found.err;
  EXPECT_FALSE(std::filesystem::exists(Db() + "-journal"));
  // The killed process had deleted every row of files. The same dump as before shows them all
  // back.
  EXPECT_EQ(Sql(Db(), ".dump"), dump);
}

// The collection is promised to people who query it with sqlite3: statistics, indexes of their
// own and a copy restored from .dump leave it a collection; what would change what the program
// reads is refused, the file left as it is.
TEST_F(CollectionTest, HarmlessSqlite3UseLeavesACollection) {
  const std::string image = Disk("a.img", "BOXA");
  struct Case {
    const char* what;
    std::string sql;      // run on a fresh collection; "restore" restores a .dump instead
    std::string refused;  // the words, or empty
  };
  // Indexes and statistics affect how fast a query runs, not what it returns, so they pass. Added
  // tables, views, triggers and columns, a table dropped and a higher schema number are refused,
  // each with words that name the change.
  const Case cases[] = {
      {"ANALYZE", "ANALYZE", ""},
      {"an index of the user's", "CREATE INDEX mine ON files (size)", ""},
      {"a .dump restored", "restore", ""},
      {"an index of the schema's dropped", "DROP INDEX files_by_base", ""},
      {"a table of the user's", "CREATE TABLE notes (x)",
       "its tables have been changed (a table notes was added)"},
      {"a view", "CREATE VIEW big AS SELECT * FROM files WHERE size > 1000", "a view big was added"},
      {"a trigger", "CREATE TRIGGER t AFTER INSERT ON files BEGIN SELECT 1; END", "a trigger t was added"},
      {"a column added", "ALTER TABLE files ADD COLUMN note TEXT", "its table files was changed"},
      {"a table dropped", "DROP TABLE labels", "a table is missing"},
      {"another version", "PRAGMA user_version = 7", "made by a later release of Tagmora (schema 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both files are made anew in every round, so one case's change cannot reach the next;
    // copy_file would also fail on a file that is already there.
    const std::string made = temp.path() + "/made.sqlite", db = temp.path() + "/used.sqlite";
    std::filesystem::remove(made);
    std::filesystem::remove(db);
    ASSERT_EQ(RunBatch({"--dry-run", "--catalogue", made, image}).status, 0);
    if (c.sql == "restore") {
      Shell("sqlite3 " + Quoted(made) + " .dump | sqlite3 " + Quoted(db));
      // A dump does not carry application_id. This confirms that the restored copy has lost its
      // mark, so it must be recognised by its tables.
      ASSERT_EQ(Sql(db, "PRAGMA application_id"), "0\n");
    } else {
      std::filesystem::copy_file(made, db);
      Sql(db, c.sql);
    }
    // Taken after the case's own change, so it is the user's altered file that must stay untouched
    // when it is refused.
    const std::vector<uint8_t> before = testing::FileBytes(db);
    // find goes first and meets the file just as the user left it; the batch run after it may put
    // back an index or the application_id.
    const FindOutcome found = Find({"--catalogue", db, "slot1"});
    const testing::BatchOutcome run = RunBatch({"--dry-run", "--catalogue", db, Disk("b.img", "BOXB")});
    if (c.refused.empty()) {
      EXPECT_EQ(found.status, 0) << found.err;
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(Sql(db, "SELECT count(*) FROM disks"), "2\n");
      // The run that adds BOXB also writes the mark back, which matters for the restored copy that
      // came in with 0.
      EXPECT_EQ(Sql(db, "PRAGMA application_id; PRAGMA user_version"), "1413958994\n2\n");
      // The index the user dropped is there again after the run, and there is one of it in the
      // other cases too.
      EXPECT_EQ(Sql(db, "SELECT count(*) FROM sqlite_schema WHERE name = 'files_by_base'"), "1\n");
    } else {
      EXPECT_EQ(found.status, 2);
      EXPECT_NE(found.err.find(c.refused), std::string::npos) << found.err;
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.err.find(c.refused), std::string::npos) << run.err;
      EXPECT_EQ(testing::FileBytes(db), before);
    }
  }
}

// An earlier release kept the words of names in capitals of A-Z only: find reads such a file as
// it is, and the next run that adds to it folds its words again.
TEST_F(CollectionTest, ACollectionOfSchemaOneIsReadAndBroughtUpToDate) {
  const std::string image = temp.path() + "/old.img";
  Shell("mformat -C -f 720 -v OLD -i " + Quoted(image) + " ::");
  Shell("mcopy -i " + Quoted(image) + " " + Quoted(temp.File("f.txt", "x")) + " '::/café noir.txt'");
  ASSERT_EQ(RunBatch({"--dry-run", "--catalogue", Db(), image}).status, 0);
  // Turns a current collection into one of schema 1: the word has its é in lower case, an index is
  // gone and the version says 1.
  Sql(Db(),
      "UPDATE words SET word = 'CAFé' WHERE word = 'CAFÉ'; DROP INDEX paths_by_path; PRAGMA user_version = "
      "1");
  // The stored word is now CAFé, so both spellings of the pattern must still find it before any
  // run has folded it again.
  for (const char* pattern : {"café", "CAFÉ", "noir"}) {
    SCOPED_TRACE(pattern);
    EXPECT_EQ(Find({"--catalogue", Db(), pattern}).status, 0);
  }
  ASSERT_EQ(RunBatch({"--dry-run", "--catalogue", Db(), Disk("b.img", "BOXB")}).status, 0);
  EXPECT_EQ(Sql(Db(), "PRAGMA user_version"), "2\n");
  // The query would also show a word left as CAFé, so the upgrade must have replaced it and not
  // added beside it. CAFÉNO comes from the short name, CAFÉNO~1.TXT.
  EXPECT_EQ(Sql(Db(), "SELECT word FROM words WHERE word LIKE 'CAF%' ORDER BY word"), "CAFÉ\nCAFÉNO\n");
  EXPECT_EQ(Sql(Db(), "SELECT count(*) FROM sqlite_schema WHERE name = 'paths_by_path'"), "1\n");
}

// An image file written again is another disk at the same path, whatever it holds: the one seen
// there before lies there no more, and find tells it, its files and its printed label, as last seen
// there. No diskette imaged over the file replaces the one before, however alike the two: diskettes
// formatted before volume serials have none and a box of them often shares one label, and
// diskettes written from one image share their serial. A drive (a folder or a device) is where
// every disk of a box may be read, one after another.
TEST_F(CollectionTest, EveryDisketteImagedToOneFileStaysInTheCollection) {
  struct Case {
    const char* what;
    const char* serial;       // of the first diskette; "" for none
    // Null and "" mean different things: null changes the diskette in place, "" formats a new one
    // without a serial.
    const char* otherSerial;  // of the diskette imaged over it; nullptr: the first one changed
    const char* serials;      // the disks' serials, as find prints them
  };
  const Case cases[] = {
      {"the same diskette, a file deleted and one added", "1111AAAA", nullptr, "1111-AAAA\n1111-AAAA\n"},
      {"another diskette, neither with a serial, of the same label", "", "", "-\n-\n"},
      {"another diskette of another serial and the same label", "1111AAAA", "2222BBBB",
       "1111-AAAA\n2222-BBBB\n"},
  };
  const std::string file = temp.File("f.txt", "x");
  // Gives every round its own image, collection and folder, so no disk is carried over from the
  // case before.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string image = temp.path() + "/work" + std::to_string(++n) + ".img";
    const std::string db = temp.path() + "/box" + std::to_string(n) + ".sqlite";
    const std::string i = " -i " + Quoted(image) + " ";
    // Writes an empty diskette over the image. For an empty serial, the five bytes from offset 38
    // are zeroed afterwards: the extended boot signature and the four bytes of the serial behind
    // it. notrunc keeps dd from cutting the image off there.
    const auto format = [&](const std::string& serial) {
      Shell("mformat -C -f 720 -v WORK" + std::string(serial.empty() ? "" : " -N " + serial) + i + "::");
      // No extended boot record: a diskette formatted before DOS 4, its label in the root alone.
      if (serial.empty())
        Shell("dd if=/dev/zero of=" + Quoted(image) + " bs=1 seek=38 count=5 conv=notrunc 2>&1");
    };
    format(c.serial);
    Shell("mcopy" + i + Quoted(file) + " ::/ALPHA.TXT");
    const std::string folder = temp.Folder("mounted" + std::to_string(n));
    temp.File("mounted" + std::to_string(n) + "/A.TXT", "a");
    // The image is named first, so its label is the one at page 1 position 1 that is expected
    // below.
    ASSERT_EQ(RunBatch({"-o", temp.path() + "/out.pcl", "--catalogue", db, image, folder}).status, 0);
    // A fixed day in place of the time of the run, so the date that find prints can be written out
    // in the test.
    Sql(db, "UPDATE disks SET last_seen = '2024-05-01T10:00:00Z'");

    // Tests the pointer and not the text, so the case with "" formats a second diskette here as
    // well.
    if (c.otherSerial) {
      format(c.otherSerial);
    } else {
      Shell("mdel" + i + "::/ALPHA.TXT");
    }
    Shell("mcopy" + i + Quoted(file) + " ::/BETA.TXT");
    // The folder gets other contents at the same path too, to set a drive beside an image file
    // that was written again.
    std::filesystem::remove(folder + "/A.TXT");
    temp.File("mounted" + std::to_string(n) + "/B.TXT", "b");
    ASSERT_EQ(RunBatch({"--dry-run", "--catalogue", db, image, folder}).status, 0);

    EXPECT_EQ(Sql(db, "SELECT ifnull(serial, '-') FROM disks WHERE file_system <> 'folder' ORDER BY id"),
              c.serials);
    // Two disks seen at the image's path and two at the folder's: new contents add a disk and do
    // not replace the one before.
    EXPECT_EQ(Sql(db, "SELECT count(*) FROM disks"), "4\n");
    const std::string at = std::filesystem::canonical(image).string();
    const FindOutcome alpha = Find({"--catalogue", db, "alpha"});
    EXPECT_EQ(alpha.status, 0);
    // ALPHA.TXT is no longer in the image, yet its disk keeps its path, the day it was last seen
    // there and the place of its printed label.
    EXPECT_NE(alpha.out.find("  last seen at " + at + " on 2024-05-01  page 1 position 1  \\ALPHA.TXT  1  "),
              std::string::npos)
        << alpha.out;
    const FindOutcome json = Find({"--catalogue", db, "--json", "alpha"});
    EXPECT_NE(json.out.find("\"last_seen\": \"2024-05-01\""), std::string::npos) << json.out;
    const FindOutcome beta = Find({"--catalogue", db, "beta"});
    EXPECT_EQ(beta.status, 0);
    // The new disk is shown at the plain path, without "last seen at". It was read in a dry run,
    // so it has no label.
    EXPECT_NE(beta.out.find("  " + at + "  not printed  \\BETA.TXT  1  "), std::string::npos) << beta.out;
    const FindOutcome old = Find({"--catalogue", db, "A.TXT"});
    EXPECT_EQ(old.status, 0);
    // A.TXT is gone from the folder too, but another disk read at a drive's path says nothing
    // about where the earlier one is, so find adds no "last seen".
    EXPECT_EQ(old.out.find("last seen"), std::string::npos) << old.out;
  }
}

TEST(NameMatchTest, CapitalsAreUnicodesOneLetterCapitals) {
  // Python's str.upper() is Unicode's full mapping, as the page's toUpperCase(); a letter whose
  // capital is two letters (ß, ŉ, ΐ) keeps itself.
  std::string ours;
  // The ranges cover Latin with its accented letters, Greek and Cyrillic, the scripts whose case
  // the words test folds.
  for (const auto& [first, last] :
       {std::pair<char32_t, char32_t>{0x20, 0x17F}, {0x386, 0x3CE}, {0x400, 0x52F}}) {
    for (char32_t c = first; c <= last; ++c) {
      // Code points are written as numbers, in the form Python's print gives below: "97 65" for a,
      // and "223 223" for ß, whose capital SS is two letters.
      ours += std::to_string(static_cast<uint32_t>(c)) + " " +
              std::to_string(static_cast<uint32_t>(Capital(c))) + "\n";
    }
  }
  const std::string python = Shell(
      "python3 -c 'import sys\n"
      "for first, last in ((0x20, 0x17F), (0x386, 0x3CE), (0x400, 0x52F)):\n"
      "    for c in range(first, last + 1):\n"
      "        u = chr(c).upper()\n"
      "        print(c, ord(u) if len(u) == 1 else c)'");
  // Both lists are compared as one text, in which a wrong capital shows up as a line with its code
  // point.
  EXPECT_EQ(ours, python);
}

}  // namespace
}  // namespace tagmora
