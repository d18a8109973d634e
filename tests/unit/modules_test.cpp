// The program's modules as the binary loads them: the real files of this build, and a folder
// where they are missing or are not modules, refused in words that name the file. (Where the
// binary finds them, built or installed, the end-to-end and installation tests show.)
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/modules/loaded_modules.h"
#include "support/temp_dir.h"

namespace tagmora::testing {
namespace {

TEST(ModulesTest, TheBuiltModulesLoadAndWork) {
  LoadedModules modules(TAGMORA_MODULE_DIR);
  std::string refusal;
  PageDrawing* drawing = modules.Drawing(refusal);
  ASSERT_NE(drawing, nullptr) << refusal;
  EXPECT_EQ(modules.Drawing(refusal), drawing) << "loaded once";
  std::unique_ptr<PageFonts> fonts = drawing->LoadFonts(refusal);
  ASSERT_NE(fonts, nullptr) << refusal;
  EXPECT_GT(fonts->Glyph(PageFace{}, U'M').advance, 0.5) << "a monospaced M is 0.6 em";

  CupsPrinting* cups = modules.Cups(refusal);
  ASSERT_NE(cups, nullptr) << refusal;
  // A scheduler at a socket that does not exist: the module answers, in its own words.
  TempDir dir;
  const CupsQueue queue = cups->OpenQueue(dir.path() + "/no.sock", "labels", RawCupsDocument(), nullptr);
  EXPECT_EQ(queue.sink, nullptr);
  EXPECT_EQ(queue.refusal, "queue labels: the CUPS scheduler at " + dir.path() + "/no.sock does not answer");
}

// Whether the drawing module is installed is told by a look at the files, loading nothing: a
// file of the module's name that is no module looks installed until it is loaded.
TEST(ModulesTest, TheDrawingModuleLooksInstalledWhereItsFileAndTheFontsAre) {
  EXPECT_TRUE(LoadedModules(TAGMORA_MODULE_DIR).DrawingInstalled());
  TempDir dir;
  LoadedModules modules(dir.path());
  EXPECT_FALSE(modules.DrawingInstalled()) << "no module file";
  dir.File(kDrawingModuleFile, "not a shared object");
  EXPECT_TRUE(modules.DrawingInstalled());
  std::string refusal;
  EXPECT_EQ(modules.Drawing(refusal), nullptr);
  EXPECT_NE(refusal.find("cannot be loaded"), std::string::npos) << refusal;
}

// The fonts that lay pages out without drawing them are read from their files: they need no
// module.
TEST(ModulesTest, TheLayoutFontsNeedNoModule) {
  TempDir dir;
  LoadedModules modules(dir.path());
  std::string refusal;
  const std::unique_ptr<PageFonts> fonts = modules.LayoutFonts(refusal);
  ASSERT_NE(fonts, nullptr) << refusal;
  EXPECT_DOUBLE_EQ(fonts->Glyph(PageFace{}, U'M').advance, 0.6);
  EXPECT_EQ(modules.Drawing(refusal), nullptr) << "no module was there to load";
}

TEST(ModulesTest, AModuleThatCannotBeLoadedIsRefusedInWords) {
  TempDir dir;
  dir.File(kCupsModuleFile, "not a shared object");
  LoadedModules modules(dir.path());
  std::string refusal;
  EXPECT_EQ(modules.Drawing(refusal), nullptr);
  const std::string drawing = dir.path() + "/" + kDrawingModuleFile;
  EXPECT_EQ(refusal, "the program's page drawing module " + drawing +
                         " cannot be loaded (cannot open shared object file: No such file or directory)");
  EXPECT_EQ(modules.Cups(refusal), nullptr);
  const std::string cups = dir.path() + "/" + kCupsModuleFile;
  EXPECT_TRUE(refusal.starts_with("the program's CUPS module " + cups + " cannot be loaded (")) << refusal;
  // A shared object that is no module of the program: the drawing module under the CUPS module's name.
  std::filesystem::copy_file(std::string(TAGMORA_MODULE_DIR) + "/" + kDrawingModuleFile, cups,
                             std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(modules.Cups(refusal), nullptr);
  EXPECT_TRUE(refusal.starts_with("the program's CUPS module " + cups + " is not one (")) << refusal;
}

}  // namespace
}  // namespace tagmora::testing
