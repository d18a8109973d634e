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
#include "support/batch_outcome.h"
#include "support/captured_stream.h"
#include "support/fat_tools.h"
#include "support/image_files.h"
#include "support/temp_dir.h"

namespace tagmora {
namespace {

using testing::Quoted;
using testing::RunBatch;
using testing::Shell;
using testing::TempDir;

struct FindOutcome {
  int status = 0;
  std::string out, err;
};

FindOutcome Find(const std::vector<std::string>& arguments, const std::string& collection = "/nonexistent") {
  testing::CapturedStream out, err;
  const int status = RunFindCommand(arguments, collection, out.file(), err.file());
  return {status, out.Text(), err.Text()};
}

// What the sqlite3 tool prints for a query: one line a row, columns joined by "|".
std::string Sql(const std::string& database, const std::string& query) {
  return Shell("sqlite3 " + Quoted(database) + " " + Quoted(query));
}

class CollectionTest : public ::testing::Test {
 protected:
  // A 360 KB diskette made by mtools: files three and four levels down, hidden and system ones,
  // a long name.
  std::string Disk(const std::string& name, const std::string& label) {
    const std::string image = temp.path() + "/" + name;
    const std::string i = " -i " + Quoted(image) + " ";
    Shell("mformat -C -f 360 -v " + label + i + "::");
    Shell("mmd" + i + "::/GAMES ::/GAMES/SAVES ::/GAMES/SAVES/OLD ::/GAMES/SAVES/OLD/ZZ ::/.CACHE");
    const std::string file = temp.File(name + ".txt", "contents of " + name + "\n");
    for (const char* path :
         {"::/GAMES/SAVES/OLD/SLOT1.SAV", "::/GAMES/SAVES/OLD/SLOT2.SAV", "::/GAMES/SAVES/OLD/ZZ/SLOT10.SAV",
          "::/GAMES/TETRIS.EXE", "::/Tetris Classic.txt", "::/IO.SYS", "::/.CACHE/X.TMP"}) {
      Shell("mcopy" + i + Quoted(file) + " " + Quoted(path));
    }
    Shell("mattrib" + i + "+h +s ::/IO.SYS");
    Shell("mattrib" + i + "+h ::/.CACHE");
    return image;
  }

  std::string Db() const { return temp.path() + "/box.sqlite"; }

