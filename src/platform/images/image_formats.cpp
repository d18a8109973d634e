#include "platform/images/image_formats.h"

#include <algorithm>

#include "platform/dos_errors.h"

namespace tagmora {

const ImageForm& FormOfImage(std::span<const uint8_t> start) {
  const std::span<const ImageForm> forms = ImageForms();
  for (const ImageForm& form : forms) {
    if (form.knownBy != nullptr && form.knownBy(start)) return form;
  }
  return *std::ranges::find(forms, ImageKind::Raw, &ImageForm::kind);
}

int DecodeImage(const ImageForm& form, std::vector<uint8_t> file, SectorImage& image) {
  if (form.kind == ImageKind::Raw) {
    image = SectorImage(std::move(file));
    return 0;
  }
  if (form.readTracks == nullptr) return kUnknownMedia;  // an archive inside an archive
  TrackLayout layout;
  if (const int code = form.readTracks(file, layout); code != 0) return code;
  return layout.Finish(image, std::move(file));
}

}  // namespace tagmora
