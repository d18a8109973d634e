#include "batch/catalogue.h"

#include <cstdio>
#include <iterator>
#include <string_view>

#include "batch/host_text.h"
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

// A JSON string. A host path need not be UTF-8: a byte that is not part of a well-formed sequence
// becomes U+FFFD, so the catalogue stays valid JSON.
std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    const char ch = text[i];
    const auto byte = static_cast<unsigned char>(ch);
    const size_t length = Utf8SequenceAt(text, i);
    if (length == 0) {
      out += "\\ufffd";
      ++i;
    } else if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
      ++i;
    } else if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
      ++i;
    } else {
      out.append(text, i, length);
      i += length;
    }
  }
  return out + "\"";
}

std::string JsonNumberOrNull(int value) {
  return value > 0 ? std::to_string(value) : "null";
}

std::string JsonTextOrNull(const std::string& text) {
  return text.empty() ? "null" : JsonString(text);
}

}  // namespace

const char* const kCsvHeader = "disk,page,position,title,comment,names,left_out,serial,label,error\r\n";

std::string SerialText(uint32_t serial) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X-%04X", static_cast<unsigned>(serial >> 16),
                static_cast<unsigned>(serial & 0xFFFF));
  return text;
}

std::string CsvRow(const CatalogueRow& row) {
  std::string names;
  for (const CatalogueName& name : row.names) names += (names.empty() ? "" : " ") + NameText(name);
  const auto number = [](int value) { return value > 0 ? std::to_string(value) : std::string(); };
  const std::string fields[] = {
      row.disk,
      number(row.page),
      number(row.position),
      Utf8FromCp437(row.title),
      Utf8FromCp437(row.comment),
      names,
      std::to_string(row.leftOut),
      row.serial ? SerialText(*row.serial) : std::string(),
      Utf8FromCp437(row.label),
      row.error,
  };
  std::string line;
  for (size_t i = 0; i < std::size(fields); ++i) line += (i == 0 ? "" : ",") + CsvField(fields[i]);
  return line + "\r\n";
}

std::string JsonRow(const CatalogueRow& row) {
  std::string names;
  for (const CatalogueName& name : row.names)
    names += (names.empty() ? "" : ", ") + JsonString(NameText(name));
  return "  {\"disk\": " + JsonString(row.disk) + ", \"page\": " + JsonNumberOrNull(row.page) +
         ", \"position\": " + JsonNumberOrNull(row.position) +
         ", \"title\": " + JsonString(Utf8FromCp437(row.title)) +
         ", \"comment\": " + JsonString(Utf8FromCp437(row.comment)) + ", \"names\": [" + names +
         "], \"left_out\": " + std::to_string(row.leftOut) +
         ", \"serial\": " + (row.serial ? JsonString(SerialText(*row.serial)) : "null") +
         ", \"label\": " + JsonTextOrNull(Utf8FromCp437(row.label)) +
         ", \"error\": " + JsonTextOrNull(row.error) + "}";
}

CatalogueWriter::CatalogueWriter(FileStore& files, std::string path, CatalogueFormat format)
    : files_(files), path_(std::move(path)), format_(format) {}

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
  return Put(format_ == CatalogueFormat::Csv ? kCsvHeader : "[");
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
