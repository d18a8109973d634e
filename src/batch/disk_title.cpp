#include "batch/disk_title.h"

#include "labels/label_text_entry.h"
#include "platform/image_forms.h"
#include "platform/text.h"

namespace tagmora {

std::string DiskName(std::string_view hostPath, bool isImageFile) {
  while (hostPath.size() > 1 && hostPath.back() == '/') hostPath.remove_suffix(1);
  const size_t slash = hostPath.rfind('/');
  std::string_view name = slash == std::string_view::npos ? hostPath : hostPath.substr(slash + 1);
  if (name.empty()) return std::string(hostPath);
  if (isImageFile) {
    // A form's ending goes whole ("box.tar.gz"); a compressed image ("disk.img.gz") loses its
    // own ending too, and a name of no form its last.
    const ImageForm* form = ImageFormNamed(name);
    if (form != nullptr) name.remove_suffix(EndingOf(*form, name).size());
    if (form == nullptr || form->kind == ImageKind::Stream) {
      const size_t dot = name.rfind('.');
      if (dot != std::string_view::npos && dot != 0) name = name.substr(0, dot);
    }
  }
  return std::string(name);
}

std::string ExpandTemplate(std::string_view pattern, const DiskFields& fields) {
  const std::string number = std::to_string(fields.number);
  return ExpandFields(pattern, {{"{label}", fields.label}, {"{name}", fields.name}, {"{n}", number}});
}

Text FieldText(std::string_view text, DiskSize sheet) {
  const size_t width = static_cast<size_t>(LabelTextWidth(sheet));
  Text out;
  for (const char ch : text) {
    if (out.size() == width) break;
    if (TypedIntoField(static_cast<uint8_t>(ch))) out += ch;
  }
  return out;
}

Text DiskTitle(const std::string* titleTemplate, const DiskFields& fields, DiskSize sheet) {
  if (titleTemplate != nullptr) return FieldText(ExpandTemplate(*titleTemplate, fields), sheet);
  const Text label = FieldText(fields.label, sheet);
  return label.find_first_not_of(' ') != Text::npos ? label : FieldText(fields.name, sheet);
}

}  // namespace tagmora
