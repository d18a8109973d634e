#pragma once
// Key bytes as a DOS program reads them: a character, or 0 followed by the BIOS scan code.
#include <cstdint>

namespace tagmora::key {

constexpr uint8_t Extended = 0;
constexpr uint8_t Backspace = 8;
constexpr uint8_t Tab = 9;
constexpr uint8_t Enter = 13;
constexpr uint8_t Escape = 27;
constexpr uint8_t NoKey = 255;  // PollKey when nothing waits

}  // namespace tagmora::key

namespace tagmora::scan {

constexpr uint8_t F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66, F9 = 67, F10 = 68;
constexpr uint8_t ShiftF1 = 84;  // Shift+F1 to Shift+F10 are 84 to 93
constexpr uint8_t Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80, PgDn = 81,
                  Ins = 82, Del = 83;
constexpr uint8_t CtrlLeft = 115, CtrlRight = 116, CtrlEnd = 117, CtrlHome = 119;

}  // namespace tagmora::scan
