#include "platform/images/image_formats.h"

#include "platform/images/archive_reader.h"
#include "platform/images/copyqm_format.h"
#include "platform/images/imd_format.h"
#include "platform/images/teledisk_format.h"

namespace tagmora {

ImageForm FormOfImage(std::span<const uint8_t> start) {
  if (IsImdFile(start)) return ImageForm::ImageDisk;
  if (IsTelediskFile(start)) return ImageForm::Teledisk;
  if (IsCopyQmFile(start)) return ImageForm::CopyQm;
  if (IsArchiveFile(start)) return ImageForm::Archive;
  return ImageForm::Raw;
}

int DecodeImage(ImageForm form, std::vector<uint8_t> file, SectorImage& image) {
  if (form == ImageForm::Raw) {
    image = SectorImage(std::move(file));
    return 0;
  }
  if (form == ImageForm::Archive) return kUnknownMedia;  // an archive inside an archive
  TrackLayout layout;
  int code = 0;
  if (form == ImageForm::ImageDisk) code = ReadImdTracks(file, layout);
  if (form == ImageForm::Teledisk) code = ReadTelediskTracks(file, layout);
  if (form == ImageForm::CopyQm) code = ReadCopyQmTracks(file, layout);
  if (code != 0) return code;
  return layout.Finish(image, std::move(file));
}

}  // namespace tagmora
