#pragma once
// What the launcher's files share: the variables as they are read, the lines the standard streams
// are given, and the commands of the modes that run without the screen (the rows of modes.h).
#include <span>
#include <string>
#include <string_view>

namespace tagmora::launcher {

using Arguments = std::span<char* const>;

// The variable `name` when it is set and not empty, else null.
const char* Variable(const char* name);
// A line for a standard stream: a name's control bytes as \xNN, and in a locale without UTF-8 in
// ASCII alone (AsciiText), as batch mode writes its lines.
std::string Shown(std::string_view line);
// Lines for a standard stream, each Shown.
std::string ShownLines(std::string_view text);

// The modes' commands, on the arguments after the mode's name: each returns the exit status, and
// memory running out ends it in words, not with an abort.
int RunBatch(Arguments rest);
int RunFind(Arguments rest);
int RunRender(Arguments rest);

}  // namespace tagmora::launcher
