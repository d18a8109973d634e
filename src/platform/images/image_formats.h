#pragma once
// Which form of the table (platform/image_forms.h) a disk image file is, told by its first bytes,
// never by its name, and an image file decoded as its form reads.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/image_forms.h"
#include "platform/images/sector_image.h"

namespace tagmora {

// The first form whose content `start` is (the first kFormBytes of the file, or all of a shorter
// one); the raw form when it is none of the others.
const ImageForm& FormOfImage(std::span<const uint8_t> start);

// Decodes an image file of `form` (an image, not an archive) into `image`: a raw image as it is,
// a format laid out as a raw image by its reader. Returns 0, the reader's error, kUnknownMedia
// for a form that holds images, or TrackLayout::Finish's error.
[[nodiscard]] int DecodeImage(const ImageForm& form, std::vector<uint8_t> file, SectorImage& image);

}  // namespace tagmora
