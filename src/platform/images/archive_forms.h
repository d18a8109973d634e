#pragma once
// What the archives and compressed streams begin with.
#include <cstdint>
#include <span>

namespace tagmora {

bool IsZipFile(std::span<const uint8_t> start);  // an empty archive too
bool Is7zFile(std::span<const uint8_t> start);
bool IsGzipFile(std::span<const uint8_t> start);
bool IsXzFile(std::span<const uint8_t> start);
bool IsBzip2File(std::span<const uint8_t> start);
bool IsZstdFile(std::span<const uint8_t> start);
// A tar's first header: the POSIX or GNU magic, or an old header's own checksum (its first 512
// bytes are needed).
bool IsTarFile(std::span<const uint8_t> start);

}  // namespace tagmora
