// A database file a writer made and never wrote to (its first changes failed, its disk full) goes
// when the connection closes; any other file at that path, and one that was there before, stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "platform/database.h"
#include "support/temp_dir.h"

namespace tagmora {
namespace {

using testing::TempDir;

TEST(SqliteDatabaseTest, AFileMadeAndNeverWrittenGoesAndNoOtherDoes) {
  struct Case {
    const char* what;
    bool there;                                                    // a file at the path before it is opened
    std::function<void(Database&, const std::string&)> meanwhile;  // while the connection is open
    bool kept;
  };
  const auto nothing = [](Database&, const std::string&) {};
  const Case cases[] = {
      {"made, nothing written", false, nothing, false},
      {"made, its first changes rolled back", false,
       [](Database& db, const std::string&) {
         ASSERT_EQ(db.Execute("BEGIN IMMEDIATE"), DatabaseError::None);
         ASSERT_EQ(db.Execute("CREATE TABLE t (x)"), DatabaseError::None);
         ASSERT_EQ(db.Execute("ROLLBACK"), DatabaseError::None);
       },
       false},
      {"made and written", false,
       [](Database& db, const std::string&) {
         ASSERT_EQ(db.Execute("CREATE TABLE t (x)"), DatabaseError::None);
       },
       true},
      {"made, then another empty file put at its path", false,
       [](Database&, const std::string& path) {
         const std::string other = path + ".other";
         { std::ofstream{other}; }
         std::filesystem::rename(other, path);
       },
       true},
      {"an empty file there before", true, nothing, true},
  };
  TempDir temp;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = temp.path() + "/" + std::to_string(++n) + ".db";
    if (c.there) temp.File(std::to_string(n) + ".db");
    DatabaseError error = DatabaseError::Other;
    std::string message;
    std::unique_ptr<Database> db = OpenDatabase(path, DatabaseAccess::Write, 0, error, message);
    ASSERT_TRUE(db) << message;
    c.meanwhile(*db, path);
    db.reset();
    EXPECT_EQ(std::filesystem::exists(path), c.kept);
    EXPECT_FALSE(std::filesystem::exists(path + "-journal"));
  }
}

}  // namespace
}  // namespace tagmora
