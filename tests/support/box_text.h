#pragma once
// Reading a box back from the screen.
#include <string>

#include "screen/screen.h"
#include "support/test_program.h"

namespace tagmora::testing {

// The text between the first two double-frame sides "║" on a row, without the blanks around it:
// the message of a box whose text line is that row. Empty when the row has no such box.
inline std::string BoxText(const Screen& screen, int row) {
  const std::string text = ScreenText(screen, row, 1, 80);
  const std::string side = "║";
  const size_t left = text.find(side);
  const size_t right = left == std::string::npos ? left : text.find(side, left + side.size());
  if (right == std::string::npos) return "";
  const std::string inside = text.substr(left + side.size(), right - left - side.size());
  const size_t first = inside.find_first_not_of(' ');
  return first == std::string::npos ? "" : inside.substr(first, inside.find_last_not_of(' ') - first + 1);
}

}  // namespace tagmora::testing
