#pragma once
// Code page 437: the PC's character set. The program keeps every text in code page 437
// bytes; only the terminal sees Unicode.
#include <cstdint>
#include <string>
#include <string_view>

namespace tagmora {

// The Unicode glyph the PC shows for a byte, including the graphic glyphs of 01h-1Fh and 7Fh.
// 00h shows as a blank.
char32_t Cp437ToUnicode(uint8_t byte);

// The code page 437 byte of a Unicode character, or -1 when it has none.
int UnicodeToCp437(char32_t ch);

// Decodes the UTF-8 character of `text` at `i` (within it) and moves `i` past it. Malformed
// bytes yield U+FFFD.
char32_t NextCodePoint(std::string_view text, size_t& i);

// Appends the UTF-8 form of the Unicode character `cp`.
void AppendUtf8(std::string& out, char32_t cp);

// Converts a UTF-8 literal to code page 437 bytes. ASCII (control bytes included) stays as
// it is, so "\x1B(s3B" or "\r\n" pass through; glyphs such as "►" become their byte (10h).
// A character without a code page 437 form becomes "?".
std::string Cp437(std::string_view utf8);

// Converts code page 437 bytes to UTF-8 as the screen shows them (graphic glyphs for control bytes).
std::string Utf8FromCp437(std::string_view bytes);

}  // namespace tagmora
