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

// RAW compressed by gzip, xz or bzip2 (`kind` "gz", "xz", "bz2"; Python's compressors) or zstd
// ("zst", its own tool). Returns OUT.
std::string Compressed(const std::string& raw, const std::string& kind, const std::string& out);

// A zip (or, with `sevenZip`, a 7z) archive holding each host file under its name, in order.
struct ArchiveFile {
  std::string name;  // in the archive
  std::string hostPath;
};
std::string Archive(const std::string& out, const std::vector<ArchiveFile>& files, bool sevenZip = false);

// An archive made by a real tool: `command` ("tar -cJf OUT FILES") run in a folder that holds each
// host file under its name (with the folders its name needs), OUT the archive's path and FILES
// the names in order. Returns OUT.
std::string Packed(const std::string& out, const std::string& command, const std::vector<ArchiveFile>& files);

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

// The fixture `name` of tests/fixtures/ (such as "round3/num0.imd.xz") written to OUT, unpacked
// when it ends in .xz. Returns OUT.
std::string Fixture(const std::string& name, const std::string& out);

// One ImageDisk track (to append to an ImdFile) at `cylinder` and `head` of sectors `numbers`,
// in that order, of `size` bytes each, filled with `fill`; `mode` 5 is 250 kbps MFM, 2 250 kbps FM.
std::string ImdTrack(int cylinder, int head, const std::vector<int>& numbers, size_t size, uint8_t fill,
                     int mode = 5);

// An ImageDisk file of an empty 8-inch CP/M diskette, whose system track has sectors of another
// size than the rest: 26 of 128 bytes (FM) on cylinder 0, then 76 tracks of 8 of 1024 bytes.
// Returns OUT.
std::string CpmImdFile(const std::string& out);

// The diskette of the raw image `raw` (of LibDsk's format `format`: ibm360, ibm720, ...) in every
// form of the image forms table, one file a form, each made by an independent tool and named
// "disk" with the form's ending in `folder`: the raw image itself first, an archive with a file
// beside the image. The flux forms, which no tool here writes from a raw image, are written by the
// tests' flux writer (flux_writer.h; the flux tests hold the readers to an independent tool's
// fixtures), HFE in v1 and v3, a KryoFlux set named by its first file. A form added to the table is a row
// here; the tests that take a diskette of every form fail until it has one. The geometry of LibDsk's format
// `format` (ibm360, ibm720, ibm1440, acorn800).
ImdGeometry GeometryOf(const std::string& format);
std::vector<std::string> InEveryForm(const std::string& raw, const std::string& format,
                                     const std::string& folder);

// The bytes of a host file.
std::vector<uint8_t> FileBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace tagmora::testing
