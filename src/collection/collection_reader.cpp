#include "collection/collection_reader.h"

#include <algorithm>

#include "collection/collection_schema.h"
#include "collection/name_match.h"
#include "platform/dos/cp437.h"

namespace tagmora {
namespace {

constexpr const char* kFileColumns =
    "SELECT f.disk_id, f.path, f.name, f.long_name, f.size, f.attributes, f.date, f.time FROM files f";

// A column as the type the schema gives it; a crafted file may hold any other there.
std::string TextOf(const SqlValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* number = std::get_if<int64_t>(&value)) return std::to_string(*number);
  return "";
}

int64_t IntegerOf(const SqlValue& value) {
  const auto* number = std::get_if<int64_t>(&value);
  return number != nullptr ? *number : 0;
}

void FileRow(SqlRows& rows, FoundFile& file) {
  file.diskId = IntegerOf(rows.Column(0));
  file.path = TextOf(rows.Column(1));
  file.name = TextOf(rows.Column(2));
  file.longName = TextOf(rows.Column(3));
  file.size = IntegerOf(rows.Column(4));
  file.attributes = IntegerOf(rows.Column(5));
  file.date = TextOf(rows.Column(6));
  file.time = TextOf(rows.Column(7));
}

// The SQL that narrows the files to those a mask may match, its parameters added to `values`.
// `firsts`: the characters the bases of the files begin with, by which a base that begins with one
// "?" and then a literal is looked up as a range of the index for each.
std::string MaskCondition(const DosMask& mask, const std::vector<std::string>& firsts,
                          std::vector<SqlValue>& values) {
  const MaskLookup lookup = LookupOf(mask);
  std::vector<std::string> terms;
  const bool byFirsts = !lookup.baseAfterFirst.empty();
  const auto part = [&](const char* column, const std::string& value, bool exact) {
    if (exact) {
      terms.push_back(std::string(column) + " = ?");
      values.emplace_back(value);
    } else if (value != "*") {
      terms.push_back(std::string(column) + " GLOB ?");
      values.emplace_back(value);
    }
  };
  // Looked up by the base's ranges, the extension is tested on the rows they give ("+": not by its
  // own index).
  part(byFirsts ? "+f.extension" : "f.extension", lookup.extension, lookup.extensionExact);
  part("f.base", lookup.base, lookup.baseExact);
  if (byFirsts) {
    std::string ranges;
    for (const std::string& first : firsts) {
      ranges += (ranges.empty() ? "" : " OR ") + std::string("(f.base >= ? AND f.base < ?)");
      values.emplace_back(first + lookup.baseAfterFirst);
      values.emplace_back(PrefixEnd(first + lookup.baseAfterFirst));
    }
    terms.push_back(ranges.empty() ? "0" : "(" + ranges + ")");
  }
  if (!lookup.baseExact && !lookup.basePrefix.empty()) {
    // The prefix as a range, which the base's index answers whatever the GLOB is bound to.
    terms.push_back("f.base >= ? AND f.base < ?");
    values.emplace_back(lookup.basePrefix);
    values.emplace_back(PrefixEnd(lookup.basePrefix));
  }
  if (terms.empty()) return "1";
  std::string condition;
  for (const std::string& term : terms) condition += (condition.empty() ? "" : " AND ") + term;
  return "(" + condition + ")";
}

}  // namespace

