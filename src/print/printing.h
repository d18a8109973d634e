#pragma once
// The printing room: the channel, the writer that sends the page's printer data and the run that
// asks for it, wired once.
#include "model/label_page.h"
#include "model/settings.h"
#include "print/print_run.h"
#include "print/printer_channel.h"
#include "print/printer_writer.h"
#include "tui/ui_context.h"

namespace tagmora {

struct Printing {
  Printing(const UiContext& ui, const LabelPage& page, const Settings& settings)
      : channel(ui.platform, ui.dos), writer(ui, channel), run(ui, page, settings, writer, channel) {}

  PrinterChannel channel;
  PrinterWriter writer;
  PrintRun run;
};

}  // namespace tagmora
