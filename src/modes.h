#pragma once
// The program's modes, as its first argument names them: what the shell's completion takes of
// each (its options and what its other arguments name) and the command that runs it. main.cpp
// runs them; bash_completion.cpp tells bash of them. A mode is a row here.
#include <string_view>
#include <vector>

#include "batch/batch_options.h"
#include "batch/find_command.h"
#include "launcher.h"
#include "model/command_options.h"
#include "proof/render_command.h"
#include "shell/program_options.h"

namespace tagmora {

struct Mode {
  std::string_view name;  // the first argument; empty for the interactive program
  std::vector<OptionSpelling> (*options)();
  OptionValue operands;  // what its arguments that are no options name (Word: nothing to list)
  // Runs it on the arguments after its name (launcher.h); null for the interactive program,
  // which main.cpp runs on the terminal.
  int (*run)(launcher::Arguments rest);
};

inline std::vector<OptionSpelling> ProgramOptionSpellings() {
  return SpellingsOf(ProgramOptionTable());
}
inline std::vector<OptionSpelling> BatchOptionSpellings() {
  return SpellingsOf(BatchOptionTable());
}

inline constexpr Mode kModes[] = {
    {"", ProgramOptionSpellings, OptionValue::Word, nullptr},
    {"batch", BatchOptionSpellings, OptionValue::Disk, launcher::RunBatch},
    {"find", FindOptionSpellings, OptionValue::Word, launcher::RunFind},
    {"--render", RenderOptionSpellings, OptionValue::File, launcher::RunRender},
};

}  // namespace tagmora
