#include "platform/sinks/cups_sink.h"

#include "platform/dos/cp437.h"
#include "platform/dos_errors.h"
#include "platform/sinks/cups_media.h"

namespace tagmora {
namespace {

constexpr size_t kMaxTitleBytes = 255;

}  // namespace

std::string CupsJobTitle(const std::string& labelTitles) {
  if (labelTitles.empty()) return "Labels";
  std::string title = Utf8FromCp437(labelTitles);
  if (title.size() <= kMaxTitleBytes) return title;
  size_t end = kMaxTitleBytes;
  while (end > 0 && (static_cast<uint8_t>(title[end]) & 0xC0) == 0x80) --end;  // not inside a character
  title.resize(end);
  return title;
}

CupsSink::CupsSink(CupsScheduler scheduler, std::string queue, CupsDocument document)
    : scheduler_(std::move(scheduler)), queue_(std::move(queue)), document_(std::move(document)) {}

int CupsSink::BeginRun(const PrintJob& job) {
  job_ = job;
  labels_.clear();
  failure_.clear();
  acceptingQueue_.reset();
  run_.reset();  // made at the first write: a run that writes nothing makes no temporary file
  return 0;
}

int CupsSink::Write(std::span<const uint8_t> bytes, size_t& accepted, int /*waitMs*/) {
  accepted = 0;
  if (bytes.empty()) return 0;
  if (!run_) run_ = std::make_unique<ByteSpool>();
  if (!acceptingQueue_) acceptingQueue_ = scheduler_.AcceptingQueue(queue_);
  if (!acceptingQueue_) {
    failure_ = scheduler_.Failure();
    return kDeviceNotReady;
  }
  run_->Append(bytes);
  accepted = bytes.size();
  return 0;
}

void CupsSink::NotePage(const PageNote& note) {
  if (document_.compose) labels_.insert(labels_.end(), note.labels.begin(), note.labels.end());
}

int CupsSink::EndRun(bool cancelled) {
  failure_.clear();
  const std::optional<std::string> queue = std::move(acceptingQueue_);
  acceptingQueue_.reset();
  const std::unique_ptr<ByteSpool> run = std::move(run_);
  if (!queue || cancelled || !run) return 0;
  const std::vector<LabelLines> labels = std::move(labels_);
  labels_.clear();
  std::unique_ptr<ByteSpool> composed;
  std::string media;
  if (document_.compose) {
    composed = std::make_unique<ByteSpool>();
    bool readWhole = true;
    const ByteSource pcl = [&](const ByteTaker& take) { readWhole = run->Read(0, run->Size(), take); };
    const ComposedDocument made = document_.compose(
        RunToCompose{pcl, labels, job_}, [&](std::span<const uint8_t> bytes) { composed->Append(bytes); });
    // A run has bytes once its queue was found, so only a failed composer leaves nothing to send.
    if (!readWhole) {
      failure_ = "the run could not be read back from its temporary file";
      return kDeviceNotReady;
    }
    if (!made.made || composed->Size() == 0) {
      failure_ = "the run could not be made a " + document_.format + " document";
      return kDeviceNotReady;
    }
    media = job_.media;
    if (media.empty() && made.widthPt > 0) {
      const MediaSize page{made.widthPt, made.heightPt};
      media = MediaOfSize(scheduler_.QueueMedia(*queue), page);
      if (media.empty()) media = CustomMedia(job_.stock.empty() ? "page" : job_.stock, page);
    }
  }
  if (scheduler_.PrintDocument(*queue, CupsJobTitle(job_.title), document_.format,
                               composed ? *composed : *run, media))
    return 0;
  failure_ = scheduler_.Failure();
  return kDeviceNotReady;
}

}  // namespace tagmora
