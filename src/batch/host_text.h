#pragma once
// Host bytes (file names, paths) on their way to a reader: a console line that no name can
// drive the terminal with, and catalogue text that is valid UTF-8. A host name is any bytes but
// "/" and NUL, so it may hold escape sequences, bells or bytes that are no UTF-8.
#include <cstddef>
#include <string>
#include <string_view>

namespace tagmora {

// The length of the well-formed UTF-8 sequence at text[i], or 0 when there is none (a stray
// byte, an overlong form, a surrogate, beyond U+10FFFF, cut short).
size_t Utf8SequenceAt(std::string_view text, size_t i);

// The line as the console shows it: every C0 control byte, DEL, C1 control and byte outside a
// well-formed UTF-8 sequence written as \xNN (ESC as \x1b); everything else as it is, or with
// `ascii` (a console whose locale has no UTF-8) as AsciiText gives it.
std::string ConsoleText(std::string_view line, bool ascii = false);

// The text in ASCII for a console whose locale has no UTF-8: a character outside ASCII as the
// program's own texts mean it ("3\u20134" as "3-4", "5\u00BC" as "5 1/4"), any other (of a name)
// as \xNN of each of its bytes; every other byte as it is.
std::string AsciiText(std::string_view text);

// The text as valid UTF-8: a byte outside a well-formed sequence, and every control character
// but tab, line feed and carriage return, becomes U+FFFD.
std::string CleanUtf8(std::string_view text);

// A JSON string of the text. A host path need not be UTF-8: a byte that is not part of a
// well-formed sequence becomes U+FFFD, so the output stays valid JSON.
std::string JsonString(const std::string& text);

}  // namespace tagmora
