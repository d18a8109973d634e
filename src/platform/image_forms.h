#pragma once
// The forms a disk image file comes in: one table, a row for each. What a file is, is told by its
// content (its first bytes, tried against the rows in order); what the image files of a folder
// are, and which existing files no output may write over, by the endings of its name. The usage
// texts list the forms from the table, and a test holds the manual's and the README's lists to it.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace tagmora {

class TrackLayout;  // platform/images/sector_image.h: where a format's reader puts the sectors
class ImageBytes;   // platform/images/flux/track_image.h: a flux image file's bytes
class TrackFile;    // platform/images/flux/track_image.h: a flux image read a track at a time

// What a form's file holds, and so how it is read.
enum class ImageKind {
  Raw,      // the disk's bytes as a raw image holds them, read where they lie
  Format,   // an image file of a format, laid out as a raw image by the form's reader
  Flux,     // a flux or bitcell image, its tracks decoded as a read reaches them
  Archive,  // files packed together (images among them), read through libarchive
  // One compressed file (an image, or a tar of them), read through zlib (gzip) or libarchive; the
  // name of one image keeps the image's own ending ("disk.img.gz").
  Stream,
};

// How many of a file's first bytes tell its form.
inline constexpr size_t kFormBytes = 512;

struct ImageForm {
  std::string_view name;  // as the usage texts, the manual and the README name it
  // The names its files go by, in lower case, a blank between two (".tar.gz .tgz"; a KryoFlux
  // stream set's first file, "00.0.raw"); a name has one when it ends with it, in any case, after
  // at least one other character.
  std::string_view endings;
  ImageKind kind;
  // Whether a file that begins with `start` (its first kFormBytes, or all of a shorter file) is of
  // this form. Null for the raw form: a file of no other form is a raw image.
  bool (*knownBy)(std::span<const uint8_t> start);
  // A format's reader: adds the sectors of the whole image file to `layout`. Returns 0, or the DOS
  // error of a file it cannot read: kUnknownMedia for one that is not of the form after all or
  // holds no diskette, kGeneralFailure for a damaged one. Null for the other kinds.
  int (*readTracks)(std::span<const uint8_t> file, TrackLayout& layout);
  // A flux or bitcell image's reader: opens the file `bytes` (found at `path`, whose name a
  // KryoFlux stream set's other files share) to be read a track at a time. Returns 0, or
  // kGeneralFailure for a damaged file, kUnknownMedia for one named as no set is. Null for the
  // other kinds.
  int (*openTracks)(std::unique_ptr<ImageBytes> bytes, const std::string& path,
                    std::unique_ptr<TrackFile>& tracks);

  // A file of the form is one disk: a raw image, an image file of a format or a flux image.
  bool IsImage() const {
    return kind == ImageKind::Raw || kind == ImageKind::Format || kind == ImageKind::Flux;
  }
  // A file of the form holds images: an archive or a compressed stream.
  bool HoldsImages() const { return kind == ImageKind::Archive || kind == ImageKind::Stream; }
};

// Every form, in the order their content is tried (the raw form, which takes any file, last of
// all wherever it stands) and the usage texts list them.
std::span<const ImageForm> ImageForms();

// The form called `name` (as ImageForm::name), or null.
const ImageForm* ImageFormCalled(std::string_view name);

// The form whose ending `name` has (the longest, so "disk.tar.gz" is not taken for a gzip
// stream when a form has ".tar.gz"), or null for a name with none.
const ImageForm* ImageFormNamed(std::string_view name);

// The ending of `form` that `name` has (the longest), or an empty view.
std::string_view EndingOf(const ImageForm& form, std::string_view name);

// Whether `name` is named as an image file is (a raw image's or a format's ending) or as an
// archive or compressed stream is.
bool HasDiskImageEnding(std::string_view name);
bool HasArchiveEnding(std::string_view name);

// The endings of the forms `pick` is true of (null: of every form), in the table's order, a
// blank between two: EndingsOf(&ImageForm::HoldsImages) is ".zip .7z .gz .xz .bz2".
std::string EndingsOf(bool (ImageForm::*pick)() const = nullptr);

}  // namespace tagmora
