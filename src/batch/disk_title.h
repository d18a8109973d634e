#pragma once
// What a disk's label says on top: its title and comment, from the volume label, the disk's
// name and the run's templates, kept to what the title editor would have let a user type.
#include <string>
#include <string_view>

#include "model/disk_size.h"
#include "platform/text.h"

namespace tagmora {

// The fields a template may name.
struct DiskFields {
  Text label;        // the volume label, empty when the disk has none
  std::string name;  // the host name of the disk without its extension (see DiskName)
  int number = 0;    // the disk's number in the run, from 1
};

// The name a host path goes by on its label: an image file's name without its extension (and a
// compressed one without both), a folder's or device's own name ("/img/Games 1.img" ->
// "Games 1", "disk.img.gz" -> "disk", "/dev/sdb" -> "sdb"). An archive's image is named so by
// its path in the archive.
std::string DiskName(std::string_view hostPath, bool isImageFile);

// Puts the fields in place of {label}, {name} and {n}; anything else stays as it is.
std::string ExpandTemplate(std::string_view pattern, const DiskFields& fields);

// The text as the title and comment fields take it on the sheet: printable ASCII only (other
// bytes are dropped), cut to the field's width.
Text FieldText(std::string_view text, DiskSize sheet);

// The title of a disk: the template when there is one, else the volume label, else the name.
Text DiskTitle(const std::string* titleTemplate, const DiskFields& fields, DiskSize sheet);

}  // namespace tagmora
