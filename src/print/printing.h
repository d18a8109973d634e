#pragma once
// The printing room: the renderer that turns the page into printer data, and the channel, the
// writer that sends it and the run that asks for it, wired once.
#include "model/flags.h"
#include "model/label_page.h"
#include "model/settings.h"
#include "platform/dos_state.h"
#include "platform/platform.h"
#include "print/label_renderer.h"
#include "print/print_run.h"
#include "print/printer_channel.h"
#include "print/printer_writer.h"
#include "screen/screen.h"
#include "tui/dos_error.h"
#include "tui/toolkit.h"

namespace tagmora {

struct Printing {
  Printing(Platform& platform, DosState& dos, Flags& flags, Screen& screen, Toolkit& toolkit,
           DosErrorReporter& errors, const LabelPage& page, const Settings& settings)
      : channel(platform, dos),
        writer(platform, channel, toolkit, errors),
        renderer(page, settings),
        run(platform, screen, toolkit, page, settings, renderer, writer, channel, errors, flags) {}

  PrinterChannel channel;
  PrinterWriter writer;
  LabelRenderer renderer;
  PrintRun run;
};

}  // namespace tagmora