  TempDir temp;
};

TEST_F(CollectionTest, EveryFileAtEveryDepthIsTheToolsListing) {
  const std::string image = Disk("games.img", "GAMES");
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
  EXPECT_EQ(std::regex_replace(listed, std::regex("\\|\\|?:"), "|0:"), expected);
  EXPECT_EQ(Sql(Db(), "SELECT label, file_system, files, directories, form FROM disks"),
            "GAMES|FAT12|7|5|raw\n");
  EXPECT_EQ(Sql(Db(), "SELECT path FROM paths"), std::filesystem::canonical(image).string() + "\n");
}

TEST_F(CollectionTest, OneDiskWhateverItsPathOrForm) {
  const std::string image = Disk("games.img", "GAMES");
  const std::string copy = temp.path() + "/again.img";
  std::filesystem::copy_file(image, copy);
  const std::string imd = testing::Dsktrans(image, "imd", "ibm360", temp.path() + "/games.imd");
  ASSERT_EQ(RunBatch({"--dry-run", "--catalogue", Db(), image}).status, 0);
  const testing::BatchOutcome again = RunBatch({"--dry-run", "--catalogue", Db(), copy, imd});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(Sql(Db(), "SELECT count(*) FROM disks"), "1\n");
  EXPECT_EQ(Sql(Db(), "SELECT count(*) FROM files"), "12\n");
  EXPECT_EQ(Sql(Db(), "SELECT form, path LIKE '%games.imd' FROM disks"), "ImageDisk|1\n");
  EXPECT_EQ(Sql(Db(), "SELECT form FROM paths ORDER BY path"), "raw\nImageDisk\nraw\n");
  EXPECT_EQ(Sql(Db(), "SELECT count(*), sum(disks) FROM runs"), "2|3\n");
}

TEST_F(CollectionTest, FindAnswersMasksAndWordsAtEveryDepth) {
  const std::string print = temp.path() + "/out.pcl";
  ASSERT_EQ(RunBatch({"-o", print, "--catalogue", Db(), "--start", "4", Disk("a.img", "BOXA")}).status, 0);
  ASSERT_EQ(RunBatch({"--dry-run", "--catalogue", Db(), Disk("b.img", "BOXB")}).status, 0);
  struct Case {
    std::vector<std::string> patterns;
    std::vector<std::string> found;  // "LABEL PATH" a file
  };
  const Case cases[] = {
      {{"SLOT?.SAV"},
       {"BOXA \\GAMES\\SAVES\\OLD\\SLOT1.SAV", "BOXA \\GAMES\\SAVES\\OLD\\SLOT2.SAV",
        "BOXB \\GAMES\\SAVES\\OLD\\SLOT1.SAV", "BOXB \\GAMES\\SAVES\\OLD\\SLOT2.SAV"}},
      {{"slot*.sav"},
       {"BOXA \\GAMES\\SAVES\\OLD\\SLOT1.SAV", "BOXA \\GAMES\\SAVES\\OLD\\SLOT2.SAV",
        "BOXA \\GAMES\\SAVES\\OLD\\ZZ\\SLOT10.SAV", "BOXB \\GAMES\\SAVES\\OLD\\SLOT1.SAV",
        "BOXB \\GAMES\\SAVES\\OLD\\SLOT2.SAV", "BOXB \\GAMES\\SAVES\\OLD\\ZZ\\SLOT10.SAV"}},
      {{"tetris"},
       {"BOXA \\GAMES\\TETRIS.EXE", "BOXA \\TETRIS~1.TXT", "BOXB \\GAMES\\TETRIS.EXE",
        "BOXB \\TETRIS~1.TXT"}},
      {{"tetris", "classic"}, {"BOXA \\TETRIS~1.TXT", "BOXB \\TETRIS~1.TXT"}},
      {{"*.EXE", "*.SYS"},
       {"BOXA \\GAMES\\TETRIS.EXE", "BOXA \\IO.SYS", "BOXB \\GAMES\\TETRIS.EXE", "BOXB \\IO.SYS"}},
      {{"*.TMP"}, {"BOXA \\CACHE~1\\X.TMP", "BOXB \\CACHE~1\\X.TMP"}},
      {{"ETRIS"}, {}},
      {{"*.COM"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.patterns.front());
    std::vector<std::string> arguments{"--catalogue", Db()};
    arguments.insert(arguments.end(), c.patterns.begin(), c.patterns.end());
    const FindOutcome found = Find(arguments);
    EXPECT_EQ(found.status, c.found.empty() ? 1 : 0) << found.err;
    std::vector<std::string> seen;
    std::istringstream lines(found.out);
    std::string line;
    const std::regex shape(
        "^(\\S+)  [0-9A-F]{4}-[0-9A-F]{4}  (\\S+)  (page \\d+ position \\d+|not printed)  (\\S+)  .*$");
    while (std::getline(lines, line)) {
      std::smatch match;
      ASSERT_TRUE(std::regex_match(line, match, shape)) << line;
      seen.push_back(match[1].str() + " " + match[4].str());
      EXPECT_EQ(match[3], match[1] == "BOXA" ? "page 1 position 4" : "not printed") << line;
    }
    EXPECT_EQ(seen, c.found) << found.out;
  }
  const FindOutcome json = Find({"--catalogue", Db(), "--json", "SLOT10.SAV"});
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(Shell("printf '%s' " + Quoted(json.out) +
                  " | python3 -c 'import json,sys; d=json.load(sys.stdin); "
                  "print(len(d), d[0][\"path\"], d[0][\"disk\"][\"page\"])'"),
            "2 \\GAMES\\SAVES\\OLD\\ZZ\\SLOT10.SAV 1\n");
}

TEST_F(CollectionTest, AFileThatIsNoCollectionIsRefusedAndLeftAsItIs) {
  const std::string image = Disk("a.img", "BOXA");
  const std::string text = temp.File("notes.db", "my notes, not a database\n");
  const std::string other = temp.path() + "/other.sqlite";
  Sql(other, "CREATE TABLE recipes (name TEXT); INSERT INTO recipes VALUES ('soup');");
  const std::string changed = temp.path() + "/changed.sqlite";
  ASSERT_EQ(RunBatch({"--dry-run", "--catalogue", changed, image}).status, 0);
  Sql(changed, "CREATE TABLE extra (x)");
  struct Case {
    std::string path, words;
  };
  for (const Case& c : {Case{text, "not an SQLite database"}, Case{other, "another program"},
                        Case{changed, "its tables have been changed"}}) {
    SCOPED_TRACE(c.path);
    const std::vector<uint8_t> before = testing::FileBytes(c.path);
    const testing::BatchOutcome run = RunBatch({"--dry-run", "--catalogue", c.path, image});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.words), std::string::npos) << run.err;
    const FindOutcome found = Find({"--catalogue", c.path, "TETRIS"});
    EXPECT_EQ(found.status, 2);
    EXPECT_NE(found.err.find(c.words), std::string::npos) << found.err;
    EXPECT_EQ(testing::FileBytes(c.path), before);
  }
  const FindOutcome none = Find({"tetris"}, temp.path() + "/never.sqlite");
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find("no collection yet at"), std::string::npos) << none.err;
}

