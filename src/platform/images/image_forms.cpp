/*
 * Holds the one table of image forms and answers questions about names from it. EndingOf finds
 * which of a form's endings a name has, ImageFormNamed compares those over the whole table, and
 * the two yes-or-no checks ask the form it picks what kind it is. The table is constant, so the
 * pointers and views given out stay good for the life of the program.
 */
#include "platform/image_forms.h"

#include <algorithm>
#include <vector>

#include "platform/images/archive_forms.h"
#include "platform/images/copyqm_format.h"
#include "platform/images/flux/flux_image.h"
#include "platform/images/imd_format.h"
#include "platform/images/teledisk_format.h"
#include "platform/text.h"

namespace tagmora {
namespace {

// A new form is a row here (its content tried in this order) and its reader's file.
constexpr ImageForm kImageForms[] = {
    {"raw", ".img .ima .vfd .dsk .flp .144", ImageKind::Raw, nullptr, nullptr, nullptr},
    {"ImageDisk", ".imd", ImageKind::Format, IsImdFile, ReadImdTracks, nullptr},
    {"Teledisk", ".td0", ImageKind::Format, IsTelediskFile, ReadTelediskTracks, nullptr},
    {"CopyQM", ".cqm", ImageKind::Format, IsCopyQmFile, ReadCopyQmTracks, nullptr},
    {"SuperCard Pro", ".scp", ImageKind::Flux, IsScpFile, nullptr, OpenScpTracks},
    {"HFE", ".hfe", ImageKind::Flux, IsHfeFile, nullptr, OpenHfeTracks},
    // A stream set is named by any of its files; its first stands for it in a folder.
    {"KryoFlux stream set", "00.0.raw", ImageKind::Flux, IsKryoFluxStream, nullptr, OpenKryoFluxSet},
    {"zip", ".zip", ImageKind::Archive, IsZipFile, nullptr, nullptr},
    {"7z", ".7z", ImageKind::Archive, Is7zFile, nullptr, nullptr},
    {"tar", ".tar", ImageKind::Archive, IsTarFile, nullptr, nullptr},
    // A compressed stream holds one image, or a tar of them (told once the stream is unpacked).
    {"gzip", ".gz .tar.gz .tgz", ImageKind::Stream, IsGzipFile, nullptr, nullptr},
    {"xz", ".xz .tar.xz .txz", ImageKind::Stream, IsXzFile, nullptr, nullptr},
    {"bzip2", ".bz2 .tar.bz2", ImageKind::Stream, IsBzip2File, nullptr, nullptr},
    {"zstd", ".zst .tar.zst", ImageKind::Stream, IsZstdFile, nullptr, nullptr},
};

// The endings of `form`, one by one.
std::vector<std::string_view> EndingsIn(const ImageForm& form) {
  std::vector<std::string_view> endings;
  std::string_view rest = form.endings;
  while (!rest.empty()) {
    const size_t blank = rest.find(' ');
    // With no blank left, find gives npos and substr takes all that remains, so the last ending
    // needs no case of its own. From ".gz .tar.gz .tgz" come ".gz", ".tar.gz" and ".tgz", in that
    // order.
    endings.push_back(rest.substr(0, blank));
    rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
  }
  return endings;
}

}  // namespace

std::span<const ImageForm> ImageForms() {
  return kImageForms;
}

const ImageForm* ImageFormCalled(std::string_view name) {
  const auto* form = std::ranges::find(kImageForms, name, &ImageForm::name);
  return form == std::end(kImageForms) ? nullptr : form;
}

// Gives the longest ending that fits, or an empty view when none does: for "disk.tar.gz" the gzip
// row first offers ".gz" and then the longer ".tar.gz", which wins. A name must be longer than the
// ending, so a file called just ".img" has none.
std::string_view EndingOf(const ImageForm& form, std::string_view name) {
  std::string_view longest;
  for (const std::string_view ending : EndingsIn(form)) {
    if (ending.size() > longest.size() && name.size() > ending.size() && EndsWithNoCase(name, ending))
      longest = ending;
  }
  return longest;
}

const ImageForm* ImageFormNamed(std::string_view name) {
  const ImageForm* named = nullptr;
  size_t longest = 0;
  for (const ImageForm& form : kImageForms) {
    const std::string_view ending = EndingOf(form, name);
    // Strictly longer, so a row without a matching ending (length 0) is never picked, and of two
    // rows that share an ending the earlier one keeps the name.
    if (ending.size() > longest) {
      named = &form;
      longest = ending.size();
    }
  }
  return named;
}

bool HasDiskImageEnding(std::string_view name) {
  const ImageForm* form = ImageFormNamed(name);
  return form != nullptr && form->IsImage();
}

bool HasArchiveEnding(std::string_view name) {
  const ImageForm* form = ImageFormNamed(name);
  return form != nullptr && form->HoldsImages();
}

// Joins the endings of the forms `pick` holds for, with one blank between rows as there is within
// them; a null `pick` takes the whole table.
std::string EndingsOf(bool (ImageForm::*pick)() const) {
  std::string endings;
  for (const ImageForm& form : kImageForms) {
    if (pick != nullptr && !(form.*pick)()) continue;
    if (!endings.empty()) endings += ' ';
    endings += form.endings;
  }
  return endings;
}

}  // namespace tagmora
