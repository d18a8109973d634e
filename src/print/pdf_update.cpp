#include "print/pdf_update.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <string_view>

namespace tagmora {
namespace {

constexpr size_t kTailSearch = 1024;  // the end of a file where "startxref" is looked for

std::string Bytes(const ByteSpool& spool, size_t from, size_t to) {
  std::string bytes(to > from ? to - from : 0, '\0');
  const size_t got = spool.ReadAt(from, {reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()});
  bytes.resize(got);
  return bytes;
}

bool IsWhite(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}
bool IsDelimiter(char c) {
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
         c == '/' || c == '%';
}

// One token of PDF syntax, as a span of the text it was read from.
struct Token {
  enum class Kind : uint8_t {
    Name,
    Integer,
    Number,
    Keyword,
    String,
    DictOpen,
    DictClose,
    ArrayOpen,
    ArrayClose
  };
  Kind kind;
  size_t begin, end;
};

// The tokens of `text`, comments and white space left out; nothing when a string or a hex
// string is not closed.
std::optional<std::vector<Token>> Tokens(std::string_view text) {
  std::vector<Token> tokens;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const char c = text[i];
    const size_t begin = i;
    if (IsWhite(c)) {
      ++i;
    } else if (c == '%') {
      while (i < n && text[i] != '\n' && text[i] != '\r') ++i;
    } else if (c == '(') {
      int depth = 0;
      for (; i < n; ++i) {
        if (text[i] == '\\') {
          ++i;
        } else if (text[i] == '(') {
          ++depth;
        } else if (text[i] == ')' && --depth == 0) {
          break;
        }
      }
      if (i >= n) return std::nullopt;
      tokens.push_back({Token::Kind::String, begin, ++i});
    } else if (c == '<' && i + 1 < n && text[i + 1] == '<') {
      tokens.push_back({Token::Kind::DictOpen, begin, i += 2});
    } else if (c == '>' && i + 1 < n && text[i + 1] == '>') {
      tokens.push_back({Token::Kind::DictClose, begin, i += 2});
    } else if (c == '<') {
      i = text.find('>', i);
      if (i == std::string_view::npos) return std::nullopt;
      tokens.push_back({Token::Kind::String, begin, ++i});
    } else if (c == '[' || c == ']') {
      tokens.push_back({c == '[' ? Token::Kind::ArrayOpen : Token::Kind::ArrayClose, begin, ++i});
    } else {
      // A name, a number or a keyword: up to the next white space or delimiter.
      ++i;
      while (i < n && !IsWhite(text[i]) && !IsDelimiter(text[i])) ++i;
      const std::string_view word = text.substr(begin, i - begin);
      Token::Kind kind = Token::Kind::Keyword;
      if (c == '/') {
        kind = Token::Kind::Name;
      } else if (word.find_first_not_of("0123456789") == std::string_view::npos) {
        kind = Token::Kind::Integer;
      } else if (word.find_first_not_of("+-.0123456789") == std::string_view::npos) {
        kind = Token::Kind::Number;
      }
      tokens.push_back({kind, begin, i});
    }
  }
  return tokens;
}

std::string_view TextOf(std::string_view text, const Token& token) {
  return text.substr(token.begin, token.end - token.begin);
}

std::optional<int> IntegerOf(std::string_view text, const Token& token) {
  if (token.kind != Token::Kind::Integer) return std::nullopt;
  int value = 0;
  const std::string_view digits = TextOf(text, token);
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// Whether tokens [i, i + 3) are a reference "N G R"; its object number in `number`.
bool ReferenceAt(std::string_view text, const std::vector<Token>& tokens, size_t i, int& number) {
  if (i + 2 >= tokens.size() || tokens[i + 2].kind != Token::Kind::Keyword ||
      TextOf(text, tokens[i + 2]) != "R")
    return false;
  const std::optional<int> object = IntegerOf(text, tokens[i]);
  if (!object || !IntegerOf(text, tokens[i + 1])) return false;
  number = *object;
  return true;
}

// The top-level entries of the dictionary that starts at token `open`: each key's token index
// and its value's first token index.
std::map<std::string, size_t> Entries(std::string_view text, const std::vector<Token>& tokens, size_t open) {
  std::map<std::string, size_t> entries;
  if (open >= tokens.size() || tokens[open].kind != Token::Kind::DictOpen) return entries;
  int depth = 0;
  bool key = true;
  for (size_t i = open + 1; i < tokens.size(); ++i) {
    const Token::Kind kind = tokens[i].kind;
    if (depth == 0 && kind == Token::Kind::DictClose) break;
    if (depth == 0 && key) {
      if (kind != Token::Kind::Name) return {};
      entries[std::string(TextOf(text, tokens[i]))] = i + 1;
      key = false;
      continue;
    }
    if (kind == Token::Kind::DictOpen || kind == Token::Kind::ArrayOpen) ++depth;
    if (kind == Token::Kind::DictClose || kind == Token::Kind::ArrayClose) --depth;
    // A value ends where its last token does: a reference takes three.
    int ignored = 0;
    if (depth == 0 && ReferenceAt(text, tokens, i, ignored)) i += 2;
    if (depth == 0) key = true;
  }
  return entries;
}

// An object of a PDF: where its bytes lie (up to the next object or the cross-reference
// table), and its text before any stream data.
struct PdfObject {
  size_t begin = 0, end = 0;
  std::string head;     // "N G obj" and the value, up to the keyword "stream" (or the end)
  size_t streamAt = 0;  // where in the object's bytes the keyword "stream" starts (0: none)
};

struct PdfFile {
  std::map<int, PdfObject> objects;
  int size = 0, catalog = 0, info = 0;
  size_t xref = 0;
};

// The tokens of an object's head, which must begin "N G obj" with N its number.
std::optional<std::vector<Token>> HeadTokens(const PdfObject& object, int number) {
  std::optional<std::vector<Token>> tokens = Tokens(object.head);
  if (!tokens || tokens->size() < 3 || IntegerOf(object.head, (*tokens)[0]) != number ||
      TextOf(object.head, (*tokens)[2]) != "obj")
    return std::nullopt;
  return tokens;
}

std::optional<PdfFile> ReadPdf(const ByteSpool& spool) {
  const size_t size = spool.Size();
  const std::string tail = Bytes(spool, size > kTailSearch ? size - kTailSearch : 0, size);
  const size_t at = tail.rfind("startxref");
  if (at == std::string::npos) return std::nullopt;
  PdfFile file;
  {
    const std::optional<std::vector<Token>> tokens = Tokens(std::string_view(tail).substr(at));
    if (!tokens || tokens->size() < 2) return std::nullopt;
    const std::string_view rest = std::string_view(tail).substr(at);
    const std::optional<int> xref = IntegerOf(rest, (*tokens)[1]);
    if (!xref || *xref <= 0 || static_cast<size_t>(*xref) >= size) return std::nullopt;
    file.xref = static_cast<size_t>(*xref);
  }
  const std::string table = Bytes(spool, file.xref, size);
  const std::optional<std::vector<Token>> tokens = Tokens(table);
  if (!tokens || tokens->empty() || TextOf(table, tokens->front()) != "xref") return std::nullopt;
  std::vector<size_t> offsets;
  size_t i = 1;
  while (i + 1 < tokens->size() && (*tokens)[i].kind == Token::Kind::Integer) {
    const std::optional<int> first = IntegerOf(table, (*tokens)[i]);
    const std::optional<int> count = IntegerOf(table, (*tokens)[i + 1]);
    if (!first || !count || i + 2 + 3 * static_cast<size_t>(*count) > tokens->size()) return std::nullopt;
    i += 2;
    for (int k = 0; k < *count; ++k, i += 3) {
      const std::optional<int> offset = IntegerOf(table, (*tokens)[i]);
      const std::string_view kind = TextOf(table, (*tokens)[i + 2]);
      if (!offset) return std::nullopt;
      if (kind == "n") {
        if (*offset <= 0 || static_cast<size_t>(*offset) >= file.xref) return std::nullopt;
        file.objects[*first + k].begin = static_cast<size_t>(*offset);
        offsets.push_back(static_cast<size_t>(*offset));
      } else if (kind != "f") {
        return std::nullopt;
      }
    }
  }
  if (i >= tokens->size() || TextOf(table, (*tokens)[i]) != "trailer") return std::nullopt;
  const std::map<std::string, size_t> trailer = Entries(table, *tokens, i + 1);
  // A document that is an update already, or has its cross-references in a stream, is not one
  // the drawing module writes.
  if (trailer.contains("/Prev") || trailer.contains("/XRefStm") || !trailer.contains("/Size") ||
      !trailer.contains("/Root"))
    return std::nullopt;
  const std::optional<int> objects = IntegerOf(table, (*tokens)[trailer.at("/Size")]);
  if (!objects || !ReferenceAt(table, *tokens, trailer.at("/Root"), file.catalog)) return std::nullopt;
  file.size = *objects;
  if (trailer.contains("/Info") && !ReferenceAt(table, *tokens, trailer.at("/Info"), file.info))
    return std::nullopt;

  // Each object runs to the next one, the last to the cross-reference table.
  std::sort(offsets.begin(), offsets.end());
  for (auto& [number, object] : file.objects) {
    if (number <= 0 || number >= file.size) return std::nullopt;
    const auto next = std::upper_bound(offsets.begin(), offsets.end(), object.begin);
    object.end = next == offsets.end() ? file.xref : *next;
    // The head is the object's bytes up to the keyword "stream", which stands after the
    // stream's dictionary and before the end of a line; a "stream" anywhere else is no PDF of
    // the drawing module's.
    const std::string bytes = Bytes(spool, object.begin, object.end);
    const size_t stream = bytes.find("stream");
    if (stream != std::string::npos) {
      const size_t after = stream + 6;
      if (stream == 0 || !(IsWhite(bytes[stream - 1]) || bytes[stream - 1] == '>') || after >= bytes.size() ||
          (bytes[after] != '\n' && bytes[after] != '\r'))
        return std::nullopt;
    }
    object.head = bytes.substr(0, stream);
    object.streamAt = stream == std::string::npos ? 0 : stream;
    if (!HeadTokens(object, number)) return std::nullopt;
  }
  if (!file.objects.contains(file.catalog) || (file.info != 0 && !file.objects.contains(file.info)))
    return std::nullopt;
  // Every reference is to an object of the file.
  for (const auto& [number, object] : file.objects) {
    const std::vector<Token> tokens = *HeadTokens(object, number);
    for (size_t i = 3; i < tokens.size(); ++i) {
      int referred = 0;
      if (ReferenceAt(object.head, tokens, i, referred) && !file.objects.contains(referred))
        return std::nullopt;
    }
  }
  return file;
}

// The page tree's root of `file` and its pages; false when the tree is not one flat list of pages.
bool PagesOf(const PdfFile& file, int& root, std::vector<int>& kids) {
  const PdfObject& catalog = file.objects.at(file.catalog);
  const std::optional<std::vector<Token>> tokens = HeadTokens(catalog, file.catalog);
  const std::map<std::string, size_t> entries = Entries(catalog.head, *tokens, 3);
  if (!entries.contains("/Pages") || !ReferenceAt(catalog.head, *tokens, entries.at("/Pages"), root) ||
      !file.objects.contains(root))
    return false;
  const PdfObject& pages = file.objects.at(root);
  const std::optional<std::vector<Token>> pageTokens = HeadTokens(pages, root);
  const std::map<std::string, size_t> tree = Entries(pages.head, *pageTokens, 3);
  // Nothing the pages inherit from the root (a media box, resources) may be lost with it.
  for (const auto& [key, value] : tree)
    if (key != "/Type" && key != "/Kids" && key != "/Count") return false;
  if (!tree.contains("/Kids") || pages.streamAt != 0) return false;
  size_t i = tree.at("/Kids");
  if ((*pageTokens)[i].kind != Token::Kind::ArrayOpen) return false;
  int kid = 0;
  for (++i; i < pageTokens->size() && ReferenceAt(pages.head, *pageTokens, i, kid); i += 3) {
    if (!file.objects.contains(kid) || kid == root) return false;
    const PdfObject& page = file.objects.at(kid);
    const std::optional<std::vector<Token>> pageHead = HeadTokens(page, kid);
    const std::map<std::string, size_t> fields = Entries(page.head, *pageHead, 3);
    if (!fields.contains("/Type") || TextOf(page.head, (*pageHead)[fields.at("/Type")]) != "/Page")
      return false;
    kids.push_back(kid);
  }
  return i < pageTokens->size() && (*pageTokens)[i].kind == Token::Kind::ArrayClose;
}

void Put(ByteSpool& out, std::string_view text) {
  out.Append({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

std::string XrefEntry(size_t offset) {
  char entry[24];
  std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
  return entry;
}

}  // namespace

std::optional<PdfDocumentTail> ReadPdfTail(const ByteSpool& pdf) {
  const std::optional<PdfFile> file = ReadPdf(pdf);
  PdfDocumentTail tail;
  if (!file || !PagesOf(*file, tail.pages, tail.kids)) return std::nullopt;
  tail.size = file->size;
  tail.catalog = file->catalog;
  tail.info = file->info;
  tail.xref = file->xref;
  tail.length = pdf.Size();
  return tail;
}

bool AppendPdfUpdate(const ByteSpool& run, PdfDocumentTail& tail, ByteSpool& update) {
  const std::optional<PdfFile> file = ReadPdf(run);
  int root = 0;
  std::vector<int> kids;
  if (!file || !PagesOf(*file, root, kids)) return false;

  // The run's objects take the numbers after the document's, in order; its catalog, information
  // and page tree are the document's own.
  std::map<int, int> renumbered{{root, tail.pages}, {file->catalog, tail.catalog}};
  if (file->info != 0) renumbered[file->info] = tail.info;
  int next = tail.size;
  for (const auto& [number, object] : file->objects)
    if (!renumbered.contains(number)) renumbered[number] = next++;
  std::vector<std::pair<int, size_t>> written;  // object number, offset in the document

  const size_t start = update.Size();
  for (const auto& [number, object] : file->objects) {
    if (number == root || number == file->catalog || number == file->info) continue;
    const std::vector<Token> tokens = *HeadTokens(object, number);
    std::string head = std::to_string(renumbered.at(number));
    size_t copied = tokens[0].end;
    for (size_t i = 3; i < tokens.size(); ++i) {
      int referred = 0;
      if (!ReferenceAt(object.head, tokens, i, referred)) continue;
      head.append(object.head, copied, tokens[i].begin - copied);
      head += std::to_string(renumbered.at(referred));
      copied = tokens[i].end;
      i += 2;
    }
    head.append(object.head, copied);
    written.emplace_back(renumbered.at(number), tail.length + update.Size() - start);
    Put(update, head);
    // The stream's data, its end and the object's end are copied as they are.
    if (object.streamAt != 0) {
      const std::string rest = Bytes(run, object.begin + object.streamAt, object.end);
      Put(update, rest);
    }
  }

  std::vector<int> all = tail.kids;
  for (const int kid : kids) all.push_back(renumbered.at(kid));
  std::string pages = std::to_string(tail.pages) + " 0 obj\n<< /Type /Pages\n   /Kids [ ";
  for (const int kid : all) pages += std::to_string(kid) + " 0 R ";
  pages += "]\n   /Count " + std::to_string(all.size()) + "\n>>\nendobj\n";
  written.emplace_back(tail.pages, tail.length + update.Size() - start);
  Put(update, pages);

  const size_t xref = tail.length + update.Size() - start;
  std::sort(written.begin(), written.end());
  std::string table = "xref\n";
  for (size_t i = 0; i < written.size();) {
    size_t j = i + 1;
    while (j < written.size() && written[j].first == written[j - 1].first + 1) ++j;
    table += std::to_string(written[i].first) + " " + std::to_string(j - i) + "\n";
    for (; i < j; ++i) table += XrefEntry(written[i].second);
  }
  table +=
      "trailer\n<< /Size " + std::to_string(next) + "\n   /Root " + std::to_string(tail.catalog) + " 0 R\n";
  if (tail.info != 0) table += "   /Info " + std::to_string(tail.info) + " 0 R\n";
  table += "   /Prev " + std::to_string(tail.xref) + "\n>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  Put(update, table);

  tail.size = next;
  tail.kids = std::move(all);
  tail.xref = xref;
  tail.length += update.Size() - start;
  return true;
}

}  // namespace tagmora
