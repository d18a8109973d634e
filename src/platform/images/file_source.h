#pragma once
// A disk read where it lies, in runs: a read of the file fetches the aligned 32 KB run around
// what is asked for and keeps it, so the boot sector, the FATs and the root directory of a
// diskette come in one read of the file, and reading them again (a scan's second search) reads
// nothing more.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/images/disk_file.h"
#include "platform/images/sector_source.h"

namespace tagmora {

class FileSectorSource : public SectorSource {
 public:
  static constexpr uint64_t kRunBytes = uint64_t{32} * 1024;

  explicit FileSectorSource(std::unique_ptr<DiskFile> file) : file_(std::move(file)) {}

  [[nodiscard]] int Read(uint64_t offset, uint8_t* into, size_t length) override;

 private:
  // The run holding `offset`, read when it is not kept yet; null with the error in `code`.
  const std::vector<uint8_t>* Run(uint64_t index, int& code);

  std::unique_ptr<DiskFile> file_;
  std::map<uint64_t, std::vector<uint8_t>> runs_;  // by index: offset / kRunBytes
};

}  // namespace tagmora
