#pragma once
// The run's words on the standard streams: errors on stderr, the --dry-run table on stdout, and
// the progress line (rewritten in place) and the summary that replaces it at the end on stderr
// only when stderr is a terminal: on a pipe a run that fails nowhere says nothing there. Every
// line goes out as ConsoleText, so a disk's name shows its control bytes as \xNN, and with
// `ascii` (a locale without UTF-8) in ASCII alone.
#include <cstdio>
#include <string>

#include "batch/batch_run.h"

namespace tagmora {

class StdioConsole : public BatchConsole {
 public:
  StdioConsole(std::FILE* out, std::FILE* err, bool errIsTerminal, bool ascii = false);
  // Takes the progress line away.
  ~StdioConsole() override;

  void Error(const std::string& line) override;
  void Progress(const std::string& line) override;
  void Table(const std::string& line) override;
  void Summary(const std::string& line) override;

 private:
  void ClearProgress();

  std::FILE* out_;
  std::FILE* err_;
  bool errIsTerminal_;
  bool ascii_;
  bool progressShown_ = false;
};

}  // namespace tagmora
