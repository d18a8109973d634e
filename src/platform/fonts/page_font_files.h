#pragma once
// Where the page fonts (page_drawing.h) are files: the package fonts-urw-base35 installs each
// face in OpenType and in Type 1, in folders of its own.
#include <string>

#include "platform/page_drawing.h"

namespace tagmora {

struct PageFontFolders {
  std::string openType = "/usr/share/fonts/opentype/urw-base35/";
  std::string type1 = "/usr/share/fonts/type1/urw-base35/";
};

// The family's name, as fontconfig knows it: "Nimbus Mono PS".
const char* PageFontFamily(PageTypeface typeface);

// Why the pages cannot be drawn without the family: "the font "Nimbus Mono PS" was not found;
// ...", naming the package that has it.
std::string PageFontNotFound(PageTypeface typeface);

// The file of `face` that can be read: its OpenType file, else its Type 1 file; empty when
// neither can. A look at the files that loads nothing.
std::string PageFontFile(const PageFace& face, const PageFontFolders& folders);

// Whether `test` holds for every face of the page fonts, asked in turn until it does not.
template <typename Test>
bool EveryPageFace(Test test) {
  for (const PageTypeface typeface : {PageTypeface::Mono, PageTypeface::Serif, PageTypeface::Sans}) {
    for (int style = 0; style < 4; ++style) {
      if (!test(PageFace{typeface, (style & 2) != 0, (style & 1) != 0})) return false;
    }
  }
  return true;
}

}  // namespace tagmora
