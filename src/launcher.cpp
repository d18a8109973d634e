#include "launcher.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "batch/batch_command.h"
#include "batch/find_command.h"
#include "batch/host_text.h"
#include "platform/host/host_io.h"
#include "platform/modules/loaded_modules.h"
#include "platform/terminal/end_signals.h"
#include "platform/terminal/terminal_check.h"
#include "platform/terminal/undo_stack.h"
#include "proof/render_command.h"
#include "setup/settings_file.h"

namespace tagmora::launcher {

namespace {

template <typename Run>
int InWords(Run run) {
  try {
    return run();
  } catch (const std::bad_alloc&) {
    std::fputs("tagmora: out of memory\n", stderr);
    return 1;
  }
}

// The user's collection: $XDG_DATA_HOME/tagmora/collection.sqlite, or under ~/.local/share.
std::string CollectionPath() {
  if (const char* data = Variable("XDG_DATA_HOME"); data != nullptr && data[0] == '/') {
    return std::string(data) + "/tagmora/collection.sqlite";
  }
  const char* home = Variable("HOME");
  return std::string(home != nullptr ? home : "") + "/.local/share/tagmora/collection.sqlite";
}

}  // namespace

const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

std::string Shown(std::string_view line) {
  return ConsoleText(line, !StreamsTakeUtf8());
}

std::string ShownLines(std::string_view text) {
  const bool ascii = !StreamsTakeUtf8();
  std::string shown;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    shown += ConsoleText(text.substr(0, end), ascii) + (end == std::string_view::npos ? "" : "\n");
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return shown;
}

int RunBatch(Arguments rest) {
  return InWords([rest] {
    UndoStack undo;
    InstallEndSignals(undo);
    LoadedModules modules(ModuleFolder());
    return RunBatchCommand(
        {rest.begin(), rest.end()}, Variable("TAGMORA_PRINTER"), CollectionPath(),
        [] { return PendingEndSignal(); }, {stdout, stderr, StandardErrorIsTerminal(), StreamsTakeUtf8()},
        modules);
  });
}

int RunFind(Arguments rest) {
  return InWords([rest] {
    return RunFindCommand({rest.begin(), rest.end()}, CollectionPath(), stdout, stderr, StreamsTakeUtf8());
  });
}

int RunRender(Arguments rest) {
  return InWords([rest] {
    LoadedModules modules(ModuleFolder());
    // The settings file is kept as a print's would be: an output named otherwise may lead to it.
    const CommandOutcome outcome =
        RenderCommand({rest.begin(), rest.end()}, modules, {SettingsFileKept(kSettingsFileName)});
    std::fputs(ShownLines(outcome.out).c_str(), stdout);
    std::fputs(ShownLines(outcome.error).c_str(), stderr);
    return outcome.status;
  });
}

}  // namespace tagmora::launcher