// find reads its command line as every mode does: --help wherever it stands, each option once, a
// value that is none of its long options, and a PATTERN that begins with "-" only after "--".
TEST_F(CollectionTest, FindReadsItsCommandLineAsEveryModeDoes) {
  ASSERT_EQ(RunBatch({"--dry-run", "--catalogue", Db(), Disk("a.img", "BOXA")}).status, 0);
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string said;  // the start of stdout, or the first line of stderr
  } cases[] = {
      {{"TETRIS", "--help"}, 0, "Usage: tagmora find"},
      {{"--catalogue", "--help"}, 2, "tagmora find: option --catalogue needs a value"},
      {{"--json", "--json", "TETRIS"}, 2, "tagmora find: option --json given twice"},
      {{"--catalogue", "--json", "TETRIS"}, 2, "tagmora find: option --catalogue needs a value"},
      {{"--catalogue", Db(), "-TETRIS"}, 2, "tagmora find: unknown option '-TETRIS'"},
      {{"--catalogue", Db(), "--", "-TETRIS"}, 1, ""},
      {{"--catalogue", Db(), "--", "TETRIS"}, 0, "BOXA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    const FindOutcome found = Find(c.arguments);
    EXPECT_EQ(found.status, c.status) << found.err;
    const std::string& said = c.status == 2 ? found.err : found.out;
    EXPECT_TRUE(said.starts_with(c.said)) << said;
    if (c.status == 2) {
      EXPECT_TRUE(found.err.ends_with("\nTry 'tagmora find --help' for more information.\n")) << found.err;
    }
  }
}

// It waits out the real wait, twice.
class CollectionSlowTest : public CollectionTest {};

