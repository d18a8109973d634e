#include "platform/images/flux/kryoflux_set.h"

#include <vector>

#include "platform/images/disk_file.h"
#include "platform/images/flux/kryoflux_stream.h"

namespace tagmora {
namespace {

constexpr std::string_view kEnding = ".raw";

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Whether `name` ends in a lower- or upper-case ".raw".
bool EndsInRaw(std::string_view name) {
  if (name.size() < kEnding.size()) return false;
  const std::string_view end = name.substr(name.size() - kEnding.size());
  for (size_t n = 0; n < end.size(); ++n) {
    if ((end[n] | 0x20) != kEnding[n]) return false;
  }
  return true;
}

}  // namespace

bool KryoFluxPrefix(std::string_view path, std::string& prefix) {
  // CC.H.raw: two digits, a dot, 0 or 1, the ending.
  const size_t tail = 2 + 1 + 1 + kEnding.size();
  if (path.size() < tail || !EndsInRaw(path)) return false;
  const std::string_view number = path.substr(path.size() - tail, 4);
  if (!IsDigit(number[0]) || !IsDigit(number[1]) || number[2] != '.' ||
      (number[3] != '0' && number[3] != '1'))
    return false;
  prefix = path.substr(0, path.size() - tail);
  return true;
}

std::string KryoFluxTrackName(std::string_view prefix, uint32_t cylinder, uint32_t head) {
  std::string name(prefix);
  name += static_cast<char>('0' + cylinder / 10 % 10);
  name += static_cast<char>('0' + cylinder % 10);
  name += '.';
  name += static_cast<char>('0' + head);
  name += kEnding;
  return name;
}

KryoFluxSet::KryoFluxSet(std::string prefix) : prefix_(std::move(prefix)) {
  std::unique_ptr<DiskFile> file;
  if (DiskFile::Open(KryoFluxTrackName(prefix_, 0, 1), file) == 0) heads_ = 2;
}

int KryoFluxSet::ReadTrack(uint32_t cylinder, uint32_t head, TrackImage& track) {
  track = TrackImage();
  if (cylinder > 99 || head > 1) return 0;
  std::unique_ptr<DiskFile> file;
  if (const int code = DiskFile::Open(KryoFluxTrackName(prefix_, cylinder, head), file); code != 0)
    return code == kAccessDenied ? code : 0;
  if (file->IsDevice() || file->Size() > kLargestKryoFluxStream) return kGeneralFailure;
  std::vector<uint8_t> stream(static_cast<size_t>(file->Size()));
  if (const int code = file->Read(0, stream.data(), stream.size()); code != 0) return code;
  return ReadKryoFluxStream(stream, track);
}

}  // namespace tagmora
