#include "support/image_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <fstream>
#include <iterator>
#include <numeric>

#include "support/fat_tools.h"
#include "support/flux_writer.h"

namespace tagmora::testing {

std::string Dsktrans(const std::string& raw, const std::string& kind, const std::string& format,
                     const std::string& out) {
  Shell("dsktrans -itype raw -otype " + kind + " -format " + format + " " + Quoted(raw) + " " + Quoted(out) +
        " >/dev/null 2>&1");
  return out;
}

std::string TelediskPack(const std::string& raw, const std::string& out, const std::string& arguments) {
  Shell("python3 " + Quoted(std::string(TAGMORA_TEST_SUPPORT_DIR) + "/teledisk_pack.py") + " " + Quoted(raw) +
        " " + Quoted(out) + " " + arguments);
  return out;
}

std::string ZerosArchive(const std::string& out, int megabytes, const std::string& arguments) {
  Shell("python3 " + Quoted(std::string(TAGMORA_TEST_SUPPORT_DIR) + "/zeros_archive.py") + " " + Quoted(out) +
        " " + std::to_string(megabytes) + " " + arguments);
  return out;
}

std::string Compressed(const std::string& raw, const std::string& kind, const std::string& out) {
  if (kind == "zst") {
    Shell("zstd -q -c " + Quoted(raw) + " >" + Quoted(out));
    return out;
  }
  const std::string module = kind == "gz" ? "gzip" : kind == "xz" ? "lzma" : "bz2";
  Shell("python3 -c 'import " + module + ", sys; open(sys.argv[2], \"wb\").write(" + module +
        ".compress(open(sys.argv[1], \"rb\").read()))' " + Quoted(raw) + " " + Quoted(out));
  return out;
}

std::string Packed(const std::string& out, const std::string& command,
                   const std::vector<ArchiveFile>& files) {
  // The tools name a file by its path: each goes in from a folder of its own, under its name.
  const std::string staging = out + ".files";
  std::string names;
  for (const ArchiveFile& file : files) {
    const std::string staged = staging + "/" + file.name;
    Shell("mkdir -p \"$(dirname " + Quoted(staged) + ")\" && cp " + Quoted(file.hostPath) + " " +
          Quoted(staged));
    names += " " + Quoted(file.name);
  }
  std::string line = command;
  line.replace(line.find("OUT"), 3, Quoted(out));
  line.replace(line.find("FILES"), 5, names);
  Shell("cd " + Quoted(staging) + " && " + line + " && cd / && rm -rf " + Quoted(staging));
  return out;
}

std::string Archive(const std::string& out, const std::vector<ArchiveFile>& files, bool sevenZip) {
  if (sevenZip) return Packed(out, "7zz a -bd -bso0 OUT FILES", files);
  std::string arguments;
  for (const ArchiveFile& file : files) arguments += " " + Quoted(file.name) + " " + Quoted(file.hostPath);
  Shell(
      "python3 -c 'import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1], \"w\", zipfile.ZIP_DEFLATED)\n"
      "for name, path in zip(sys.argv[2::2], sys.argv[3::2]): z.write(path, name)\n"
      "z.close()' " +
      Quoted(out) + arguments);
  return out;
}

ImdGeometry GeometryOf(const std::string& format) {
  if (format == "ibm360") return {40, 2, 9};
  if (format == "ibm720") return {80, 2, 9};
  if (format == "ibm1440") return {80, 2, 18};
  if (format == "acorn800") return {80, 2, 5, 1024};
  ADD_FAILURE() << "no geometry for LibDsk's format " << format;
  return {0, 0, 0};
}

std::vector<std::string> InEveryForm(const std::string& raw, const std::string& format,
                                     const std::string& folder) {
  const std::string disk = folder + "/disk";
  const std::string readme = disk + ".txt";
  const ImdGeometry geometry = GeometryOf(format);
  WriteBytes(readme, "Not a disk.");
  return {
      raw,
      Dsktrans(raw, "imd", format, disk + ".imd"),
      Dsktrans(raw, "tele", format, disk + ".td0"),
      Dsktrans(raw, "copyqm", format, disk + ".cqm"),
      Archive(disk + ".zip", {{"README.TXT", readme}, {"DISK.IMG", raw}}),
      Archive(disk + ".7z", {{"DISK.IMA", raw}, {"README.TXT", readme}}, true),
      Compressed(raw, "gz", disk + ".img.gz"),
      Compressed(raw, "xz", disk + ".img.xz"),
      Compressed(raw, "bz2", disk + ".img.bz2"),
      WriteFluxImage(FileBytes(raw), geometry, FluxWriting::Scp, disk + ".scp"),
      WriteFluxImage(FileBytes(raw), geometry, FluxWriting::Hfe, disk + ".hfe"),
      WriteFluxImage(FileBytes(raw), geometry, FluxWriting::HfeV3, disk + "-v3.hfe"),
      WriteFluxImage(FileBytes(raw), geometry, FluxWriting::KryoFlux, disk + "-kf"),
      Packed(disk + ".tar", "tar -cf OUT FILES", {{"README.TXT", readme}, {"DISK.IMA", raw}}),
      Compressed(raw, "zst", disk + ".img.zst"),
  };
}

std::string ImdFile(const std::vector<uint8_t>& raw, ImdGeometry geometry, const ImdRecord& record) {
  std::string out = "IMD 1.18: 01/01/2000 12:00:00\r\nWritten for a test.\x1A";
  const size_t size = geometry.bytes;
  for (int c = 0; c < geometry.cylinders; ++c) {
    for (int h = 0; h < geometry.heads; ++h) {
      const bool maps = c % 2 == 1;
      std::vector<int> numbers;
      for (int n = 1; n <= geometry.sectors; n += 2) numbers.push_back(n);
      for (int n = 2; n <= geometry.sectors; n += 2) numbers.push_back(n);
      out += static_cast<char>(5);  // 250 kbps MFM
      out += static_cast<char>(c);
      out += static_cast<char>(h | (maps ? 0xC0 : 0));
      out += static_cast<char>(geometry.sectors);
      out += static_cast<char>(std::bit_width(size) - 8);  // 128 << code bytes
      for (const int n : numbers) out += static_cast<char>(n);
      if (maps) {
        for (size_t i = 0; i < numbers.size(); ++i) out += static_cast<char>(c);
        for (size_t i = 0; i < numbers.size(); ++i) out += static_cast<char>(h);
      }
      for (const int n : numbers) {
        const size_t at = ((static_cast<size_t>(c) * geometry.heads + h) * geometry.sectors + n - 1) * size;
        const auto first = raw.begin() + static_cast<std::ptrdiff_t>(at);
        const auto last = first + static_cast<std::ptrdiff_t>(size);
        const bool filled = std::all_of(first, last, [&](uint8_t byte) { return byte == *first; });
        uint8_t type = record ? record(c, h, n) : 0xFF;
        if (type == 0xFF) type = filled ? 2 : 1;
        out += static_cast<char>(type);
        if (type == 0) continue;
        if (type % 2 == 0) {
          out += static_cast<char>(*first);
        } else {
          out.append(first, last);
        }
      }
    }
  }
  return out;
}

std::string Fixture(const std::string& name, const std::string& out) {
  const std::string path = std::string(TAGMORA_TEST_SUPPORT_DIR) + "/../fixtures/" + name;
  Shell(
      "python3 -c 'import lzma, shutil, sys\n"
      "opener = lzma.open if sys.argv[1].endswith(\".xz\") else open\n"
      "with opener(sys.argv[1], \"rb\") as i, open(sys.argv[2], \"wb\") as o: shutil.copyfileobj(i, o)' " +
      Quoted(path) + " " + Quoted(out));
  return out;
}

std::string ImdTrack(int cylinder, int head, const std::vector<int>& numbers, size_t size, uint8_t fill,
                     int mode) {
  std::string track = {static_cast<char>(mode), static_cast<char>(cylinder), static_cast<char>(head),
                       static_cast<char>(numbers.size()), static_cast<char>(std::bit_width(size) - 8)};
  for (const int number : numbers) track += static_cast<char>(number);
  for (size_t n = 0; n < numbers.size(); ++n) track += {2, static_cast<char>(fill)};
  return track;
}

std::string CpmImdFile(const std::string& out) {
  std::string file = "IMD 1.18: 01/01/2000 12:00:00\r\nA CP/M diskette\x1A";
  std::vector<int> system(26), data(8);
  std::iota(system.begin(), system.end(), 1);
  std::iota(data.begin(), data.end(), 1);
  file += ImdTrack(0, 0, system, 128, 0xE5, 2);
  for (int cylinder = 1; cylinder < 77; ++cylinder) file += ImdTrack(cylinder, 0, data, 1024, 0xE5);
  WriteBytes(out, file);
  return out;
}

std::vector<uint8_t> FileBytes(const std::string& path) {
  // Read whole, not a character at a time: the flux tests' files are tens of megabytes.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace tagmora::testing
