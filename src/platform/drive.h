#pragma once
// A floppy drive as the host serves it: a folder today, a disk image later. The DOS layer
// (names, masks, Find First/Next) sits on top and never touches the host itself.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tagmora {

// One entry of a host directory, links followed.
struct HostEntry {
  bool isDirectory = false;
  bool readOnly = false;
  uint32_t dosDateTime = 0;  // packed DOS date (high word) and time (low word), local time
  int32_t size = 0;          // sizes above 2^31-1 report 2^31-1
};

class Drive {
 public:
  virtual ~Drive() = default;
  // Calls `each` with every name of the directory `hostPath` (host names joined with "/",
  // empty for the drive's root), in the host's order, without "." and "..".
  // Returns 0, or a DOS error code: 152 drive root missing or unreadable, 3 directory missing,
  // 5 access denied, 162 I/O error.
  virtual int ListNames(const std::string& hostPath,
                        const std::function<void(std::string_view name)>& each) = 0;
  // Looks up one entry of that directory. Returns false for anything that is not listed:
  // sockets, pipes, devices, broken links, vanished entries.
  virtual bool Stat(const std::string& hostPath, std::string_view name, HostEntry& entry) = 0;
};

}  // namespace tagmora