std::unique_ptr<CollectionReader> CollectionReader::Open(const std::string& path, std::string& problem,
                                                         bool& none) {
  none = false;
  DatabaseError error = DatabaseError::None;
  std::string message;
  std::unique_ptr<Database> db =
      OpenDatabase(path, DatabaseAccess::Read, kCollectionWaitMilliseconds, error, message);
  if (!db) {
    none = error == DatabaseError::NotFound;
    problem = DatabaseProblem(path, error, message);
    return nullptr;
  }
  // One snapshot for the whole search.
  if ((error = db->Execute("BEGIN")) != DatabaseError::None) {
    problem = DatabaseProblem(path, error, db->Message());
    return nullptr;
  }
  const CollectionCheck check = CheckCollection(*db, path);
  switch (check.state) {
    case CollectionState::Collection: break;
    case CollectionState::New:
      none = true;
      problem = path + " holds no collection yet";
      return nullptr;
    case CollectionState::Other: problem = check.problem; return nullptr;
  }
  return std::unique_ptr<CollectionReader>(new CollectionReader(std::move(db), path, check.version));
}

DatabaseError CollectionReader::ReadDisk(FoundFile& file, bool& known) {
  known = false;
  const SqlValue id[] = {file.diskId};
  std::unique_ptr<SqlRows> rows;
  DatabaseError error = db_->Query(
      "SELECT d.label, d.serial, d.digest, d.path, d.form, substr(d.last_seen, 1, 10), "
      "EXISTS (SELECT 1 FROM paths p WHERE p.disk_id = d.id AND p.path = d.path), "
      "(SELECT p.path || char(0) || p.form FROM paths p WHERE p.disk_id = d.id ORDER BY p.last_seen DESC "
      "LIMIT 1) FROM disks d WHERE d.id = ?",
      id, rows);
  if (error != DatabaseError::None) return error;
  if (rows->Next()) {
    known = true;
    file.label = TextOf(rows->Column(0));
    file.serial = TextOf(rows->Column(1));
    file.digest = TextOf(rows->Column(2));
    file.diskPath = TextOf(rows->Column(3));
    file.form = TextOf(rows->Column(4));
    const std::string lastSeen = TextOf(rows->Column(5));
    const std::string latest = TextOf(rows->Column(7));
    if (IntegerOf(rows->Column(6)) == 0) {
      if (const size_t end = latest.find('\0'); end != std::string::npos) {
        file.diskPath = latest.substr(0, end);
        file.form = latest.substr(end + 1);
      } else {
        file.lastSeen = lastSeen.empty() ? "?" : lastSeen;
      }
    }
  }
  if ((error = rows->Error()) != DatabaseError::None) return error;
  if ((error = db_->Query("SELECT page, position FROM labels WHERE disk_id = ? ORDER BY id DESC LIMIT 1", id,
                          rows)) != DatabaseError::None) {
    return error;
  }
  if (rows->Next()) {
    file.page = IntegerOf(rows->Column(0));
    file.position = IntegerOf(rows->Column(1));
  }
  return rows->Error();
}

DatabaseError CollectionReader::FirstCharacters(std::vector<std::string>& firsts) {
  // A step through the index of bases from one first character to the next. Each step's start is
  // past the base it found, so a crafted file's bytes that are no UTF-8 end it too.
  std::string after;
  for (;;) {
    const SqlValue from[] = {after};
    std::unique_ptr<SqlRows> rows;
    if (const DatabaseError error = db_->Query(
            "SELECT base, substr(base, 1, 1) FROM files WHERE base > ? ORDER BY base LIMIT 1", from, rows);
        error != DatabaseError::None) {
      return error;
    }
    if (!rows->Next()) return rows->Error();
    const std::string base = TextOf(rows->Column(0));
    std::string first = TextOf(rows->Column(1));
    if (base <= after) return DatabaseError::None;  // a value of no text
    after = std::max(base, first.empty() ? base : PrefixEnd(first));
    if (!first.empty() && (firsts.empty() || firsts.back() != first)) firsts.push_back(std::move(first));
  }
}

