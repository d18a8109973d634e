#include "platform/dos/cp437.h"

#include <array>

namespace tagmora {
namespace {

// clang-format off
constexpr std::array<char32_t, 256> kGlyphs = {
    U'\u0020', U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U'\u0020', U'\u0021', U'\u0022', U'\u0023', U'\u0024', U'\u0025', U'\u0026', U'\u0027',
    U'\u0028', U'\u0029', U'\u002A', U'\u002B', U'\u002C', U'\u002D', U'\u002E', U'\u002F',
    U'\u0030', U'\u0031', U'\u0032', U'\u0033', U'\u0034', U'\u0035', U'\u0036', U'\u0037',
    U'\u0038', U'\u0039', U'\u003A', U'\u003B', U'\u003C', U'\u003D', U'\u003E', U'\u003F',
    U'\u0040', U'\u0041', U'\u0042', U'\u0043', U'\u0044', U'\u0045', U'\u0046', U'\u0047',
    U'\u0048', U'\u0049', U'\u004A', U'\u004B', U'\u004C', U'\u004D', U'\u004E', U'\u004F',
    U'\u0050', U'\u0051', U'\u0052', U'\u0053', U'\u0054', U'\u0055', U'\u0056', U'\u0057',
    U'\u0058', U'\u0059', U'\u005A', U'\u005B', U'\u005C', U'\u005D', U'\u005E', U'\u005F',
    U'\u0060', U'\u0061', U'\u0062', U'\u0063', U'\u0064', U'\u0065', U'\u0066', U'\u0067',
    U'\u0068', U'\u0069', U'\u006A', U'\u006B', U'\u006C', U'\u006D', U'\u006E', U'\u006F',
    U'\u0070', U'\u0071', U'\u0072', U'\u0073', U'\u0074', U'\u0075', U'\u0076', U'\u0077',
    U'\u0078', U'\u0079', U'\u007A', U'\u007B', U'\u007C', U'\u007D', U'\u007E', U'\u2302',
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};
// clang-format on

}  // namespace

char32_t NextCodePoint(std::string_view text, size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0) return U'\uFFFD';
  char32_t cp = lead & (0x3F >> extra);
  for (; extra > 0; --extra) {
    if (i >= text.size()) return U'\uFFFD';
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return U'\uFFFD';
    cp = (cp << 6) | (next & 0x3F);
    ++i;
  }
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

char32_t Cp437ToUnicode(uint8_t byte) {
  return kGlyphs[byte];
}

int UnicodeToCp437(char32_t ch) {
  if (ch < 0x80) return static_cast<int>(ch);
  for (int b = 0x80; b < 256; ++b) {
    if (kGlyphs[b] == ch) return b;
  }
  for (int b = 1; b < 0x20; ++b) {
    if (kGlyphs[b] == ch) return b;
  }
  return ch == U'\u2302' ? 0x7F : -1;
}

std::string Cp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const int byte = UnicodeToCp437(NextCodePoint(utf8, i));
    out += static_cast<char>(byte < 0 ? '?' : byte);
  }
  return out;
}

std::string Utf8FromCp437(std::string_view bytes) {
  std::string out;
  for (char c : bytes) AppendUtf8(out, kGlyphs[static_cast<unsigned char>(c)]);
  return out;
}

}  // namespace tagmora
