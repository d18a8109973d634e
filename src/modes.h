#pragma once
// The program's modes, as its first argument names them, and what the shell's completion takes of
// each: its options and what its other arguments name. main.cpp runs them; bash_completion.cpp
// tells bash of them. A mode is a row here, and main.cpp's command for it.
#include <string_view>
#include <vector>

#include "batch/batch_options.h"
#include "batch/find_command.h"
#include "model/command_options.h"
#include "proof/render_command.h"
#include "shell/program_options.h"

namespace tagmora {

enum class Mode { Program, Batch, Find, Render };

struct ModeWords {
  Mode mode;
  std::string_view name;  // the first argument; empty for the interactive program
  std::vector<OptionSpelling> (*options)();
  OptionValue operands;  // what its arguments that are no options name (Word: nothing to list)
};

inline std::vector<OptionSpelling> ProgramOptionSpellings() {
  return SpellingsOf(ProgramOptionTable());
}
inline std::vector<OptionSpelling> BatchOptionSpellings() {
  return SpellingsOf(BatchOptionTable());
}

inline constexpr ModeWords kModes[] = {
    {Mode::Program, "", ProgramOptionSpellings, OptionValue::Word},
    {Mode::Batch, "batch", BatchOptionSpellings, OptionValue::Disk},
    {Mode::Find, "find", FindOptionSpellings, OptionValue::Word},
    {Mode::Render, "--render", RenderOptionSpellings, OptionValue::File},
};

}  // namespace tagmora