bool CollectionReader::Find(const std::vector<std::string>& patterns, const FoundVisitor& each,
                            std::string& problem) {
  std::vector<DosMask> masks;
  std::vector<std::string> words;
  for (const std::string& pattern : patterns) {
    if (IsMask(pattern)) {
      masks.push_back(FindMask(pattern));
    } else {
      for (std::string& word : PatternWords(pattern)) words.push_back(std::move(word));
    }
  }
  const auto byFirsts = [](const DosMask& mask) { return !LookupOf(mask).baseAfterFirst.empty(); };
  std::vector<std::string> firsts;
  if (std::any_of(masks.begin(), masks.end(), byFirsts)) {
    if (const DatabaseError error = FirstCharacters(firsts); error != DatabaseError::None) {
      problem = DatabaseProblem(path_, error, db_->Message());
      return false;
    }
  }
  std::vector<SqlValue> values;
  std::string where;
  for (const DosMask& mask : masks)
    where += (where.empty() ? "" : " OR ") + MaskCondition(mask, firsts, values);
  if (!where.empty()) where = "(" + where + ")";
  // The longest word narrows the files most, by the index of words. Schema 1 kept the letters
  // outside A-Z as the names had them, so there only a key's start in ASCII is looked up.
  std::string key = words.empty() ? "" : *std::max_element(words.begin(), words.end(), [](auto& a, auto& b) {
    return a.size() < b.size();
  });
  if (version_ < 2) {
    key.erase(
        std::find_if(key.begin(), key.end(), [](char c) { return (static_cast<uint8_t>(c) & 0x80) != 0; }),
        key.end());
  }
  if (!key.empty()) {
    where += (where.empty() ? "" : " AND ") +
             std::string("f.id IN (SELECT file_id FROM words WHERE word >= ? AND word < ?)");
    values.emplace_back(key);
    values.emplace_back(PrefixEnd(key));
  }
  // The files come in the order of the disks' index, as it reads them, but for masks that are all
  // looked up by their first characters' ranges: their few matches are sorted ("+": not by the
  // index), where a planner that weighs the ranges' cost would read the whole index in order.
  const char* order = !masks.empty() && std::all_of(masks.begin(), masks.end(), byFirsts)
                          ? " ORDER BY +f.disk_id, +f.path"
                          : " ORDER BY f.disk_id, f.path";
  std::unique_ptr<SqlRows> rows;
  if (const DatabaseError error = db_->Query(
          std::string(kFileColumns) + (where.empty() ? "" : " WHERE " + where) + order, values, rows);
      error != DatabaseError::None) {
    problem = DatabaseProblem(path_, error, db_->Message());
    return false;
  }
  FoundFile file, disk;  // `disk`: the facts of the disk of the last file found
  disk.diskId = -1;
  bool diskKnown = false;
  while (rows->Next()) {
    FileRow(*rows, file);
    const bool masked =
        masks.empty() || std::any_of(masks.begin(), masks.end(),
                                     [&file](const DosMask& mask) { return mask.Matches(Cp437(file.name)); });
    if (!masked) continue;
    if (!words.empty()) {
      const std::vector<std::string> own = NameWords(file.name, file.longName);
      if (!std::all_of(words.begin(), words.end(),
                       [&own](const std::string& word) { return AnyWordBegins(own, word); })) {
        continue;
      }
    }
    if (file.diskId != disk.diskId) {
      disk = FoundFile();
      disk.diskId = file.diskId;
      if (const DatabaseError error = ReadDisk(disk, diskKnown); error != DatabaseError::None) {
        problem = DatabaseProblem(path_, error, db_->Message());
        return false;
      }
    }
    // A file of no disk (only a file changed by hand holds one) lies nowhere.
    if (!diskKnown) continue;
    file.label = disk.label;
    file.serial = disk.serial;
    file.diskPath = disk.diskPath;
    file.form = disk.form;
    file.digest = disk.digest;
    file.lastSeen = disk.lastSeen;
    file.page = disk.page;
    file.position = disk.position;
    if (!each(file)) return true;
  }
  if (rows->Error() != DatabaseError::None) {
    problem = DatabaseProblem(path_, rows->Error(), db_->Message());
    return false;
  }
  return true;
}

}  // namespace tagmora
