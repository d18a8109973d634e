// The page fonts read from their files (what --fit lays pages out with) against the drawing
// module's fonts, which fontconfig finds and Cairo measures: the same glyph and the same numbers,
// to the last bit, for every face and every character a print can hold; and a face that is
// missing or is no font, refused in words.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/canvas/cairo_drawing.h"
#include "platform/dos/cp437.h"
#include "platform/fonts/file_fonts.h"
#include "platform/fonts/page_font_files.h"
#include "support/temp_dir.h"

namespace tagmora::testing {
namespace {

// Every character the PCL reader gives a glyph for (code page 437, Roman-8's ASCII and
// Latin-1), the dashes and fractions of the proofs' own words, and some no face has.
std::set<char32_t> Characters() {
  std::set<char32_t> characters;
  for (int code = 0; code < 256; ++code) {
    characters.insert(Cp437ToUnicode(static_cast<uint8_t>(code)));
    if (code >= 0x20) characters.insert(static_cast<char32_t>(code));
  }
  characters.insert({U'\u2013', U'\u2014', U'\u00BC', U'\u00BD', U'\uFFFD', U'\u4E00', U'\U0001F600'});
  return characters;
}

std::string FaceName(const PageFace& face) {
  return std::string(PageFontFamily(face.typeface)) + (face.bold ? " bold" : "") +
         (face.italic ? " italic" : "");
}

TEST(PageFontsTest, TheFontsFilesGiveTheDrawingFontsMetricsExactly) {
  std::string error;
  const std::unique_ptr<PageFonts> drawn = CairoDrawing().LoadFonts(error);
  ASSERT_NE(drawn, nullptr) << error;
  const std::unique_ptr<PageFonts> read = FileFonts::Open(PageFontFolders(), error);
  ASSERT_NE(read, nullptr) << error;
  const std::set<char32_t> characters = Characters();
  int inked = 0;
  EveryPageFace([&](const PageFace& face) {
    for (const char32_t ch : characters) {
      const GlyphInfo& want = drawn->Glyph(face, ch);
      const GlyphInfo& got = read->Glyph(face, ch);
      const std::string where = FaceName(face) + ", U+" + std::to_string(static_cast<uint32_t>(ch));
      EXPECT_EQ(got.index, want.index) << where;
      EXPECT_EQ(got.advance, want.advance) << where;
      EXPECT_EQ(got.inkX, want.inkX) << where;
      EXPECT_EQ(got.inkY, want.inkY) << where;
      EXPECT_EQ(got.inkWidth, want.inkWidth) << where;
      EXPECT_EQ(got.inkHeight, want.inkHeight) << where;
      if (want.inkWidth > 0) ++inked;
    }
    return true;
  });
  // Most of them are in every face: the comparison is of real glyphs, not of empty boxes.
  EXPECT_GT(inked, 12 * 250);
  EXPECT_EQ(read->Glyph(PageFace{}, U'\u4E00').index, 0u) << "a character no face has";
}

// The files where the package puts them; a face in Type 1 alone is read from that file.
TEST(PageFontsTest, EachFaceIsItsOpenTypeFileElseItsType1File) {
  const PageFontFolders installed;
  EXPECT_EQ(PageFontFile(PageFace{PageTypeface::Sans, true, true}, installed),
            installed.openType + "NimbusSans-BoldItalic.otf");
  TempDir dir;
  const PageFontFolders folders{dir.Folder("otf") + "/", dir.Folder("t1") + "/"};
  EveryPageFace([&](const PageFace& face) {
    const std::string file = PageFontFile(face, installed);
    const std::string name = std::filesystem::path(file).stem().string();
    const bool mono = face.typeface == PageTypeface::Mono;
    std::filesystem::copy_file(mono ? installed.type1 + name + ".t1" : file,
                               mono ? folders.type1 + name + ".t1" : folders.openType + name + ".otf");
    return true;
  });
  EXPECT_EQ(PageFontFile(PageFace{}, folders), folders.type1 + "NimbusMonoPS-Regular.t1");
  std::string error;
  const std::unique_ptr<PageFonts> fonts = FileFonts::Open(folders, error);
  ASSERT_NE(fonts, nullptr) << error;
  EXPECT_DOUBLE_EQ(fonts->Glyph(PageFace{}, U'M').advance, 0.6) << "Courier's advance";
  EXPECT_GT(fonts->Glyph(PageFace{}, U'M').inkWidth, 0.4);
}

// A face missing is refused when the fonts are opened; one that is no font when it is first
// asked for, which is when it is opened.
TEST(PageFontsTest, AFaceMissingOrNoFontIsRefusedInWords) {
  const PageFontFolders installed;
  TempDir dir;
  const PageFontFolders folders{dir.Folder("otf") + "/", dir.Folder("t1") + "/"};
  EveryPageFace([&](const PageFace& face) {
    if (face.typeface == PageTypeface::Sans && face.bold) return true;
    const std::string file = PageFontFile(face, installed);
    std::filesystem::copy_file(file, folders.openType + std::filesystem::path(file).filename().string());
    return true;
  });
  std::string error;
  EXPECT_EQ(FileFonts::Open(folders, error), nullptr);
  EXPECT_EQ(error,
            "the font \"Nimbus Sans\" was not found; PDF and PNG printing draws with the URW base 35 fonts "
            "(Debian package fonts-urw-base35)");

  dir.File("otf/NimbusSans-Bold.otf", std::string(4096, 'x'));
  std::filesystem::copy_file(PageFontFile(PageFace{PageTypeface::Sans, true, true}, installed),
                             folders.openType + "NimbusSans-BoldItalic.otf");
  const std::unique_ptr<PageFonts> fonts = FileFonts::Open(folders, error);
  ASSERT_NE(fonts, nullptr) << error;
  EXPECT_DOUBLE_EQ(fonts->Glyph(PageFace{}, U'M').advance, 0.6) << "the other faces are fonts";
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      static_cast<void>(fonts->Glyph(PageFace{PageTypeface::Sans, true, false}, U'M'));
      ADD_FAILURE() << "a face that is no font gave a glyph";
    } catch (const std::runtime_error& failure) {
      EXPECT_EQ(std::string(failure.what()),
                "the font \"Nimbus Sans\" could not be opened (" + folders.openType + "NimbusSans-Bold.otf)");
    }
  }
}

// Threads that share the fonts get the glyphs one thread alone gets.
TEST(PageFontsTest, ThreadsShareTheFonts) {
  std::string error;
  const std::unique_ptr<PageFonts> alone = FileFonts::Open(PageFontFolders(), error);
  const std::unique_ptr<PageFonts> shared = FileFonts::Open(PageFontFolders(), error);
  ASSERT_NE(shared, nullptr) << error;
  const std::set<char32_t> characters = Characters();
  std::vector<double> advances;
  EveryPageFace([&](const PageFace& face) {
    for (const char32_t ch : characters) advances.push_back(alone->Glyph(face, ch).advance);
    return true;
  });
  std::atomic<int> differing{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      size_t i = 0;
      EveryPageFace([&](const PageFace& face) {
        for (const char32_t ch : characters)
          if (shared->Glyph(face, ch).advance != advances[i++]) ++differing;
        return true;
      });
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(differing.load(), 0);
}

}  // namespace
}  // namespace tagmora::testing
