#pragma once
// The parts of the program kept in modules of their own, so that a run that never draws a page
// nor talks to CUPS never loads Cairo, fontconfig or libcups: the page drawing and CUPS printing.
// Each is loaded when first asked for, and stays for the rest of the process.
#include <memory>
#include <string>

#include "platform/cups_printing.h"
#include "platform/page_drawing.h"

namespace tagmora {

class Modules {
 public:
  virtual ~Modules() = default;
  // The module, or null with `refusal` saying in words why it cannot be had.
  virtual PageDrawing* Drawing(std::string& refusal) = 0;
  virtual CupsPrinting* Cups(std::string& refusal) = 0;
  // Whether the drawing module and the page fonts are where they are installed, by a look at
  // their files that costs a few microseconds and loads nothing: true does not promise that
  // they load (only loading them tells), false that they do not. A caller that may draw can load
  // the module beside its other work when this is true, and at once, to learn why not, when not.
  virtual bool DrawingInstalled() = 0;
  // The page fonts for laying pages out and judging them, not for drawing: read from their files
  // where fonts-urw-base35 installs them, loading neither the drawing module nor fontconfig, with
  // the metrics the drawing module's fonts give for the same files. Null, with `refusal` saying
  // why, where those files or FreeType cannot be had; the drawing module's fonts
  // (PageDrawing::LoadFonts), which fontconfig finds wherever they are, may still load. Each face
  // is opened when first asked for: Glyph throws std::runtime_error, its words naming the file,
  // for one FreeType cannot open.
  virtual std::unique_ptr<PageFonts> LayoutFonts(std::string& refusal) = 0;
};

// Each module's file exports its entry as a C function of this name, which returns the module's
// interface when `version` is the program's own and null otherwise (a module of another build).
inline constexpr const char* kDrawingModuleFile = "tagmora-drawing.so";
inline constexpr const char* kDrawingModuleEntry = "tagmora_drawing_module";
inline constexpr const char* kCupsModuleFile = "tagmora-cups.so";
inline constexpr const char* kCupsModuleEntry = "tagmora_cups_module";

}  // namespace tagmora
