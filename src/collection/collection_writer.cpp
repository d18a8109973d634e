/*
 * Turns what a run read from its disks into rows of an SQLite collection, all inside one
 * transaction. Open takes the write lock, prepares the tables and inserts the run's row, whose id
 * later rows refer to. AddDisk then finds or makes a disk by digest, and the id it returns is what
 * AddLabel expects. Commit completes the run's row and ends the transaction, while destroying the
 * writer without a successful Commit rolls everything back. Small helpers at the top fix how
 * dates, checksums and absent values are stored.
 */
#include "collection/collection_writer.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "collection/collection_schema.h"
#include "collection/name_match.h"
#include "platform/dos/cp437.h"

namespace tagmora {
namespace {

// Padded to eight digits, so leading zeros stay: 0x1F becomes "0000001f".
std::string CrcText(uint32_t crc) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", crc);
  return text;
}

// An absent number becomes NULL, which keeps "not known" apart from a real zero, such as a full
// disk with 0 bytes free.
SqlValue Optional(const std::optional<uint64_t>& value) {
  return value ? SqlValue(static_cast<int64_t>(*value)) : SqlValue();
}

SqlValue TextOrNull(const std::string& text) {
  return text.empty() ? SqlValue() : SqlValue(text);
}

// The packed DOS date and time as "1993-04-12" and "13:45:10"; none for a date of zero.
void DateAndTime(uint32_t packed, SqlValue& date, SqlValue& time) {
  // The high half holds the date and the low half the time. 0x1A8C6DA5 splits into 0x1A8C (year 13
  // after 1980, month 4, day 12) and 0x6DA5 (13 hours, 45 minutes, 5 two-second units), giving
  // "1993-04-12" and "13:45:10".
  const uint32_t day = packed >> 16, clock = packed & 0xFFFF;
  if (day == 0) return;
  char text[16];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u", 1980 + (day >> 9), (day >> 5) & 15, day & 31);
  date = std::string(text);
  // Seconds are stored halved in five bits, hence the doubling: only even seconds can appear.
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", clock >> 11, (clock >> 5) & 63, (clock & 31) * 2);
  time = std::string(text);
}

}  // namespace

std::string SerialText(uint32_t serial) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X-%04X", static_cast<unsigned>(serial >> 16),
                static_cast<unsigned>(serial & 0xFFFF));
  return text;
}

// Two digits for each byte, the high half first, so 0x0F gives "0f" and a 20-byte SHA-1 gives 40
// characters.
std::string DigestText(std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const uint8_t byte : bytes) {
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
  }
  return out;
}

std::string UtcNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

std::unique_ptr<CollectionWriter> CollectionWriter::Open(const std::string& path, const CollectedRun& run,
                                                         std::string& problem) {
  DatabaseError error = DatabaseError::None;
  std::string message;
  std::unique_ptr<Database> db =
      OpenDatabase(path, DatabaseAccess::Write, kCollectionWaitMilliseconds, error, message);
  if (!db) {
    problem = DatabaseProblem(path, error, message);
    return nullptr;
  }
  // The lock first: what the file holds is read under it, and nothing is written when it is no
  // collection.
  if ((error = db->Execute("BEGIN IMMEDIATE")) != DatabaseError::None) {
    problem = DatabaseProblem(path, error, db->Message());
    return nullptr;
  }
  // Tells a new file, an existing collection and a foreign file apart before any table is touched.
  const CollectionCheck check = CheckCollection(*db, path);
  if (check.state == CollectionState::Other) {
    problem = check.problem;
    return nullptr;
  }
  // From here the writer owns the connection, so each early return below destroys it and its
  // destructor rolls the transaction back.
  std::unique_ptr<CollectionWriter> writer(new CollectionWriter(std::move(db), path));
  Database& out = *writer->db_;
  // A negative cache size counts KiB, so this asks for 64 MiB. It only affects speed, so its
  // result is ignored.
  static_cast<void>(out.Execute("PRAGMA cache_size = -65536"));
  // Making or upgrading the tables happens in the run's own transaction: if the run fails later,
  // the schema change is undone with it.
  if (writer->Failed(
          check.state == CollectionState::New ? CreateCollection(out) : UpgradeCollection(out, check.version),
          problem)) {
    return nullptr;
  }
  const SqlValue row[] = {run.started, run.version, run.sheet, run.stock, TextOrNull(run.destination),
                          run.mask};
  if (writer->Failed(out.Execute("INSERT INTO runs (started, version, sheet, stock, destination, mask) "
                                 "VALUES (?, ?, ?, ?, ?, ?)",
                                 row),
                     problem)) {
    return nullptr;
  }
  // Must be read straight after the insert, before another one replaces the last id.
  writer->runId_ = out.LastInsertId();
  writer->started_ = run.started;
  writer->destination_ = run.destination;
  return writer;
}

