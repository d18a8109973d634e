// The catalogue of a batch run: CSV and JSON rows, and a file that appears only when it is whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_options.h"
#include "batch/catalogue.h"
#include "collection/collection_writer.h"
#include "platform/host/host_file_store.h"
#include "support/temp_dir.h"

namespace tagmora {
namespace {

using testing::TempDir;

CatalogueRow Labelled() {
  CatalogueRow row;
  row.disk = "/box/a, \"b\"\n.img";
  row.page = 2;
  row.position = 11;
  row.title = "WORK";
  row.comment = "one, two";
  row.names = {{"GAMES", true},
               {"\x80"
                "A.TXT",
                false}};  // code page 437 C-cedilla
  row.leftOut = 3;
  row.serial = 0x1A2B3C4D;
  row.label = "WORK";
  return row;
}

CatalogueRow LeftOut() {
  CatalogueRow row;
  row.disk = "bad.img";
  row.error = "not a FAT disk";
  return row;
}

// The column names in the order a text lists them: the words of `list` that name a column.
std::vector<std::string> ColumnsNamedIn(const std::string& list) {
  std::vector<std::string> found;
  const std::regex word("[a-z_]+");
  for (auto it = std::sregex_iterator(list.begin(), list.end(), word); it != std::sregex_iterator(); ++it) {
    for (const CatalogueColumn& column : kCatalogueColumns) {
      if (it->str() == column.name) found.push_back(column.name);
    }
  }
  return found;
}

// The CSV header, the JSON keys, `batch --help` and the manual page list the same columns, in
// the same order.
TEST(CatalogueTest, EveryListOfTheColumnsIsTheTable) {
  std::vector<std::string> table;
  for (const CatalogueColumn& column : kCatalogueColumns) table.emplace_back(column.name);

  EXPECT_EQ(ColumnsNamedIn(CsvHeader()), table) << CsvHeader();
  std::vector<std::string> keys;
  const std::string json = JsonRow(Labelled());
  const std::regex key("\"([a-z_]+)\": ");
  for (auto it = std::sregex_iterator(json.begin(), json.end(), key); it != std::sregex_iterator(); ++it)
    keys.push_back((*it)[1]);
  EXPECT_EQ(keys, table) << json;

  const std::string usage = BatchUsage();
  const size_t option = usage.find("columns:", usage.find("--catalogue FILE"));
  ASSERT_NE(option, std::string::npos);
  const size_t end = usage.find("\n  --", option + 1);
  EXPECT_EQ(ColumnsNamedIn(usage.substr(option, end - option)), table) << "batch --help";

  std::ifstream page(std::string(TAGMORA_SOURCE_DIR) + "/docs/tagmora.1");
  std::stringstream manual;
  manual << page.rdbuf();
  const std::string text = manual.str();
  const size_t columns = text.find("The CSV columns are\n");
  ASSERT_NE(columns, std::string::npos);
  const size_t from = text.find('\n', columns) + 1;
  EXPECT_EQ(ColumnsNamedIn(text.substr(from, text.find('\n', from) - from)), table) << "tagmora(1)";
}

TEST(CatalogueTest, SerialNumbersAsDosShowsThem) {
  EXPECT_EQ(SerialText(0x1A2B3C4D), "1A2B-3C4D");
  EXPECT_EQ(SerialText(0x0000000F), "0000-000F");
}

TEST(CatalogueTest, CsvQuotesWhatNeedsIt) {
  EXPECT_EQ(CsvRow(Labelled()),
            "\"/box/a, \"\"b\"\"\n.img\",2,11,WORK,\"one, two\",GAMES\\ \xC3\x87"
            "A.TXT,3,1A2B-3C4D,WORK,\r\n");
  EXPECT_EQ(CsvRow(LeftOut()), "bad.img,,,,,,,,,not a FAT disk\r\n");
}

// A spreadsheet runs a cell that begins with = + - @ (or a tab or carriage return) as a formula.
TEST(CatalogueTest, NoCsvCellIsAFormula) {
  const struct {
    const char* text;
    const char* cell;
  } cases[] = {
      {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
      {"+1", "'+1"},
      {"-2+3", "'-2+3"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tTAB", "'\tTAB"},
      {"\r=1", "\"'\r=1\""},
      {"a=1+1", "a=1+1"},
      {"'quoted", "'quoted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    CatalogueRow row = LeftOut();
    row.disk = c.text;
    EXPECT_EQ(CsvRow(row), std::string(c.cell) + ",,,,,,,,,not a FAT disk\r\n");
  }
  // Every text of the disk is such a cell: the title, comment, names and label.
  CatalogueRow row = Labelled();
  row.disk = "d";
  row.title = "=1";
  row.comment = "+2";
  row.names = {{"-3.TXT", false}, {"=4.TXT", false}};
  row.label = "@5";
  EXPECT_EQ(CsvRow(row), "d,2,11,'=1,'+2,'-3.TXT =4.TXT,3,1A2B-3C4D,'@5,\r\n");
}

TEST(CatalogueTest, CsvStaysUtf8WithoutControlBytes) {
  CatalogueRow row = LeftOut();
  // UTF-8, Latin-1, an escape sequence and a bell, a C1 CSI, U+1F4BE; a line break stays, quoted.
  row.disk = "/box/\xC3\xA9t\xE9-\x1B]0;OWNED\x07-\xC2\x9B-\xF0\x9F\x92\xBE\n.img";
  EXPECT_EQ(
      CsvRow(row),
      "\"/box/\xC3\xA9t\xEF\xBF\xBD-\xEF\xBF\xBD]0;OWNED\xEF\xBF\xBD-\xEF\xBF\xBD-\xF0\x9F\x92\xBE\n.img\","
      ",,,,,,,,not a FAT disk\r\n");
}

TEST(CatalogueTest, JsonEscapesAndUsesNullForWhatIsMissing) {
  EXPECT_EQ(
      JsonRow(Labelled()),
      "  {\"disk\": \"/box/a, \\\"b\\\"\\u000a.img\", \"page\": 2, \"position\": 11, \"title\": \"WORK\", "
      "\"comment\": \"one, two\", \"names\": [\"GAMES\\\\\", \"\xC3\x87"
      "A.TXT\"], \"left_out\": 3, "
      "\"serial\": \"1A2B-3C4D\", \"label\": \"WORK\", \"error\": null}");
  EXPECT_EQ(
      JsonRow(LeftOut()),
      "  {\"disk\": \"bad.img\", \"page\": null, \"position\": null, \"title\": null, \"comment\": null, "
      "\"names\": null, \"left_out\": null, \"serial\": null, \"label\": null, "
      "\"error\": \"not a FAT disk\"}");
}

TEST(CatalogueTest, JsonStaysUtf8WhateverBytesAHostPathHolds) {
  CatalogueRow row = LeftOut();
  row.disk = "/box/\xC3\xA9t\xE9-\xED\xA0\x80-\xF0\x9F\x92\xBE.img";  // UTF-8, Latin-1, a surrogate, U+1F4BE
  EXPECT_EQ(JsonRow(row).substr(0, 63),
            "  {\"disk\": \"/box/\xC3\xA9t\\ufffd-\\ufffd\\ufffd\\ufffd-\xF0\x9F\x92\xBE.img\", \"page\"");
}

TEST(CatalogueTest, TheFileAppearsWholeAtClose) {
  for (const CatalogueFormat format : {CatalogueFormat::Csv, CatalogueFormat::Json}) {
    TempDir dir;
    HostFileStore files(dir.path());
    const std::string path = dir.path() + "/cat";
    dir.File("cat", "old");
    {
      CatalogueWriter writer(files, path, format);
      ASSERT_EQ(writer.Open(), 0);
      ASSERT_EQ(writer.Write(LeftOut()), 0);
      EXPECT_EQ(dir.Read("cat"), "old");  // a run that stops here keeps what was there
    }
    EXPECT_EQ(dir.Read("cat"), "old");
    CatalogueWriter writer(files, path, format);
    ASSERT_EQ(writer.Open(), 0);
    ASSERT_EQ(writer.Write(Labelled()), 0);
    ASSERT_EQ(writer.Write(LeftOut()), 0);
    ASSERT_EQ(writer.Close(), 0);
    if (format == CatalogueFormat::Csv) {
      EXPECT_EQ(dir.Read("cat"), CsvHeader() + CsvRow(Labelled()) + CsvRow(LeftOut()));
    } else {
      EXPECT_EQ(dir.Read("cat"), "[\n" + JsonRow(Labelled()) + ",\n" + JsonRow(LeftOut()) + "\n]\n");
    }
  }
}

TEST(CatalogueTest, AnEmptyJsonCatalogueIsAnEmptyArray) {
  TempDir dir;
  HostFileStore files(dir.path());
  CatalogueWriter writer(files, dir.path() + "/c.json", CatalogueFormat::Json);
  ASSERT_EQ(writer.Open(), 0);
  ASSERT_EQ(writer.Close(), 0);
  EXPECT_EQ(dir.Read("c.json"), "[]\n");
}

TEST(CatalogueTest, AFolderThatCannotHoldItIsRefusedAtOpen) {
  TempDir dir;
  HostFileStore files(dir.path());
  CatalogueWriter writer(files, dir.path() + "/no/such/folder/c.csv", CatalogueFormat::Csv);
  EXPECT_NE(writer.Open(), 0);
}

}  // namespace
}  // namespace tagmora
