#include "platform/dos/dos_name.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "platform/dos/cp437.h"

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

// Which bytes DOS takes in a file name. The forbidden printable ones include "[ ] ; , + =",
// which long names may hold and aliases turn into "_". FFh is a blank on screen: a name
// holding it could not be told from one with a space.
constexpr std::array<bool, 256> kNameChars = [] {
  std::array<bool, 256> legal{};
  for (int byte = 0x21; byte < 0xFF; ++byte) legal[byte] = byte != 0x7F;
  for (const char c : std::string_view("\"*+,./:;<=>?[\\]|")) legal[static_cast<uint8_t>(c)] = false;
  return legal;
}();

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
  return IsDosNameChar(byte) ? static_cast<char>(DosUpper(byte)) : '_';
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

struct AliasBasis {
  Text base;  // at most 6 characters
  Text extension;
};

constexpr uint32_t kLargestNumber = 9999999;

// What an alias is made of: blanks and dots dropped, the extension what follows the last dot.
AliasBasis AliasBasisOf(std::string_view name) {
  // Leading dots hide a name; they never start an extension.
  const size_t start = name.find_first_not_of('.');
  name = start == std::string_view::npos ? std::string_view() : name.substr(start);
  const size_t dot = name.rfind('.');
  return {AliasPart(name.substr(0, dot), kAliasBaseLength),
          dot == std::string_view::npos ? Text() : AliasPart(name.substr(dot + 1), kExtensionLength)};
}

Text AliasText(const AliasBasis& basis, uint32_t number) {
  const std::string tail = std::string(1, '~').append(std::to_string(number));
  // The number replaces the end of the base once it outgrows two characters.
  Text alias = basis.base.substr(0, kBaseLength > tail.size() ? kBaseLength - tail.size() : 0) + tail;
  if (!basis.extension.empty()) alias.append(1, '.').append(basis.extension);
  return alias;
}

// What AliasText gives, in padded form, made from the padded base and extension.
PaddedName PaddedAlias(PaddedName padded, uint32_t number) {
  char digits[16];
  char* const end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
  const size_t digitCount = static_cast<size_t>(end - digits);
  const size_t baseLength = std::string_view(padded.data(), kAliasBaseLength).find(' ');
  const size_t tailLength = std::min(kBaseLength, digitCount + 1);
  const size_t start = std::min(baseLength == std::string_view::npos ? kAliasBaseLength : baseLength,
                                kBaseLength - tailLength);
  padded[start] = '~';
  std::copy(digits, digits + tailLength - 1, padded.begin() + static_cast<std::ptrdiff_t>(start + 1));
  std::fill(padded.begin() + static_cast<std::ptrdiff_t>(start + tailLength), padded.begin() + kBaseLength,
            ' ');
  return padded;
}

PaddedName PadParts(std::string_view base, std::string_view extension) {
  PaddedName padded;
  padded.fill(' ');
  base.substr(0, kBaseLength).copy(padded.data(), kBaseLength);
  extension.substr(0, kExtensionLength).copy(padded.data() + kBaseLength, kExtensionLength);
  return padded;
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
  return kNameChars[byte];
}

bool AllDosNameChars(std::string_view part) {
  return std::all_of(part.begin(), part.end(), [](char c) { return IsDosNameChar(static_cast<uint8_t>(c)); });
}

Text HostNameToCp437(std::string_view hostName) {
  if (std::all_of(hostName.begin(), hostName.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; })) {
    return Text(hostName);
  }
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
  if (!AllDosNameChars(base) || !AllDosNameChars(extension)) return {};
  return DosUpper(name);
}

PaddedName PadDosName(std::string_view dosName) {
  if (dosName == "." || dosName == "..") return PadParts(dosName, {});
  const size_t dot = dosName.find('.');
  return PadParts(dosName.substr(0, dot),
                  dot == std::string_view::npos ? std::string_view() : dosName.substr(dot + 1));
}

size_t NameSet::Find(const PaddedName& name) const {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a, then mixed so that the low bits spread
  for (const char c : name) hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDull;
  hash ^= hash >> 33;
  const size_t mask = slots_.size() - 1;
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    if (slots_[slot][0] == '\0' || slots_[slot] == name) return slot;
  }
}

bool NameSet::Insert(const PaddedName& name) {
  if ((count_ + 1) * 10 > slots_.size() * 7) Grow();
  PaddedName& slot = slots_[Find(name)];
  if (slot == name) return false;
  slot = name;
  ++count_;
  return true;
}

bool NameSet::Contains(const PaddedName& name) const {
  return !slots_.empty() && slots_[Find(name)] == name;
}

void NameSet::Grow() {
  std::vector<PaddedName> old(std::max<size_t>(64, slots_.size() * 2), PaddedName{});
  old.swap(slots_);
  for (const PaddedName& name : old) {
    if (name[0] != '\0') slots_[Find(name)] = name;
  }
}

void AddTildeName(std::string_view hostName, NameSet& names) {
  if (hostName.find('~') == std::string_view::npos) return;
  const Text name = ValidShortName(HostNameToCp437(hostName));
  if (!name.empty()) names.Insert(PadDosName(name));
}

int ShortNameTable::Next(std::string_view hostName, Text& dosName) {
  const Text cp437 = HostNameToCp437(hostName);
  Text own = ValidShortName(cp437);
  if (!own.empty() && taken_.Insert(PadDosName(own))) {
    dosName = std::move(own);
    return 0;
  }
  if (!tildeNames_) {
    std::shared_ptr<const NameSet> tildeNames;
    if (const int code = tildeNameSource_(tildeNames); code != 0) return code;
    tildeNames_ = tildeNames ? std::move(tildeNames) : std::make_shared<const NameSet>();
  }
  const AliasBasis basis = AliasBasisOf(cp437);
  const PaddedName padded = PadParts(basis.base, basis.extension);
  uint32_t& number = lastNumber_[padded];
  // Give up on uniqueness only past the largest number a name can hold.
  PaddedName alias;
  do {
    alias = PaddedAlias(padded, ++number);
  } while ((tildeNames_->Contains(alias) || !taken_.Insert(alias)) && number < kLargestNumber);
  dosName = AliasText(basis, number);
  return 0;
}

}  // namespace tagmora
