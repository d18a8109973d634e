#pragma once
// `tagmora batch`: the second front end of the program, over the same scan, page and printer
// code as the interactive one, without the screen.
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch_disk.h"
#include "batch/batch_options.h"
#include "platform/modules.h"

namespace tagmora {

// The disks of the command line in order, each --images folder replaced by its image files and
// archives (named as a form of image_forms.h is, any case) in natural order (NaturalLess). An
// archive stays one argument: the run reads its images (see BatchRun::Run).
// Returns an empty text, or why a folder cannot be searched. The arguments' paths are moved into
// the disks.
std::string ExpandDisks(std::vector<DiskArgument> arguments, std::vector<BatchDisk>& disks);

// Where a run's words go: the --help text and the --dry-run table, the errors, and the progress
// line and the summary (shown only when the error stream is a terminal). Without `utf8` (a
// locale without UTF-8) every line is ASCII (AsciiText).
struct BatchStreams {
  std::FILE* out;
  std::FILE* err;
  bool errIsTerminal;
  bool utf8 = true;
};

// Runs the command on the arguments after "batch"; `printerVariable` is TAGMORA_PRINTER (null
// when unset); `collection` the user's collection, which --collect writes (made with its folder
// when it is not there); `endSignal` names a signal that asked the run to end (0: none); a PDF, PNG or CUPS
// output is drawn or sent with the module of `modules` it needs. Returns the exit status. A usage
// error is status 2, said in one line and a second that points at --help, before anything is
// read. Nothing is written, and the status is 1, when the destination or the catalogue would
// write into a disk of the run, the settings file or each other (the same file, or the same
// path once resolved). The arguments are let go once they are read, so that a run of thousands
// of disks keeps each path once.
int RunBatchCommand(std::vector<std::string> arguments, const char* printerVariable,
                    const std::string& collection, const std::function<int()>& endSignal,
                    const BatchStreams& streams, Modules& modules);

}  // namespace tagmora
