#include "batch/catalogue.h"

#include <cstdio>
#include <iterator>
#include <string_view>

#include "batch/host_text.h"
#include "collection/collection_writer.h"
#include "platform/dos/cp437.h"
#include "platform/dos_errors.h"

namespace tagmora {
namespace {

std::string NameText(const CatalogueName& name) {
  return Utf8FromCp437(name.name) + (name.directory ? "\\" : "");
}

// A CSV cell. A spreadsheet takes a cell that begins with = + - @ (or a tab or carriage return)
// for a formula, which a volume label or a file name must never become: such a cell starts with
// a single quote. A host path need not be clean text: see CleanUtf8.
std::string CsvField(const std::string& text) {
  std::string cell = CleanUtf8(text);
  if (!cell.empty() && std::string_view("=+-@\t\r").find(cell.front()) != std::string_view::npos) {
    cell.insert(0, 1, '\'');
  }
  if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
  std::string out = "\"";
  for (const char ch : cell) {
    if (ch == '"') out += '"';
    out += ch;
  }
  return out + "\"";
}

std::string JsonNumberOrNull(int value) {
  return value > 0 ? std::to_string(value) : "null";
}

std::string JsonTextOrNull(const std::string& text) {
  return text.empty() ? "null" : JsonString(text);
}

std::string NamesJoined(const CatalogueRow& row, const char* separator,
                        std::string (*cell)(const std::string&)) {
  std::string names;
  for (const CatalogueName& name : row.names)
    names += (names.empty() ? "" : separator) + cell(NameText(name));
  return names;
}

std::string Same(const std::string& text) {
  return text;
}

std::string NumberOrEmpty(int value) {
  return value > 0 ? std::to_string(value) : std::string();
}

std::string Serial(const CatalogueRow& row) {
  return row.serial ? SerialText(*row.serial) : std::string();
}

}  // namespace

const CatalogueColumn kCatalogueColumns[kCatalogueColumnCount] = {
    {"disk", [](const CatalogueRow& r) { return r.disk; },
     [](const CatalogueRow& r) { return JsonString(r.disk); }},
    {"page", [](const CatalogueRow& r) { return NumberOrEmpty(r.page); },
     [](const CatalogueRow& r) { return JsonNumberOrNull(r.page); }},
    {"position", [](const CatalogueRow& r) { return NumberOrEmpty(r.position); },
     [](const CatalogueRow& r) { return JsonNumberOrNull(r.position); }},
    {"title", [](const CatalogueRow& r) { return Utf8FromCp437(r.title); },
     [](const CatalogueRow& r) { return JsonString(Utf8FromCp437(r.title)); }},
    {"comment", [](const CatalogueRow& r) { return Utf8FromCp437(r.comment); },
     [](const CatalogueRow& r) { return JsonTextOrNull(Utf8FromCp437(r.comment)); }},
    {"names", [](const CatalogueRow& r) { return NamesJoined(r, " ", Same); },
     [](const CatalogueRow& r) { return "[" + NamesJoined(r, ", ", JsonString) + "]"; }},
    {"left_out", [](const CatalogueRow& r) { return std::to_string(r.leftOut); },
     [](const CatalogueRow& r) { return std::to_string(r.leftOut); }},
    {"serial", Serial, [](const CatalogueRow& r) { return JsonTextOrNull(Serial(r)); }},
    {"label", [](const CatalogueRow& r) { return Utf8FromCp437(r.label); },
     [](const CatalogueRow& r) { return JsonTextOrNull(Utf8FromCp437(r.label)); }},
    {"error", [](const CatalogueRow& r) { return r.error; },
     [](const CatalogueRow& r) { return JsonTextOrNull(r.error); }},
};

std::string CsvHeader() {
  std::string line;
  for (const CatalogueColumn& column : kCatalogueColumns)
    line += (line.empty() ? "" : ",") + std::string(column.name);
  return line + "\r\n";
}

namespace {

// A disk left out is on no label: it has its path, its error and its volume, when that was read.
bool Holds(const CatalogueRow& row, const CatalogueColumn& column) {
  const std::string_view name = column.name;
  return row.error.empty() || name == "disk" || name == "error" || name == "serial" || name == "label";
}

}  // namespace

std::string CsvRow(const CatalogueRow& row) {
  std::string line;
  for (const CatalogueColumn& column : kCatalogueColumns) {
    line += (&column == kCatalogueColumns ? "" : ",") + (Holds(row, column) ? CsvField(column.csv(row)) : "");
  }
  return line + "\r\n";
}

std::string JsonRow(const CatalogueRow& row) {
  std::string object;
  for (const CatalogueColumn& column : kCatalogueColumns) {
    object += (object.empty() ? "{" : ", ") + JsonString(column.name) + ": " +
              (Holds(row, column) ? column.json(row) : "null");
  }
  return "  " + object + "}";
}

CatalogueWriter::CatalogueWriter(FileStore& files, std::string path, CatalogueFormat format,
                                 std::shared_ptr<const OutputGuard> guard)
    : files_(files), path_(std::move(path)), format_(format), guard_(std::move(guard)) {}

CatalogueWriter::~CatalogueWriter() {
  if (handle_ >= 0) files_.Discard(handle_);
}

int CatalogueWriter::Put(const std::string& text) {
  size_t written = 0;
  const int code = files_.Write(handle_, text.data(), text.size(), written);
  return code != 0 ? code : written < text.size() ? kDiskWriteError : 0;
}

int CatalogueWriter::Open() {
  if (const int code = files_.Create(path_, handle_); code != 0) {
    handle_ = -1;
    return code;
  }
  return Put(format_ == CatalogueFormat::Csv ? CsvHeader() : "[");
}

int CatalogueWriter::Write(const CatalogueRow& row) {
  if (format_ == CatalogueFormat::Csv) return Put(CsvRow(row));
  return Put((rows_++ == 0 ? "\n" : ",\n") + JsonRow(row));
}

int CatalogueWriter::Close() {
  if (format_ == CatalogueFormat::Json) {
    if (const int code = Put(rows_ == 0 ? "]\n" : "\n]\n"); code != 0) return code;
  }
  const int handle = handle_;
  handle_ = -1;
  return files_.Close(handle);
}

}  // namespace tagmora