TEST_F(CollectionSlowTest, ACollectionAnotherRunIsWritingIsWaitedForThenTold) {
  const std::string image = Disk("a.img", "BOXA");
  ASSERT_EQ(RunBatch({"--dry-run", "--catalogue", Db(), image}).status, 0);
  const std::vector<uint8_t> before = testing::FileBytes(Db());
  // Another writer holds the database for longer than the wait.
  const std::string ready = temp.path() + "/locked";
  const pid_t holder = fork();
  if (holder == 0) {
    execlp("python3", "python3", "-c",
           "import sqlite3, sys, time\n"
           "db = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
           "db.execute('BEGIN EXCLUSIVE')\n"
           "open(sys.argv[2], 'w').close()\n"
           "time.sleep(60)\n",
           Db().c_str(), ready.c_str(), nullptr);
    _exit(127);
  }
  while (!std::filesystem::exists(ready)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const auto start = std::chrono::steady_clock::now();
  const testing::BatchOutcome run = RunBatch({"--dry-run", "--catalogue", Db(), image});
  const FindOutcome found = Find({"--catalogue", Db(), "TETRIS"});
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  kill(holder, SIGTERM);
  waitpid(holder, nullptr, 0);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("is being written by another run (waited 5 seconds)"), std::string::npos) << run.err;
  EXPECT_EQ(found.status, 2);
  EXPECT_NE(found.err.find("is being written by another run"), std::string::npos) << found.err;
  EXPECT_GE(waited, 9.5);  // each waited its 5 seconds
  EXPECT_EQ(testing::FileBytes(Db()), before);
}

TEST_F(CollectionTest, ARunThatFailsLeavesTheCollectionAsItWas) {
  ASSERT_EQ(RunBatch({"--dry-run", "--catalogue", Db(), Disk("a.img", "BOXA")}).status, 0);
  const std::string dump = Sql(Db(), ".dump");
  // The pages cannot be written: the run stops at its first page, after its first disks were
  // collected.
  const testing::BatchOutcome run =
      RunBatch({"-o", "/dev/full", "--catalogue", Db(), Disk("b.img", "BOXB"), Disk("c.img", "BOXC")});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(Sql(Db(), ".dump"), dump);
  EXPECT_EQ(Sql(Db(), "SELECT label FROM disks"), "BOXA\n");
}

TEST_F(CollectionTest, DigestsAreEachFilesCrc32AndSha1) {
  const std::string image = Disk("a.img", "BOXA");
  ASSERT_EQ(RunBatch({"--dry-run", "--catalogue", Db(), image}).status, 0);
  EXPECT_EQ(Sql(Db(), "SELECT count(*) FROM files WHERE sha1 IS NOT NULL"), "0\n");
  // Read again with --digests: the same disk gets its files' digests.
  ASSERT_EQ(RunBatch({"--dry-run", "--digests", "--catalogue", Db(), image}).status, 0);
  const std::string contents = temp.path() + "/a.img.txt";
  const std::string sha1 = Shell("sha1sum " + Quoted(contents)).substr(0, 40);
  const std::string crc = Shell(
      "python3 -c 'import sys, zlib; print(\"%08x\" % zlib.crc32(open(sys.argv[1], "
      "\"rb\").read()))' " +
      Quoted(contents));
  EXPECT_EQ(Sql(Db(), "SELECT DISTINCT crc32, sha1 FROM files WHERE attributes & 16 = 0"),
            crc.substr(0, 8) + "|" + sha1 + "\n");
  EXPECT_EQ(Sql(Db(), "SELECT count(*) FROM files WHERE sha1 IS NULL AND attributes & 16 = 0"), "0\n");
}

TEST_F(CollectionTest, CollectWritesTheUsersCollectionMakingItsFolder) {
  const std::string collection = temp.path() + "/data/tagmora/collection.sqlite";
  const testing::BatchOutcome run =
      RunBatch({"--dry-run", "--collect", Disk("a.img", "BOXA")}, nullptr, collection);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(
      (std::filesystem::status(temp.path() + "/data/tagmora").permissions() & std::filesystem::perms::all),
      std::filesystem::perms::owner_all);
  EXPECT_EQ(Find({"slot1.sav"}, collection).status, 0);
  EXPECT_EQ(Sql(collection, "PRAGMA user_version; PRAGMA application_id"), "1\n1413958994\n");
}

}  // namespace
}  // namespace tagmora