CollectionWriter::~CollectionWriter() {
  // Also runs after a failed Commit, since committed_ is set only once COMMIT has succeeded.
  if (!committed_) static_cast<void>(db_->Execute("ROLLBACK"));
}

// Call it right after the statement it judges, because the message is the connection's latest. On
// success it leaves the problem text alone.
bool CollectionWriter::Failed(DatabaseError error, std::string& problem) {
  if (error == DatabaseError::None) return false;
  problem = DatabaseProblem(path_, error, db_->Message());
  return true;
}

DatabaseError CollectionWriter::AddFiles(int64_t diskId, const CollectedDisk& disk) {
  for (const TreeEntry& entry : disk.entries) {
    const std::string name = Utf8FromCp437(entry.name);
    std::string base, extension;
    NameParts(name, base, extension);
    // Both stay NULL when the packed date is zero, while the packed number itself is still stored
    // in dos_time.
    SqlValue date, time;
    DateAndTime(entry.time, date, time);
    const SqlValue row[] = {
        diskId,
        Utf8FromCp437(entry.path),
        name,
        TextOrNull(entry.longName),
        base,
        extension,
        int64_t{entry.attribute},
        int64_t{entry.size},
        date,
        time,
        int64_t{entry.time},
        entry.firstCluster ? SqlValue(int64_t{*entry.firstCluster}) : SqlValue(),
        entry.crc32 ? SqlValue(CrcText(*entry.crc32)) : SqlValue(),
        entry.sha1 ? SqlValue(DigestText(*entry.sha1)) : SqlValue(),
    };
    if (const DatabaseError error = db_->Execute(
            "INSERT INTO files (disk_id, path, name, long_name, base, extension, attributes, size, date, "
            "time, "
            "dos_time, first_cluster, crc32, sha1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            row);
        error != DatabaseError::None) {
      return error;
    }
    // The search words hang on the file's row, so that row has to be inserted first and its id
    // taken here.
    if (const DatabaseError error = AddWords(*db_, db_->LastInsertId(), name, entry.longName);
        error != DatabaseError::None) {
      return error;
    }
  }
  return DatabaseError::None;
}

// A disk read again with its contents: the files that had no digests get them.
DatabaseError CollectionWriter::UpdateContents(int64_t diskId, const CollectedDisk& disk) {
  for (const TreeEntry& entry : disk.entries) {
    // An entry lacking either checksum is skipped, so a row never gets one without the other here.
    if (!entry.sha1 || !entry.crc32) continue;
    const SqlValue row[] = {CrcText(*entry.crc32), DigestText(*entry.sha1), diskId,
                            Utf8FromCp437(entry.path)};
    // The test for NULL keeps digests already stored: reading a disk again fills gaps and replaces
    // nothing.
    if (const DatabaseError error = db_->Execute(
            "UPDATE files SET crc32 = ?, sha1 = ? WHERE disk_id = ? AND path = ? AND sha1 IS NULL", row);
        error != DatabaseError::None) {
      return error;
    }
  }
  return DatabaseError::None;
}

int64_t CollectionWriter::AddDisk(const CollectedDisk& disk, std::string& problem) {
  const VolumeSurvey& survey = disk.survey;
  const std::string digest = DigestText(survey.digest);
  const std::optional<VolumeGeometry>& geometry = survey.geometry;
  // Without a geometry each of its columns becomes NULL. The twin below serves the 32-bit members,
  // as a member pointer's type must match exactly.
  const auto field = [&geometry](uint64_t VolumeGeometry::*member) {
    return geometry ? SqlValue(static_cast<int64_t>((*geometry).*member)) : SqlValue();
  };
  const auto field32 = [&geometry](uint32_t VolumeGeometry::*member) {
    return geometry ? SqlValue(int64_t{(*geometry).*member}) : SqlValue();
  };
  // Bound by position to both statements below, so the order here must follow their columns. The
  // digest comes last because the update uses it in its WHERE clause.
  const SqlValue facts[] = {
      TextOrNull(Utf8FromCp437(disk.volume.label)),
      disk.volume.serial ? SqlValue(SerialText(*disk.volume.serial)) : SqlValue(),
      survey.fileSystem,
      field32(&VolumeGeometry::bytesPerSector),
      field32(&VolumeGeometry::sectorsPerCluster),
      field(&VolumeGeometry::sectors),
      field32(&VolumeGeometry::sectorsPerTrack),
      field32(&VolumeGeometry::heads),
      Optional(survey.bytesUsed),
      Optional(survey.bytesFree),
      int64_t{survey.files},
      int64_t{survey.directories},
      int64_t{survey.unreadableSectors},
      int64_t{survey.directoriesCut},
      started_,
      disk.form,
      disk.path,
      runId_,
      digest,
  };
  std::unique_ptr<SqlRows> rows;
  const SqlValue key[] = {digest};
  if (Failed(db_->Query("SELECT id FROM disks WHERE digest = ?", key, rows), problem)) return -1;
  int64_t id = -1;
  if (rows->Next()) id = std::get<int64_t>(rows->Column(0));
  // Next returning false can mean no row or a failed read. Without this check a failure would pass
  // for an unknown disk and lead to an insert.
  if (Failed(rows->Error(), problem)) return -1;
  // Finishes the lookup before the same connection starts writing.
  rows.reset();
  if (id < 0) {
    // The last placeholder, ?15, reuses the fifteenth value, the run's start, so a new disk's
    // first_seen equals its last_seen.
    if (Failed(db_->Execute(
                   "INSERT INTO disks (label, serial, file_system, bytes_per_sector, sectors_per_cluster, "
                   "sectors, sectors_per_track, heads, bytes_used, bytes_free, files, directories, "
                   "unreadable_sectors, directories_cut, last_seen, form, path, run_id, digest, "
                   "first_seen) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?15)",
                   facts),
               problem)) {
      return -1;
    }
    id = db_->LastInsertId();
    if (Failed(AddFiles(id, disk), problem)) return -1;
  } else {
    // first_seen is not in the list, so it keeps the time of the run that added the disk.
    if (Failed(db_->Execute(
                   "UPDATE disks SET label = ?, serial = ?, file_system = ?, bytes_per_sector = ?, "
                   "sectors_per_cluster = ?, sectors = ?, sectors_per_track = ?, heads = ?, "
                   "bytes_used = ?, bytes_free = ?, files = ?, directories = ?, unreadable_sectors = ?, "
                   "directories_cut = ?, last_seen = ?, form = ?, path = ?, run_id = ? WHERE digest = ?",
                   facts),
               problem)) {
      return -1;
    }
    // A known disk's file rows are not inserted again; only missing checksums are added, and only
    // when this run read the contents.
    if (disk.contents && Failed(UpdateContents(id, disk), problem)) return -1;
  }
  // ?4 fills both times for a new path. When the disk already has that path, only its form and
  // last_seen change.
  const SqlValue where[] = {id, disk.path, disk.form, started_};
  if (Failed(db_->Execute(
                 "INSERT INTO paths (disk_id, path, form, first_seen, last_seen) VALUES (?, ?, ?, ?4, ?4) "
                 "ON CONFLICT (disk_id, path) DO UPDATE SET form = excluded.form, "
                 "last_seen = excluded.last_seen",
                 where),
             problem)) {
    return -1;
  }
  // An image file (or an archive's image) is the disk itself: another disk read there means the
  // one seen there before was written over, and lies there no more; it stays in the collection,
  // last seen there, whatever it shares with this one. A volume serial or label cannot tell the
  // same diskette changed from another: diskettes formatted before DOS 4 have no serial and a box
  // of them often one label, and diskettes written from one image share their serial. A device or a
  // folder (a mounted diskette) is a drive that every disk of a box may pass through.
  if (disk.form != "device" && disk.form != "folder") {
    // The id spares the row just written for this disk at the same path.
    const SqlValue others[] = {disk.path, id};
    if (Failed(db_->Execute("DELETE FROM paths WHERE path = ? AND disk_id <> ?", others), problem)) return -1;
  }
  // Counts successful calls, not distinct disks: the same disk read from two paths adds two.
  ++disks_;
  return id;
}

bool CollectionWriter::AddLabel(int64_t diskId, const CollectedLabel& label, std::string& problem) {
  // A label with an empty comment stores empty text, one without a comment stores NULL.
  const SqlValue row[] = {
      runId_,
      diskId,
      int64_t{label.page},
      int64_t{label.position},
      label.sheet,
      Utf8FromCp437(label.title),
      label.hasComment ? SqlValue(Utf8FromCp437(label.comment)) : SqlValue(),
      label.stock,
      destination_,
      int64_t{label.names},
      int64_t{label.leftOut},
  };
  return !Failed(
      db_->Execute("INSERT INTO labels (run_id, disk_id, page, position, sheet, title, comment, stock, "
                   "destination, names, left_out) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   row),
      problem);
}

bool CollectionWriter::Commit(std::string& problem) {
  // The run's end time and disk count are known only now, so they are written just before COMMIT,
  // in the same transaction.
  const SqlValue row[] = {UtcNow(), int64_t{disks_}, runId_};
  if (Failed(db_->Execute("UPDATE runs SET ended = ?, disks = ? WHERE id = ?", row), problem)) return false;
  if (Failed(db_->Execute("COMMIT"), problem)) return false;
  committed_ = true;
  return true;
}

}  // namespace tagmora
