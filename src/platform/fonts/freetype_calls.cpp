/*
 * Fills the FreeType function pointers from the shared library once, at construction.
 */
#include "platform/fonts/freetype_calls.h"

namespace tagmora {

FreetypeCalls::FreetypeCalls() : library_("FreeType", "libfreetype.so.6") {
  SharedLibrary& l = library_;
  // The chain ends at the first function not found, leaving the later pointers null.
  static_cast<void>(l.Find("FT_Init_FreeType", begin) && l.Find("FT_Done_FreeType", end) &&
                    l.Find("FT_New_Face", openFace) && l.Find("FT_Done_Face", closeFace) &&
                    l.Find("FT_Set_Char_Size", setCharSize) && l.Find("FT_Select_Charmap", selectCharmap) &&
                    l.Find("FT_Get_Char_Index", charIndex) && l.Find("FT_Load_Glyph", loadGlyph));
}

}  // namespace tagmora
