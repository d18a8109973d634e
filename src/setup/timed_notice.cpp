#include "setup/timed_notice.h"

namespace tagmora {

void ShowTimedNotice(Platform& platform, Screen& screen, Toolkit& toolkit, ScreenSave& save,
                     std::string_view text, const std::function<void()>& afterPause) {
  constexpr int kRow = 10, kRows = 6;
  const ColorScheme& colors = toolkit.Colors();
  screen.SaveRect(kRow, 1, kRows, kScreenCols, save);
  toolkit.InfoBox(kRow, colors.noticeFrame, colors.noticeText | kBlink, text, kSingleFrame, true);
  platform.Pause(2000);
  if (afterPause) afterPause();
  screen.RestoreRect(kRow, 1, kRows, kScreenCols, save);
}

}  // namespace tagmora
