#pragma once
// `tagmora --render IN.PCL OUT.pdf|OUT.png [--sheet 5.25|3.5]`: turns a print file made
// earlier into a PDF, or into PNG proofs on the outlines of the sheet's label stock (5.25-inch
// unless told), and tells for every page how many lines of text fall outside their own label
// (LineJudge), and for every sheet of labels which start rows and left margins would put them
// all inside (found by moving its lines by whole rows and columns from where the print put
// them), on standard output and in the PNG's margin. Pages with nothing on them are counted, not drawn (a
// print with no text at all still gives its one blank sheet). What it reads is bounded: the print file is a
// regular file of at most kMaxRenderInputBytes, and it draws at most kMaxRenderPages pages, each of at most
// kMaxPageGlyphs characters (pcl_page.h); a print beyond these is refused before anything is
// written, and so is a file that holds no print at all (print_file_check.h; judged on its first
// 64 KiB).
#include <cstddef>
#include <string>
#include <vector>

#include "model/command_options.h"
#include "platform/host/output_guard.h"
#include "platform/modules.h"

namespace tagmora {

inline constexpr size_t kMaxRenderInputBytes = size_t{64} * 1024 * 1024;
inline constexpr int kMaxRenderPages = 1000;

struct CommandOutcome {
  int status = 0;     // 0 done; 1 the input could not be read or drawn, or the output written; 2 misuse
  std::string out;    // for standard output
  std::string error;  // for standard error: one line, and for misuse a second that points at --help
};

// `arguments` are those after --render. The pages are drawn with the drawing module of `modules`;
// without it the command fails in words. No output file (each page of a proof) is written over
// the print file, one of `kept` or an existing disk (OutputGuard): such a command fails in
// words before anything is written, and a file that becomes one later is not written. The print file is read
// in pieces three times (checked whole, its sheets judged, then drawn), and each page is drawn and let go as
// it ends, so the memory used does not grow with the number of pages.
CommandOutcome RenderCommand(const std::vector<std::string>& arguments, Modules& modules,
                             const std::vector<KeptFile>& kept = {});

// The options after --render (--sheet, --help), for the shell's completion.
std::vector<OptionSpelling> RenderOptionSpellings();
// What --render does, in lines for a usage text; and its --help text, those lines among them.
std::string RenderAbout();
std::string RenderUsage();

}  // namespace tagmora
