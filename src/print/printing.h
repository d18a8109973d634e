#pragma once
// The printing room: the renderer that turns the page into printer data, and the channel, the
// writer that sends it and the run that asks for it, wired once.
#include "model/label_page.h"
#include "model/settings.h"
#include "print/label_renderer.h"
#include "print/print_run.h"
#include "print/printer_channel.h"
#include "print/printer_writer.h"
#include "tui/ui_context.h"

namespace tagmora {

struct Printing {
  Printing(const UiContext& ui, const LabelPage& page, const Settings& settings)
      : channel(ui.platform, ui.dos),
        writer(ui, channel),
        renderer(page, settings),
        run(ui, page, settings, renderer, writer, channel) {}

  PrinterChannel channel;
  PrinterWriter writer;
  LabelRenderer renderer;
  PrintRun run;
};

}  // namespace tagmora
