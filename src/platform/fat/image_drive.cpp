#include "platform/fat/image_drive.h"

#include "platform/fat/fat_search.h"
#include "platform/fat/fat_tree.h"

namespace tagmora {

int ImageDrive::Source(std::shared_ptr<SectorSource>& source) {
  if (kept_) {
    source = kept_;
    return 0;
  }
  if (keptError_ != 0) return keptError_;
  std::unique_ptr<SectorSource> opened;
  if (const int code = open_(opened); code != 0) {
    if (scans_ > 0) keptError_ = code;
    return code;
  }
  source = std::move(opened);
  if (scans_ > 0) kept_ = source;
  return 0;
}

void ImageDrive::EndScan() {
  if (scans_ > 0 && --scans_ == 0) {
    kept_.reset();
    keptError_ = 0;
  }
}

int ImageDrive::FindFirst(const SearchPath& path, uint8_t attributes, std::unique_ptr<DiskListing>& listing) {
  std::shared_ptr<SectorSource> source;
  if (const int code = Source(source); code != 0) return code;
  return FindFirstOnFat(std::move(source), path, attributes, listing);
}

int ImageDrive::Volume(VolumeInfo& volume) {
  volume = VolumeInfo();
  std::shared_ptr<SectorSource> source;
  if (const int code = Source(source); code != 0) return code;
  return ReadFatVolume(*source, volume);
}

int ImageDrive::WalkTree(const TreeRequest& request, const TreeVisitor& each, VolumeSurvey& survey) {
  survey = VolumeSurvey();
  std::shared_ptr<SectorSource> source;
  if (const int code = Source(source); code != 0) return code;
  const int code = WalkFatTree(*source, request, each, survey);
  survey.form = source->form;
  return code;
}

}  // namespace tagmora
