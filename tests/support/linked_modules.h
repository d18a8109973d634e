#pragma once
// The modules' code linked into the tests, for what takes the program's Modules: the same page
// drawing and CUPS printing the binary loads from its modules, without loading them.
#include <string>

#include "platform/canvas/cairo_drawing.h"
#include "platform/fonts/file_fonts.h"
#include "platform/modules.h"
#include "platform/sinks/cups_printing.h"

namespace tagmora::testing {

class LinkedModules : public Modules {
 public:
  PageDrawing* Drawing(std::string& /*refusal*/) override { return &CairoDrawing(); }
  CupsPrinting* Cups(std::string& /*refusal*/) override { return &CupsPrintingModule(); }
  bool DrawingInstalled() override { return true; }
  std::unique_ptr<PageFonts> LayoutFonts(std::string& refusal) override {
    return FileFonts::Open(PageFontFolders(), refusal);
  }
};

// The modules of a test that needs no others: they keep no state.
inline LinkedModules& Linked() {
  static LinkedModules modules;
  return modules;
}

}  // namespace tagmora::testing
