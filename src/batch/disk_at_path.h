#pragma once
// One disk of a batch run as drive A: of a search: the host path, opened the way the platform
// opens a drive, and what its volume says of itself.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/drive.h"
#include "platform/text.h"

namespace tagmora {

struct VolumeInfo {
  Text label;
  std::optional<uint32_t> serial;
};

class DiskAtPath : public DriveLetters {
 public:
  explicit DiskAtPath(const std::string& hostPath);
  ~DiskAtPath() override;

  // The disk for A:; no other letter is configured.
  Drive* DriveFor(char letter) override;
  // The volume's label and serial number: 0, or a DOS error code.
  int Volume(VolumeInfo& volume);

 private:
  std::unique_ptr<Drive> drive_;
};

}  // namespace tagmora
