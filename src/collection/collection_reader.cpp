#include "collection/collection_reader.h"

#include <algorithm>
#include <map>
#include <set>

#include "collection/collection_schema.h"
#include "collection/name_match.h"
#include "platform/dos/cp437.h"
#include "platform/dos/dos_name.h"

namespace tagmora {
namespace {

constexpr const char* kFileColumns =
    "SELECT f.id, f.disk_id, f.path, f.name, f.long_name, f.size, f.attributes, f.date, f.time FROM files f ";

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

void FileRow(SqlRows& rows, int64_t& id, FoundFile& file) {
  id = IntegerOf(rows.Column(0));
  file.diskId = IntegerOf(rows.Column(1));
  file.path = TextOf(rows.Column(2));
  file.name = TextOf(rows.Column(3));
  file.longName = TextOf(rows.Column(4));
  file.size = IntegerOf(rows.Column(5));
  file.attributes = IntegerOf(rows.Column(6));
  file.date = TextOf(rows.Column(7));
  file.time = TextOf(rows.Column(8));
}

// Whether the file's name (UTF-8 of a DOS name) matches the mask the DOS way.
bool MaskMatches(const DosMask& mask, const FoundFile& file) {
  return mask.Matches(Cp437(file.name));
}

bool WordsMatch(const std::vector<std::string>& keys, const FoundFile& file) {
  const std::vector<std::string> words = NameWords(file.name, file.longName);
  return std::all_of(keys.begin(), keys.end(),
                     [&words](const std::string& key) { return AnyWordBegins(words, key); });
}

}  // namespace

std::unique_ptr<CollectionReader> CollectionReader::Open(const std::string& path, std::string& problem) {
  DatabaseError error = DatabaseError::None;
  std::string message;
  std::unique_ptr<Database> db =
      OpenDatabase(path, DatabaseAccess::Read, kCollectionWaitMilliseconds, error, message);
  if (!db) {
    problem = DatabaseProblem(path, error, message);
    return nullptr;
  }
  // One snapshot for the whole search.
  if ((error = db->Execute("BEGIN")) != DatabaseError::None) {
    problem = DatabaseProblem(path, error, db->Message());
    return nullptr;
  }
  std::string why;
  switch (CheckCollection(*db, why)) {
    case CollectionState::Collection: break;
    case CollectionState::New: problem = path + " holds no collection yet"; return nullptr;
    case CollectionState::Other:
      problem = why == "busy" ? DatabaseProblem(path, DatabaseError::Busy, "") : path + " " + why;
      return nullptr;
  }
  return std::unique_ptr<CollectionReader>(new CollectionReader(std::move(db), path));
}

bool CollectionReader::Candidates(const std::string& sql, std::span<const SqlValue> parameters,
                                  const std::function<bool(const FoundFile&)>& keep,
                                  std::map<int64_t, FoundFile>& found, std::string& problem) {
  std::unique_ptr<SqlRows> rows;
  if (const DatabaseError error = db_->Query(kFileColumns + sql, parameters, rows);
      error != DatabaseError::None) {
    problem = DatabaseProblem(path_, error, db_->Message());
    return false;
  }
  while (rows->Next()) {
    FoundFile file;
    int64_t id = 0;
    FileRow(*rows, id, file);
    if (keep(file)) found.emplace(id, std::move(file));
  }
  if (rows->Error() != DatabaseError::None) {
    problem = DatabaseProblem(path_, rows->Error(), db_->Message());
    return false;
  }
  return true;
}

bool CollectionReader::AddDisks(std::vector<FoundFile>& files, std::string& problem) {
  std::map<int64_t, FoundFile> disks;  // the disk's half of a found file, by the disk's id
  for (FoundFile& file : files) {
    auto known = disks.find(file.diskId);
    if (known == disks.end()) {
      FoundFile disk;
      const SqlValue id[] = {file.diskId};
      std::unique_ptr<SqlRows> rows;
      DatabaseError error =
          db_->Query("SELECT label, serial, path, form, digest FROM disks WHERE id = ?", id, rows);
      if (error == DatabaseError::None && rows->Next()) {
        disk.label = TextOf(rows->Column(0));
        disk.serial = TextOf(rows->Column(1));
        disk.diskPath = TextOf(rows->Column(2));
        disk.form = TextOf(rows->Column(3));
        disk.digest = TextOf(rows->Column(4));
      }
      if (error == DatabaseError::None) error = rows->Error();
      if (error == DatabaseError::None)
        error = db_->Query(
            "SELECT page, position FROM labels WHERE disk_id = ? "
            "ORDER BY id DESC LIMIT 1",
            id, rows);
      if (error == DatabaseError::None && rows->Next()) {
        disk.page = IntegerOf(rows->Column(0));
        disk.position = IntegerOf(rows->Column(1));
      }
      if (error == DatabaseError::None) error = rows->Error();
      if (error != DatabaseError::None) {
        problem = DatabaseProblem(path_, error, db_->Message());
        return false;
      }
      known = disks.emplace(file.diskId, std::move(disk)).first;
    }
    const FoundFile& disk = known->second;
    file.label = disk.label;
    file.serial = disk.serial;
    file.diskPath = disk.diskPath;
    file.form = disk.form;
    file.digest = disk.digest;
    file.page = disk.page;
    file.position = disk.position;
  }
  return true;
}

bool CollectionReader::Find(const std::vector<std::string>& patterns, std::vector<FoundFile>& found,
                            std::string& problem) {
  std::vector<DosMask> masks;
  std::vector<std::string> words;
  for (const std::string& pattern : patterns) {
    if (IsMask(pattern)) {
      masks.emplace_back(Cp437(pattern));
    } else {
      words.push_back(WordKey(pattern));
    }
  }
  std::map<int64_t, FoundFile> byId;
  for (const DosMask& mask : masks) {
    const MaskRange range = RangeOf(mask);
    const auto keep = [&mask, &words](const FoundFile& file) {
      return MaskMatches(mask, file) && WordsMatch(words, file);
    };
    bool read = false;
    if (range.by == MaskRange::By::Extension) {
      const SqlValue bounds[] = {range.extension, range.basePrefix, PrefixEnd(range.basePrefix)};
      read = Candidates("WHERE f.extension = ? AND f.base >= ? AND f.base < ?", bounds, keep, byId, problem);
    } else if (range.by == MaskRange::By::Base) {
      const SqlValue bounds[] = {range.basePrefix, PrefixEnd(range.basePrefix)};
      read = Candidates("WHERE f.base >= ? AND f.base < ?", bounds, keep, byId, problem);
    } else {
      read = Candidates("", {}, keep, byId, problem);
    }
    if (!read) return false;
  }
  if (masks.empty() && !words.empty()) {
    // The first word's files by the index of words, held to the others.
    const SqlValue bounds[] = {words.front(), PrefixEnd(words.front())};
    if (!Candidates(
            "JOIN words w ON w.file_id = f.id WHERE w.word >= ? AND w.word < ?", bounds,
            [&words](const FoundFile& file) { return WordsMatch(words, file); }, byId, problem)) {
      return false;
    }
  }
  found.clear();
  for (auto& [id, file] : byId) found.push_back(std::move(file));
  std::stable_sort(found.begin(), found.end(), [](const FoundFile& a, const FoundFile& b) {
    return a.diskId != b.diskId ? a.diskId < b.diskId : a.path < b.path;
  });
  return AddDisks(found, problem);
}

}  // namespace tagmora
