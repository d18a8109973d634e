// fuzz-seconds: 30
// The catalogue rows, the title rules and the console lines over any disk texts and host paths:
// every CSV row reads back as cells of clean UTF-8 that are no formulas, each the field it was
// made of when that was clean text, every JSON row is valid JSON in valid UTF-8 and gives a UTF-8
// path back unchanged, a title is printable ASCII that fits its field, and a path on the console
// holds no control character and reads back as itself.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "batch/catalogue.h"
#include "batch/disk_title.h"
#include "batch/host_text.h"
#include "collection/collection_writer.h"
#include "labels/label_text_entry.h"
#include "platform/dos/cp437.h"

namespace {

using tagmora::CatalogueRow;

[[noreturn]] void Fault() {
  std::abort();
}

// RFC 4180 fields of one row that ends in CR LF.
std::vector<std::string> ReadCsvRow(const std::string& line) {
  if (line.size() < 2 || line.substr(line.size() - 2) != "\r\n") Fault();
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i + 2 < line.size(); ++i) {
    const char ch = line[i];
    if (quoted) {
      if (ch == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (ch == '"') {
        quoted = false;
      } else {
        fields.back() += ch;
      }
    } else if (ch == '"' && fields.back().empty()) {
      quoted = true;
    } else if (ch == ',') {
      fields.emplace_back();
    } else if (ch == '"' || ch == '\r' || ch == '\n') {
      Fault();  // unquoted quote or line end inside a field
    } else {
      fields.back() += ch;
    }
  }
  if (quoted) Fault();
  return fields;
}

bool ValidUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = lead < 0x80                    ? 1
                    : lead >= 0xC2 && lead <= 0xDF ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    const auto second = length > 1 ? static_cast<unsigned char>(text[i + 1]) : 0;
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) {
      return false;
    }
    i += length;
  }
  return true;
}

// A control character but the layout ones (tab, line feed, carriage return): C0, DEL, C1.
bool HasControl(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto ch = static_cast<unsigned char>(text[i]);
    if ((ch < 0x20 && ch != '\t' && ch != '\n' && ch != '\r') || ch == 0x7F) return true;
    if (ch == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F) return true;
  }
  return false;
}

bool LooksLikeFormula(const std::string& text) {
  return !text.empty() && std::string("=+-@\t\r").find(text.front()) != std::string::npos;
}

// A CSV cell read back is clean UTF-8 that no spreadsheet takes for a formula; from a clean
// text it is that text, after a single quote when the text looks like a formula.
bool CellHolds(const std::string& cell, const std::string& text) {
  if (!ValidUtf8(cell) || HasControl(cell) || LooksLikeFormula(cell)) return false;
  if (!ValidUtf8(text) || HasControl(text)) return true;
  return cell == (LooksLikeFormula(text) ? "'" + text : text);
}

// The \xNN of a console line read back as their bytes.
std::string Unescaped(const std::string& shown) {
  const auto hex = [](char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    Fault();
  };
  std::string bytes;
  for (size_t i = 0; i < shown.size(); ++i) {
    if (shown.compare(i, 2, "\\x") != 0) {
      bytes += shown[i];
    } else if (i + 4 > shown.size()) {
      Fault();
    } else {
      bytes += static_cast<char>(hex(shown[i + 2]) * 16 + hex(shown[i + 3]));
      i += 3;
    }
  }
  return bytes;
}

// A host path on the console is valid UTF-8 without any control character, not even a tab or a
// line break; it is the path itself when that was so, and (without a backslash of its own to
// mislead the reading) its \xNN read back give the path.
void CheckConsoleText(const std::string& path) {
  const std::string shown = tagmora::ConsoleText(path);
  const auto plain = [](const std::string& text) {
    return ValidUtf8(text) && !HasControl(text) && text.find_first_of("\t\n\r") == std::string::npos;
  };
  if (!plain(shown)) Fault();
  if (plain(path) && shown != path) Fault();
  if (path.find('\\') == std::string::npos && Unescaped(shown) != path) Fault();
}

// A small strict JSON reader: values, with every string decoded into `strings` in order.
struct JsonReader {
  const std::string& text;
  size_t at = 0;
  std::vector<std::string> strings;

