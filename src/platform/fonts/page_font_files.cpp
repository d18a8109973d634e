/*
 * Finds a face's font file by joining a family stem and a style suffix and trying the OpenType
 * folder before the Type 1 one. The stems and the spaced family names are separate tables, to be
 * changed together.
 */
#include "platform/fonts/page_font_files.h"

#include <unistd.h>

namespace tagmora {

namespace {

const char* FileFamily(PageTypeface typeface) {
  switch (typeface) {
    case PageTypeface::Mono: return "NimbusMonoPS";
    case PageTypeface::Serif: return "NimbusRoman";
    case PageTypeface::Sans: return "NimbusSans";
  }
  return "";
}

const char* FileStyle(const PageFace& face) {
  if (face.bold) return face.italic ? "-BoldItalic" : "-Bold";
  return face.italic ? "-Italic" : "-Regular";
}

}  // namespace

const char* PageFontFamily(PageTypeface typeface) {
  switch (typeface) {
    case PageTypeface::Mono: return "Nimbus Mono PS";
    case PageTypeface::Serif: return "Nimbus Roman";
    case PageTypeface::Sans: return "Nimbus Sans";
  }
  return "";
}

std::string PageFontNotFound(PageTypeface typeface) {
  return std::string("the font \"") + PageFontFamily(typeface) +
         "\" was not found; PDF and PNG printing draws with the URW base 35 fonts "
         "(Debian package fonts-urw-base35)";
}

std::string PageFontFile(const PageFace& face, const PageFontFolders& folders) {
  const std::string name = std::string(FileFamily(face.typeface)) + FileStyle(face);
  // The folders are joined as they stand, so each must end in a slash: bold Serif gives
  // NimbusRoman-Bold.otf, then NimbusRoman-Bold.t1.
  for (const std::string& file : {folders.openType + name + ".otf", folders.type1 + name + ".t1"}) {
    // Only readability is tested; a file that is no font fails later, in FileFonts::Opened.
    if (access(file.c_str(), R_OK) == 0) return file;
  }
  return "";
}

}  // namespace tagmora
