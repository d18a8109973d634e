#pragma once
// The forms a disk image file comes in, told by its first bytes, never by its name: a raw image,
// an ImageDisk, Teledisk or CopyQM file, or an archive or compressed stream around images.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/images/sector_image.h"

namespace tagmora {

enum class ImageForm { Raw, ImageDisk, Teledisk, CopyQm, Archive };

// How many of a file's first bytes tell its form.
inline constexpr size_t kFormBytes = 512;

ImageForm FormOfImage(std::span<const uint8_t> start);

// Decodes an image file of the form `form` (not an archive) into `image`: a raw image as it is,
// the formats laid out as a raw image. Returns 0 or the format's error.
[[nodiscard]] int DecodeImage(ImageForm form, std::vector<uint8_t> file, SectorImage& image);

}  // namespace tagmora