  void Blanks() {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\n')) ++at;
  }
  void Expect(char ch) {
    Blanks();
    if (at >= text.size() || text[at] != ch) Fault();
    ++at;
  }
  bool Next(char ch) {
    Blanks();
    return at < text.size() && text[at] == ch;
  }
  void String() {
    Expect('"');
    std::string out;
    for (;;) {
      if (at >= text.size()) Fault();
      const auto ch = static_cast<unsigned char>(text[at++]);
      if (ch == '"') break;
      if (ch < 0x20) Fault();
      if (ch != '\\') {
        out += static_cast<char>(ch);
        continue;
      }
      if (at >= text.size()) Fault();
      const char escape = text[at++];
      if (escape == '"' || escape == '\\') {
        out += escape;
      } else if (escape == 'u') {
        if (at + 4 > text.size()) Fault();
        const unsigned long code = std::strtoul(text.substr(at, 4).c_str(), nullptr, 16);
        at += 4;
        if (code < 0x80) {
          out += static_cast<char>(code);
        } else if (code == 0xFFFD) {
          out += "\xEF\xBF\xBD";
        } else {
          Fault();  // the writer escapes nothing else
        }
      } else {
        Fault();
      }
    }
    strings.push_back(out);
  }
  void Value() {
    if (Next('"')) return String();
    if (Next('{')) {
      Expect('{');
      if (!Next('}')) {
        do {
          String();
          Expect(':');
          Value();
        } while (Next(',') && (Expect(','), true));
      }
      return Expect('}');
    }
    if (Next('[')) {
      Expect('[');
      if (!Next(']')) {
        do Value();
        while (Next(',') && (Expect(','), true));
      }
      return Expect(']');
    }
    if (text.compare(at, 4, "null") == 0) {
      at += 4;
      return;
    }
    const size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    if (at == start) Fault();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  CatalogueRow row;
  row.disk = input.ConsumeRandomLengthString(64);
  const std::string name = input.ConsumeRandomLengthString(64);
  row.label = input.ConsumeRandomLengthString(16);
  row.error = input.ConsumeRandomLengthString(64);
  const bool labelled = input.ConsumeBool();
  const tagmora::DiskSize sheet =
      input.ConsumeBool() ? tagmora::DiskSize::Size525 : tagmora::DiskSize::Size35;
  const std::string pattern = input.ConsumeRandomLengthString(64);
  if (labelled) {
    row.page = input.ConsumeIntegralInRange(1, 1000);
    row.position = input.ConsumeIntegralInRange(1, 12);
    const tagmora::DiskFields fields{row.label, name, row.page};
    row.title = tagmora::DiskTitle(input.ConsumeBool() ? &pattern : nullptr, fields, sheet);
    row.comment = tagmora::FieldText(tagmora::ExpandTemplate(pattern, fields), sheet);
    for (const std::string& text : {row.title, row.comment}) {
      if (text.size() > static_cast<size_t>(tagmora::LabelTextWidth(sheet))) Fault();
      for (const char ch : text) {
        if (ch < 0x20 || ch > 0x7E) Fault();
      }
    }
    row.error.clear();
  }
  const int names = input.ConsumeIntegralInRange(0, 45);
  for (int i = 0; i < names; ++i)
    row.names.push_back({input.ConsumeRandomLengthString(12), input.ConsumeBool()});
  row.leftOut = input.ConsumeIntegralInRange(0, 100000);
  if (input.ConsumeBool()) row.serial = input.ConsumeIntegral<uint32_t>();

  std::string names_text;
  for (const auto& n : row.names) {
    names_text +=
        (names_text.empty() ? "" : " ") + tagmora::Utf8FromCp437(n.name) + (n.directory ? "\\" : "");
  }
  std::vector<std::string> expected{
      row.disk,
      labelled ? std::to_string(row.page) : "",
      labelled ? std::to_string(row.position) : "",
      tagmora::Utf8FromCp437(row.title),
      tagmora::Utf8FromCp437(row.comment),
      names_text,
      std::to_string(row.leftOut),
      row.serial ? tagmora::SerialText(*row.serial) : "",
      tagmora::Utf8FromCp437(row.label),
      row.error,
  };
  // A disk left out holds its path, its error and its volume's serial and label only.
  if (!row.error.empty()) {
    for (size_t i = 1; i + 3 < expected.size(); ++i) expected[i].clear();
  }
  CheckConsoleText(row.disk);
  const std::vector<std::string> cells = ReadCsvRow(tagmora::CsvRow(row));
  if (cells.size() != expected.size()) Fault();
  for (size_t i = 0; i < cells.size(); ++i) {
    if (!CellHolds(cells[i], expected[i])) Fault();
  }

  const std::string json = tagmora::JsonRow(row);
  if (!ValidUtf8(json)) Fault();
  JsonReader reader{json, 0, {}};
  reader.Value();
  reader.Blanks();
  if (reader.at != json.size()) Fault();
  // The first string after the key "disk" is the path.
  if (reader.strings.size() < 2 || reader.strings[0] != "disk") Fault();
  if (ValidUtf8(row.disk) && reader.strings[1] != row.disk) Fault();
  return 0;
}
