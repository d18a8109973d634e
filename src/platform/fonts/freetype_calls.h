#pragma once
// The functions of FreeType that reading the page fonts' metrics calls, found in the library
// when the fonts are first opened (dlopen), as zlib's are (images/zlib_calls.h): the program that
// draws the screen links neither FreeType nor anything that brings it.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

#include "platform/images/shared_library.h"

namespace tagmora {

class FreetypeCalls {
 public:
  FreetypeCalls();

  // Whether the library was found, with every function below; else Problem says why not.
  bool Loaded() const { return library_.Problem().empty(); }
  const std::string& Problem() const { return library_.Problem(); }

  decltype(&FT_Init_FreeType) begin = nullptr;
  decltype(&FT_Done_FreeType) end = nullptr;
  decltype(&FT_New_Face) openFace = nullptr;
  decltype(&FT_Done_Face) closeFace = nullptr;
  decltype(&FT_Set_Char_Size) setCharSize = nullptr;
  decltype(&FT_Select_Charmap) selectCharmap = nullptr;
  decltype(&FT_Get_Char_Index) charIndex = nullptr;
  decltype(&FT_Load_Glyph) loadGlyph = nullptr;

 private:
  SharedLibrary library_;
};

}  // namespace tagmora
