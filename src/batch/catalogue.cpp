#include "batch/catalogue.h"

#include <cstdio>
#include <iterator>

#include "platform/cp437.h"

namespace tagmora {
namespace {

constexpr int kShortWrite = 101;

std::string NameText(const CatalogueName& name) {
  return Utf8FromCp437(name.name) + (name.directory ? "\\" : "");
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (const char ch : text) {
    if (ch == '"') out += '"';
    out += ch;
  }
  return out + "\"";
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += ch;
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
  return code != 0 ? code : written < text.size() ? kShortWrite : 0;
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
