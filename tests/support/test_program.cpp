#include "support/test_program.h"

#include "platform/dos/cp437.h"

namespace tagmora::testing {

int TestProgram::Run() {
  try {
    return program.Run();
  } catch (const ScriptEnded&) {
    return -1;
  }
}

std::string ScreenText(const Screen& screen, int row, int left, int right) {
  std::string bytes;
  for (int col = left; col <= right; ++col) bytes += static_cast<char>(screen.Cell(row, col).ch);
  return Utf8FromCp437(bytes);
}

std::vector<std::string> ScreenRows(const Screen& screen, int first, int last, int left, int right) {
  std::vector<std::string> rows;
  for (int row = first; row <= last; ++row) rows.push_back(ScreenText(screen, row, left, right));
  return rows;
}

bool ScreenShows(const Screen& screen, std::string_view utf8) {
  for (int row = 1; row <= kScreenRows; ++row) {
    if (screen.RowText(row).find(utf8) != std::string::npos) return true;
  }
  return false;
}

}  // namespace tagmora::testing
