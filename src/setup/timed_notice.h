#pragma once
// A blinking notice over rows 10 to 15 that stays two seconds, for the steps of Setup that
// touch the settings or the drive.
#include <functional>
#include <string_view>

#include "platform/platform.h"
#include "screen/screen.h"
#include "tui/toolkit.h"

namespace tagmora {

// Saves rows 10-15, shows the notice, waits 2000 ms, runs `afterPause` (whose own error boxes
// open over the notice), then gives the rows back.
void ShowTimedNotice(Platform& platform, Screen& screen, Toolkit& toolkit, ScreenSave& save,
                     std::string_view text, const std::function<void()>& afterPause = {});

}  // namespace tagmora
