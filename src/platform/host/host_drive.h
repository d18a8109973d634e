#pragma once
// A drive served by a host folder (a mounted floppy or any directory). Links are followed while
// they lead to somewhere inside that folder; one that leads out of it is not listed and cannot
// be entered, as a broken link.
#include <string>

#include "platform/drive.h"

namespace tagmora {

class HostDrive : public Drive {
 public:
  explicit HostDrive(std::string root) : root_(std::move(root)) {}

  [[nodiscard]] int OpenDirectory(const std::string& hostPath, std::unique_ptr<NameReader>& reader) override;
  [[nodiscard]] bool Stat(const std::string& hostPath, std::string_view name, HostEntry& entry) override;
  [[nodiscard]] int ReadFile(const std::string& hostPath, std::string_view name,
                             const std::function<bool(std::span<const uint8_t> bytes)>& each) override;

 private:
  std::string Join(const std::string& hostPath) const;
  // Whether the host path, every link on it followed, lies in the drive's folder.
  bool InsideRoot(const std::string& path) const;

  std::string root_;
};

}  // namespace tagmora
