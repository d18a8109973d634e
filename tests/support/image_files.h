#pragma once
// The other forms a diskette image comes in, made from a raw image for tests: by LibDsk's
// dsktrans (ImageDisk, Teledisk, CopyQM), by this project's teledisk_pack.py (Teledisk with the
// advanced compression, which dsktrans does not write), by Python's own compressors (gzip, xz,
// bzip2, zip), by 7-Zip (7z); and ImageDisk files written here, record by record.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tagmora::testing {

// `dsktrans -itype raw -otype KIND -format FORMAT RAW OUT`; KIND is imd, tele or copyqm, FORMAT
// one of LibDsk's (ibm360, ibm720, ibm1440). Returns OUT.
std::string Dsktrans(const std::string& raw, const std::string& kind, const std::string& format,
                     const std::string& out);

// teledisk_pack.py RAW OUT ARGUMENTS (see the script). Returns OUT.
std::string TelediskPack(const std::string& raw, const std::string& out, const std::string& arguments = "");

// zeros_archive.py OUT MEGABYTES ARGUMENTS: a zip (or gzip stream) of that many megabytes of
// zeros, made without compressing them. Returns OUT.
std::string ZerosArchive(const std::string& out, int megabytes, const std::string& arguments = "");

// RAW compressed by gzip, xz or bzip2 (`kind` "gz", "xz", "bz2"). Returns OUT.
std::string Compressed(const std::string& raw, const std::string& kind, const std::string& out);

// A zip (or, with `sevenZip`, a 7z) archive holding each host file under its name, in order.
struct ArchiveFile {
  std::string name;  // in the archive
  std::string hostPath;
};
std::string Archive(const std::string& out, const std::vector<ArchiveFile>& files, bool sevenZip = false);

// An ImageDisk file of a raw image of `cylinders` x `heads` x `sectors` sectors of `bytes`.
// Each track lists its sectors interleaved (1, 3, 5, ..., 2, 4, ...); odd cylinders carry the
// cylinder and head maps; a sector of one repeated byte is stored filled. `record` may give a
// sector (cylinder, head, number from 1) another record type (0 no data, 3 deleted, 5 data
// error, ...): it returns 0xFF to keep the usual one.
struct ImdGeometry {
  int cylinders, heads, sectors;
  size_t bytes = 512;
};
using ImdRecord = std::function<uint8_t(int cylinder, int head, int number)>;
std::string ImdFile(const std::vector<uint8_t>& raw, ImdGeometry geometry, const ImdRecord& record = nullptr);

// The bytes of a host file.
std::vector<uint8_t> FileBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace tagmora::testing
