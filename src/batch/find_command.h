#pragma once
// `tagmora find`: which disk of the collection holds a file, by DOS masks and words.
#include <cstdio>
#include <string>
#include <vector>

#include "model/command_options.h"

namespace tagmora {

// Runs the command on the arguments after "find"; `collection` is the user's collection, read
// when --catalogue names no other. Prints a line a file found (or, with --json, an array of
// objects) to `out`, errors to `err`. Returns 0 when something was found, 1 when nothing was, 2
// for a usage error or a collection that cannot be read. Without `utf8` (the streams' locale is not
// UTF-8) the lines are ASCII.
int RunFindCommand(const std::vector<std::string>& arguments, const std::string& collection, std::FILE* out,
                   std::FILE* err, bool utf8 = true);

// The --help text, its options' lines from their table.
std::string FindUsage();
// The options of find, for the shell's completion.
std::vector<OptionSpelling> FindOptionSpellings();

}  // namespace tagmora
