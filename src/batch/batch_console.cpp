#include "batch/batch_console.h"

#include "batch/host_text.h"

namespace tagmora {
namespace {

// Back to the line's start and erase to its end.
constexpr const char* kEraseLine = "\r\x1B[K";

}  // namespace

StdioConsole::StdioConsole(std::FILE* out, std::FILE* err, bool errIsTerminal, bool ascii)
    : out_(out), err_(err), errIsTerminal_(errIsTerminal), ascii_(ascii) {}

StdioConsole::~StdioConsole() {
  ClearProgress();
}

void StdioConsole::ClearProgress() {
  if (!progressShown_) return;
  std::fputs(kEraseLine, err_);
  std::fflush(err_);
  progressShown_ = false;
}

void StdioConsole::Error(const std::string& line) {
  ClearProgress();
  std::fprintf(err_, "tagmora: %s\n", ConsoleText(line, ascii_).c_str());
  std::fflush(err_);
}

void StdioConsole::Progress(const std::string& line) {
  if (!errIsTerminal_) return;
  std::fprintf(err_, "%s%s", kEraseLine, ConsoleText(line, ascii_).c_str());
  std::fflush(err_);
  progressShown_ = true;
}

void StdioConsole::Summary(const std::string& line) {
  if (!errIsTerminal_) return;
  ClearProgress();
  std::fprintf(err_, "tagmora: %s\n", ConsoleText(line, ascii_).c_str());
  std::fflush(err_);
}

void StdioConsole::Table(const std::string& line) {
  ClearProgress();
  std::fprintf(out_, "%s\n", ConsoleText(line, ascii_).c_str());
  if (errIsTerminal_) std::fflush(out_);
}

}  // namespace tagmora
