#include "setup/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "model/settings_record.h"
#include "platform/host/host_file_store.h"
#include "platform/keys.h"
#include "support/box_text.h"
#include "support/failing_file_store.h"
#include "support/scripted_platform.h"
#include "support/temp_dir.h"
#include "support/test_program.h"

namespace tagmora {
namespace {

namespace fs = std::filesystem;
using testing::FailingFileStore;
using testing::ScreenText;
using testing::ScriptedPlatform;
using testing::TestProgram;

constexpr const char* kCorrupted = "File TAGMORA.DTA Corrupted!  Restoring Defaults Settings.";

std::string Bytes(const SettingsRecord& record) {
  return std::string(record.begin(), record.end());
}

// Settings that differ from the defaults in every persisted field.
Settings Custom() {
  Settings s;
  s.startRow525 = 9;
  s.startRow35 = 2;
  s.leftMargin525 = 11;
  s.leftMargin35 = 12;
  s.fileMask = "*.COM";
  s.separator = static_cast<uint8_t>(SeparatorStyle::TwoDashedLines);
  s.diskSize = DiskSize::Size35;
  s.driveText = "B:\\";
  s.scanBase = "B:\\";
  s.addComment = true;
  return s;
}

std::string FileIn(const ScriptedPlatform& platform) {
  return platform.StartupDirectory() + "/TAGMORA.DTA";
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string BoxMessage(const Screen& screen) {
  return testing::BoxText(screen, 12);
}

class SettingsFileTest : public ::testing::Test {
 protected:
  SettingsFileTest() { t.program.settingsFile.FindSettingsFile(); }

  SettingsFile& file() { return t.program.settingsFile; }
  Settings& settings() { return t.program.settings; }
  std::string path() { return FileIn(t.platform); }

  TestProgram t;
};

TEST_F(SettingsFileTest, FindSettingsFileNamesTheStartupDirectory) {
  EXPECT_EQ(file().SettingsFilePath(), t.platform.StartupDirectory() + "/TAGMORA.DTA");
  EXPECT_FALSE(file().FindSettingsFile());
  WriteFile(path(), "x");
  EXPECT_TRUE(file().FindSettingsFile());
  fs::remove(path());
  fs::create_directory(path());
  EXPECT_FALSE(file().FindSettingsFile());  // a directory of that name is no settings file
}

// A settings file the user named is the one found, saved and read back; the start-up directory's
// TAGMORA.DTA is left alone, and a named file not there yet is written where it was named.
TEST(NamedSettingsFileTest, IsFoundSavedAndReadWhereItWasNamed) {
  TestProgram t;
  testing::TempDir elsewhere;
  const std::string named = elsewhere.path() + "/box 2.dta";
  t.platform.SetFiles(std::make_unique<HostFileStore>(t.platform.StartupDirectory(), named));
  WriteFile(FileIn(t.platform), Bytes(EncodeSettings(Settings{})));
  SettingsFile& file = t.program.settingsFile;
  EXPECT_FALSE(file.FindSettingsFile());
  EXPECT_EQ(file.SettingsFilePath(), named);
  t.program.settings = Custom();
  file.SaveSettings();
  EXPECT_FALSE(t.program.flags.errorReported);
  EXPECT_EQ(ReadFile(named), Bytes(EncodeSettings(Custom())));
  EXPECT_EQ(ReadFile(FileIn(t.platform)), Bytes(EncodeSettings(Settings{})));

  TestProgram next;
  next.platform.SetFiles(std::make_unique<HostFileStore>(next.platform.StartupDirectory(), named));
  next.StartUp();
  EXPECT_EQ(next.program.settings, Custom());
}

TEST_F(SettingsFileTest, SaveWritesExactlyTheRecordAndLoadReadsItBack) {
  settings() = Custom();
  settings().directoryPath = "GAMES";
  file().SaveSettings();
  EXPECT_FALSE(t.program.flags.errorReported);
  EXPECT_EQ(ReadFile(path()), Bytes(EncodeSettings(Custom())));
  EXPECT_EQ(Entries(t.platform.StartupDirectory()), std::vector<std::string>{"TAGMORA.DTA"});

  settings() = Settings{};
  settings().directoryPath = "UTILS";
  t.program.flags.redrawNeeded = false;
  EXPECT_EQ(file().LoadSettings(), SettingsLoad::Loaded);
  Settings expected = Custom();
  expected.directoryPath = "UTILS";
  EXPECT_EQ(settings(), expected);
  EXPECT_EQ(t.program.page.currentIndex, 8);  // last position of the nine-label sheet
  EXPECT_TRUE(t.program.flags.redrawNeeded);
  EXPECT_EQ(t.platform.Bells(), 0);
}

TEST_F(SettingsFileTest, FilesOfEverySize) {
  struct Case {
    size_t size;
    bool fails;
  } cases[] = {{0, true}, {1, true}, {23, true}, {24, false}, {25, true}, {30, true}};
  const std::string record = Bytes(EncodeSettings(Custom()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    TestProgram p;
    p.program.settingsFile.FindSettingsFile();
    std::string bytes = (record + std::string(6, '\x55')).substr(0, c.size);
    WriteFile(FileIn(p.platform), bytes);
    p.program.settings.fileMask = "*.BAK";  // something neither the file nor the defaults hold
    p.platform.Key(key::Escape);
    EXPECT_EQ(p.program.settingsFile.LoadSettings() == SettingsLoad::Failed, c.fails);
    EXPECT_EQ(p.program.flags.errorReported, c.fails);
    EXPECT_EQ(p.platform.Bells(), c.fails ? 1 : 0);
    EXPECT_EQ(p.program.settings, c.fails ? Settings{} : Custom());
    EXPECT_EQ(p.program.page.currentIndex, c.fails ? 11 : 8);
  }
}

TEST_F(SettingsFileTest, AShortFileIsReportedAsAReadError) {
  WriteFile(path(), std::string(23, '\x03'));
  EXPECT_FALSE(t.Until([&] { file().LoadSettings(); }));
  EXPECT_EQ(BoxMessage(t.screen()), "A:\\Drive Disk Read Error!");
}

TEST_F(SettingsFileTest, RetrieveWithNoFileKeepsTheSettingsButMovesThePosition) {
  settings() = Custom();
  t.program.page.currentIndex = 2;
  EXPECT_FALSE(t.Until([&] { file().LoadSettings(); }));
  EXPECT_EQ(BoxMessage(t.screen()), "File Tagmora.Dta Not Found!");

  t.platform.Key(key::Escape);
  t.program.flags.redrawNeeded = false;
  EXPECT_EQ(file().LoadSettings(), SettingsLoad::Failed);
  EXPECT_EQ(settings(), Custom());
  EXPECT_EQ(t.program.page.currentIndex, 8);
  EXPECT_TRUE(t.program.flags.redrawNeeded);
}

TEST_F(SettingsFileTest, RetrieveWhileLabelsAreFilledKeepsTheCommentOffAndThePage) {
  WriteFile(path(), Bytes(EncodeSettings(Custom())));  // comment yes, 3.5-inch
  LabelPage& page = t.program.page;
  page.currentIndex = 10;
  page.StoreScanResult("WORK DISK", "", 0xC4, t.program.files);
  EXPECT_TRUE(page.hasFilledLabels);
  EXPECT_EQ(file().LoadSettings(), SettingsLoad::Loaded);
  EXPECT_FALSE(settings().addComment);
  EXPECT_EQ(settings().diskSize, DiskSize::Size35);
  EXPECT_EQ(page.currentIndex, 8);
  EXPECT_TRUE(page.entries[10].filled);  // filled for the other sheet, still kept
  EXPECT_EQ(page.entries[10].title, "WORK DISK");
}

TEST_F(SettingsFileTest, AFailedSaveKeepsThePreviousFile) {
  struct Case {
    const char* what;
    void (*arm)(FailingFileStore&);
  } cases[] = {
      {"create refused", [](FailingFileStore& f) { f.failCreate = 5; }},
      {"write fails", [](FailingFileStore& f) { f.failWrite = 101; }},
      {"short write", [](FailingFileStore& f) { f.shortWrite = 10; }},
      {"close fails", [](FailingFileStore& f) { f.failClose = 162; }},
  };
  const std::string previous = Bytes(EncodeSettings(Custom()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestProgram p;
    auto store = std::make_unique<FailingFileStore>(p.platform.StartupDirectory());
    FailingFileStore& failing = *store;
    p.platform.SetFiles(std::move(store));
    WriteFile(FileIn(p.platform), previous);
    p.program.settingsFile.FindSettingsFile();
    c.arm(failing);
    p.platform.Key(key::Escape);
    p.program.settingsFile.SaveSettings();  // the defaults, over the custom file
    EXPECT_TRUE(p.program.flags.errorReported);
    EXPECT_EQ(p.platform.Bells(), 1);
    EXPECT_EQ(ReadFile(FileIn(p.platform)), previous);
    EXPECT_EQ(Entries(p.platform.StartupDirectory()), std::vector<std::string>{"TAGMORA.DTA"});

    // The next save, without a failure, replaces the file.
    p.program.settingsFile.SaveSettings();
    EXPECT_FALSE(p.program.flags.errorReported);
    EXPECT_EQ(ReadFile(FileIn(p.platform)), Bytes(EncodeSettings(Settings{})));
  }
}

TEST_F(SettingsFileTest, AFailedOpenLeavesTheSettingsAndAFailedReadAppliesTheDefaults) {
  WriteFile(path(), Bytes(EncodeSettings(Custom())));
  auto store = std::make_unique<FailingFileStore>(t.platform.StartupDirectory());
  FailingFileStore& failing = *store;
  t.platform.SetFiles(std::move(store));
  Settings before = Custom();
  before.fileMask = "*.OLD";

  settings() = before;
  failing.failOpen = 150;
  t.platform.Key(key::Escape);
  EXPECT_EQ(file().LoadSettings(), SettingsLoad::Failed);
  EXPECT_EQ(settings(), before);

  failing.failRead = 162;
  t.platform.Key(key::Escape);
  EXPECT_EQ(file().LoadSettings(), SettingsLoad::Failed);
  EXPECT_EQ(settings(), Settings{});

  failing.failClose = 162;  // a record read whole, then a close that fails: not taken over
  settings() = before;
  t.platform.Key(key::Escape);
  EXPECT_EQ(file().LoadSettings(), SettingsLoad::Failed);
  EXPECT_EQ(settings(), Settings{});
  EXPECT_EQ(t.platform.Bells(), 3);
}

TEST_F(SettingsFileTest, PendingIoResultMakesTheOperationsDoNothing) {
  WriteFile(path(), Bytes(EncodeSettings(Custom())));
  t.program.dos.ioResult = 152;
  t.platform.Key(key::Escape);
  file().SaveSettings();
  EXPECT_TRUE(t.program.flags.errorReported);
  EXPECT_EQ(ReadFile(path()), Bytes(EncodeSettings(Custom())));  // nothing created or written
  EXPECT_EQ(t.program.dos.ioResult, 0);
}

TEST_F(SettingsFileTest, ApplyDefaultsLeavesDirectoryAndPageAlone) {
  settings() = Custom();
  settings().directoryPath = "GAMES";
  t.program.page.currentIndex = 4;
  t.program.flags.redrawNeeded = false;
  file().ApplyDefaults();
  Settings expected;
  expected.directoryPath = "GAMES";
  EXPECT_EQ(settings(), expected);
  EXPECT_EQ(t.program.page.currentIndex, 4);
  EXPECT_TRUE(t.program.flags.redrawNeeded);
  EXPECT_TRUE(t.platform.sounds.empty());
}

// Looks at the screen while the program pauses, when the restore notice is up.
class PausePeekingPlatform : public ScriptedPlatform {
 public:
  void Pause(int milliseconds) override {
    if (milliseconds == 2000) screenDuringPause = Video().cells;
    ScriptedPlatform::Pause(milliseconds);
  }
  std::array<TextCell, kScreenCells> screenDuringPause{};
};

TEST(RestoreDefaultsTest, OnlyYesRestoresWithANotice) {
  struct Case {
    uint8_t answer;
    bool restores;
  } cases[] = {{'Y', true}, {'y', true}, {'N', false}, {'n', false}, {key::Escape, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    PausePeekingPlatform platform;
    Program program(platform);
    program.settings = Custom();
    program.page.currentIndex = 5;
    program.screen.FillRect(1, 1, 25, 80, 0x1E, '.');
    const auto before = platform.Video().cells;
    platform.Key(c.answer);
    program.settingsFile.RestoreDefaults(true);
    EXPECT_EQ(platform.Beeps(), 1);
    EXPECT_EQ(program.settings, c.restores ? Settings{} : Custom());
    EXPECT_EQ(program.page.currentIndex, c.restores ? 0 : 5);
    EXPECT_EQ(platform.Video().cells, before);  // the screen is given back
    const bool paused = std::any_of(platform.sounds.begin(), platform.sounds.end(), [](const auto& e) {
      return e.kind == testing::SoundEvent::Pause && e.value == 2000;
    });
    EXPECT_EQ(paused, c.restores);
    if (!c.restores) continue;
    std::string row12;
    for (int col = 1; col <= 80; ++col)
      row12 += static_cast<char>(platform.screenDuringPause[11 * 80 + col - 1].ch);
    const size_t at = row12.find("Restoring Default Varibles");
    ASSERT_NE(at, std::string::npos) << row12;
    EXPECT_EQ(platform.screenDuringPause[11 * 80 + at].attr, program.toolkit.Colors().noticeText | kBlink);
  }
}

TEST(RestoreDefaultsTest, WithoutAskingItIsApplyDefaults) {
  ScriptedPlatform platform;
  Program program(platform);
  program.settings = Custom();
  program.page.currentIndex = 5;
  program.settingsFile.RestoreDefaults(false);
  EXPECT_EQ(program.settings, Settings{});
  EXPECT_EQ(program.page.currentIndex, 5);
  EXPECT_TRUE(platform.sounds.empty());
}

// Start-up's settings step.
class StartupSettingsTest : public ::testing::Test {
 protected:
  TestProgram t;
};

TEST_F(StartupSettingsTest, NoFileGivesTheDefaultsSilently) {
  t.StartUp();
  EXPECT_EQ(t.program.settings, Settings{});
  EXPECT_EQ(t.program.page.currentIndex, 11);
  EXPECT_EQ(t.platform.Bells(), 0);
  EXPECT_FALSE(t.program.flags.redrawNeeded);
  EXPECT_FALSE(fs::exists(FileIn(t.platform)));  // nothing is saved unless asked
}

TEST_F(StartupSettingsTest, AValidFileIsInForce) {
  WriteFile(FileIn(t.platform), Bytes(EncodeSettings(Custom())));
  t.StartUp();
  EXPECT_EQ(t.program.settings, Custom());
  EXPECT_EQ(t.program.page.currentIndex, 8);
  EXPECT_EQ(t.platform.Bells(), 0);
  EXPECT_FALSE(t.program.flags.redrawNeeded);
}

// A printer stock made for one sheet starts the program on it, as F5 would switch to it; a
// stock that suits either keeps the sheet of the settings (the file's, or the defaults').
TEST(StartupSettingsStockTest, AStockMadeForASheetStartsOnIt) {
  Settings file525 = Custom();
  file525.diskSize = DiskSize::Size525;
  const struct {
    const char* stock;
    std::optional<Settings> file;
    DiskSize sheet;
  } cases[] = {
      {"", std::nullopt, DiskSize::Size525},          {"dymo-30258", std::nullopt, DiskSize::Size35},
      {"dymo-30258", file525, DiskSize::Size35},      {"dymo-30258", Custom(), DiskSize::Size35},
      {"avery-5196", std::nullopt, DiskSize::Size35}, {"avery-5197", Custom(), DiskSize::Size525},
      {"dymo-30256", Custom(), DiskSize::Size35},     {"dymo-30256", std::nullopt, DiskSize::Size525},
      {"brother-62", Custom(), DiskSize::Size35},     {"brother-62", file525, DiskSize::Size525},
  };
  for (const auto& c : cases) {
    TestProgram t;
    t.platform.printerStock = c.stock;
    if (c.file) WriteFile(FileIn(t.platform), Bytes(EncodeSettings(*c.file)));
    t.StartUp();
    const std::string what = std::string(c.stock) + (c.file ? " on a file" : " on the defaults");
    EXPECT_EQ(t.program.settings.diskSize, c.sheet) << what;
    EXPECT_EQ(t.program.page.currentIndex, LastPosition(c.sheet)) << what;
    Settings expected = c.file.value_or(Settings{});
    if (expected.diskSize != c.sheet) SwitchSheet(expected);
    EXPECT_EQ(t.program.settings, expected) << what;
    EXPECT_EQ(t.platform.Bells(), 0) << what;
  }
}

TEST(StartupSettingsFailureTest, TheErrorThenTheCorruptedMessageThenTheDefaults) {
  struct Case {
    const char* what;
    std::string bytes;
    bool readOnly;
    const char* error;
  } cases[] = {
      {"read-only file", Bytes(EncodeSettings(Custom())), true, "Unknown DOS Error Number : 5"},
      {"empty file", "", false, "A:\\Drive Disk Read Error!"},
      {"23 bytes", Bytes(EncodeSettings(Custom())).substr(0, 23), false, "A:\\Drive Disk Read Error!"},
      {"25 bytes", Bytes(EncodeSettings(Custom())) + "\n", false, "A:\\Drive Disk Read Error!"},
      {"margins of 255", "\xFF\xFF\xFF\xFF" + Bytes(EncodeSettings(Custom())).substr(4), false,
       "A:\\Drive Disk Read Error!"},
      {"escape as separator", Bytes(EncodeSettings(Custom())).replace(17, 1, "\x1B"), false,
       "A:\\Drive Disk Read Error!"},
      {"a print file",
       "\x1B"
       "E\x1B&l0O\x1B&a3C\x1B(10U\x1B(s0p16.67h8.5v0s0b0T",
       false, "A:\\Drive Disk Read Error!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // escapes: how many of the two boxes the user closes before the run stops.
    for (int escapes = 0; escapes <= 2; ++escapes) {
      TestProgram t;
      const std::string file = FileIn(t.platform);
      WriteFile(file, c.bytes);
      if (c.readOnly) fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
      for (int i = 0; i < escapes; ++i) t.platform.Key(key::Escape);
      const bool finished = t.Until([&] { t.StartUp(); });
      EXPECT_EQ(finished, escapes == 2);
      if (escapes < 2) {
        EXPECT_EQ(BoxMessage(t.screen()), escapes == 0 ? c.error : kCorrupted);
      }
      if (!finished) continue;
      EXPECT_EQ(t.program.settings, Settings{});
      EXPECT_EQ(t.program.page.currentIndex, 11);
      EXPECT_EQ(t.platform.Bells(), 2);
      EXPECT_FALSE(t.program.flags.redrawNeeded);
      EXPECT_EQ(ReadFile(file), c.bytes);  // the file is left as it was
    }
  }
}

// Saved records with a few bytes changed, cut or lengthened: a load never crashes, what it
// leaves is always a set of settings the program could save and load again, and saving and
// loading them again gives the same settings.
TEST(SettingsFuzzTest, DamagedFilesLoadSafely) {
  std::mt19937 random(20240611);
  TestProgram t;
  SettingsFile& file = t.program.settingsFile;
  file.FindSettingsFile();
  const std::string saved = Bytes(EncodeSettings(Custom()));
  int loadedRounds = 0;
  for (int round = 0; round < 1000; ++round) {
    std::string bytes = saved;
    if (random() % 8 == 0) bytes.resize(random() % 40, '\x55');
    for (int changes = static_cast<int>(random() % 3); changes > 0 && !bytes.empty(); --changes) {
      bytes[random() % bytes.size()] = static_cast<char>(random() % 256);
    }
    WriteFile(FileIn(t.platform), bytes);
    t.platform.Key(key::Escape);
    t.program.page.hasFilledLabels = random() % 2 == 0;
    const bool failed = file.LoadSettings() == SettingsLoad::Failed;
    if (bytes.size() != 24) {
      ASSERT_TRUE(failed) << round;
    }
    const Settings& s = t.program.settings;
    ASSERT_TRUE(DecodeSettings(EncodeSettings(s), Settings{}).has_value()) << round;
    ASSERT_LE(s.fileMask.size(), kFileMaskMax);
    ASSERT_LE(s.scanBase.size(), kDriveTextMax);
    ASSERT_TRUE(s.driveText.empty() || s.driveText == "A:\\" || s.driveText == "B:\\") << round;
    ASSERT_TRUE(s.driveText.empty() || s.driveText == s.scanBase) << round;
    ASSERT_FALSE(t.program.page.hasFilledLabels && s.addComment);
    ASSERT_EQ(t.program.page.currentIndex, LastPosition(s.diskSize));
    if (failed) {
      ASSERT_EQ(s, Settings{}) << round;
      continue;
    }
    if (++loadedRounds % 16 != 0) continue;  // saving syncs the disk: round trips on a sample only
    const Settings loaded = s;
    file.SaveSettings();
    ASSERT_FALSE(t.program.flags.errorReported);
    t.program.page.hasFilledLabels = false;
    ASSERT_EQ(file.LoadSettings(), SettingsLoad::Loaded);
    ASSERT_EQ(t.program.settings, loaded) << round;
  }
}

}  // namespace
}  // namespace tagmora
