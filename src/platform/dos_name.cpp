#include "platform/dos_name.h"

#include "platform/cp437.h"

namespace tagmora {
namespace {

constexpr size_t kBaseLength = 8;
constexpr size_t kExtensionLength = 3;
constexpr size_t kAliasBaseLength = 6;

// The upper-case partners of 80h-A5h in code page 437; the rest of the page folds to itself.
constexpr std::array<uint8_t, 0x26> kUpperHigh = {0x80, 0x9A, 0x45, 0x41, 0x8E, 0x41, 0x8F, 0x80, 0x45, 0x45,
                                                  0x45, 0x49, 0x49, 0x49, 0x8E, 0x8F, 0x90, 0x92, 0x92, 0x4F,
                                                  0x99, 0x4F, 0x55, 0x55, 0x59, 0x99, 0x9A, 0x9B, 0x9C, 0x9D,
                                                  0x9E, 0x9F, 0x41, 0x49, 0x4F, 0x55, 0xA5, 0xA5};

// Characters that alias making replaces by "_" although a long name may hold them.
constexpr std::string_view kReplacedInAlias = "[];,+=";
constexpr std::string_view kIllegalAscii = "\"*+,./:;<=>?[\\]|";

// Decodes one UTF-8 character at text[at]; false for a malformed or overlong sequence.
bool DecodeUtf8(std::string_view text, size_t at, char32_t& ch, size_t& length) {
  const auto lead = static_cast<uint8_t>(text[at]);
  if (lead < 0x80) {
    ch = lead;
    length = 1;
    return true;
  }
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, ch = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, ch = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, ch = lead & 0x07, minimum = 0x10000;
  } else {
    return false;
  }
  if (at + length > text.size()) return false;
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<uint8_t>(text[at + i]);
    if ((next & 0xC0) != 0x80) return false;
    ch = ch << 6 | (next & 0x3F);
  }
  return ch >= minimum && ch <= 0x10FFFF && (ch < 0xD800 || ch > 0xDFFF);
}

// One character of an alias: blanks and dots are dropped by the caller; anything DOS does
// not accept becomes "_".
char AliasChar(uint8_t byte) {
  if (!IsDosNameChar(byte) || kReplacedInAlias.find(static_cast<char>(byte)) != std::string_view::npos) {
    return '_';
  }
  return static_cast<char>(DosUpper(byte));
}

Text AliasPart(std::string_view part, size_t maximum) {
  Text out;
  for (const char c : part) {
    if (out.size() == maximum) break;
    if (c == ' ' || c == '.') continue;
    out.push_back(AliasChar(static_cast<uint8_t>(c)));
  }
  return out;
}

}  // namespace

uint8_t DosUpper(uint8_t byte) {
  if (byte >= 'a' && byte <= 'z') return static_cast<uint8_t>(byte - 'a' + 'A');
  if (byte >= 0x80 && byte < 0x80 + kUpperHigh.size()) return kUpperHigh[byte - 0x80];
  return byte;
}

Text DosUpper(std::string_view text) {
  Text out(text);
  for (char& c : out) c = static_cast<char>(DosUpper(static_cast<uint8_t>(c)));
  return out;
}

bool IsDosNameChar(uint8_t byte) {
  // FFh is a blank on screen; a name holding it could not be told from one with a space.
  if (byte >= 0x80) return byte != 0xFF;
  if (byte <= 0x20 || byte == 0x7F) return false;
  return kIllegalAscii.find(static_cast<char>(byte)) == std::string_view::npos;
}

Text HostNameToCp437(std::string_view hostName) {
  Text out;
  out.reserve(hostName.size());
  for (size_t at = 0; at < hostName.size();) {
    char32_t ch = 0;
    size_t length = 1;
    if (!DecodeUtf8(hostName, at, ch, length)) {
      out.push_back('\0');
      ++at;
      continue;
    }
    const int byte = ch < 0x80 ? static_cast<int>(ch) : UnicodeToCp437(ch);
    out.push_back(byte <= 0 ? '\0' : static_cast<char>(byte));
    at += length;
  }
  return out;
}

Text ValidShortName(std::string_view name) {
  const size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > kBaseLength) return {};
  if (dot != std::string_view::npos && (extension.empty() || extension.size() > kExtensionLength)) return {};
  for (const std::string_view part : {base, extension}) {
    for (const char c : part) {
      if (!IsDosNameChar(static_cast<uint8_t>(c))) return {};
    }
  }
  return DosUpper(name);
}

PaddedName PadDosName(std::string_view dosName) {
  PaddedName padded;
  padded.fill(' ');
  size_t dot = dosName.find('.');
  if (dosName == "." || dosName == "..") dot = std::string_view::npos;
  const std::string_view base = dosName.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view() : dosName.substr(dot + 1);
  base.substr(0, kBaseLength).copy(padded.data(), kBaseLength);
  extension.substr(0, kExtensionLength).copy(padded.data() + kBaseLength, kExtensionLength);
  return padded;
}

void ShortNameTable::Reserve(std::string_view hostName) {
  const Text name = ValidShortName(HostNameToCp437(hostName));
  if (name.empty()) return;
  if (!taken_.insert(PadDosName(name)).second) repeated_.emplace(hostName);
}

Text ShortNameTable::Assign(std::string_view hostName) {
  const Text cp437 = HostNameToCp437(hostName);
  Text name = ValidShortName(cp437);
  if (!name.empty() && !repeated_.contains(std::string(hostName))) return name;
  return MakeAlias(cp437);
}

Text ShortNameTable::MakeAlias(std::string_view name) {
  // Leading dots hide a name; they never start an extension.
  const size_t start = name.find_first_not_of('.');
  name = start == std::string_view::npos ? std::string_view() : name.substr(start);
  const size_t dot = name.rfind('.');
  const Text base = AliasPart(name.substr(0, dot), kAliasBaseLength);
  const Text extension =
      dot == std::string_view::npos ? Text() : AliasPart(name.substr(dot + 1), kExtensionLength);

  uint32_t& number = lastNumber_[base + '.' + extension];
  while (true) {
    const std::string tail = "~" + std::to_string(++number);
    // The number replaces the end of the base once it outgrows two characters.
    Text alias = base.substr(0, kBaseLength > tail.size() ? kBaseLength - tail.size() : 0) + tail;
    if (!extension.empty()) alias += "." + extension;
    if (taken_.insert(PadDosName(alias)).second || number >= 9999999) return alias;
  }
}

}  // namespace tagmora
