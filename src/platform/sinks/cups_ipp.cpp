#include "platform/sinks/cups_ipp.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace tagmora {
namespace {

struct IppDeleter {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDeleter>;

// The bytes an IPP message is read from, and how far reading has come.
struct Source {
  std::span<const uint8_t> bytes;
  size_t at = 0;
};

ssize_t ReadSource(void* context, ipp_uchar_t* buffer, size_t wanted) {
  auto& source = *static_cast<Source*>(context);
  const size_t count = std::min(wanted, source.bytes.size() - source.at);
  if (count > 0) std::memcpy(buffer, source.bytes.data() + source.at, count);
  source.at += count;
  return static_cast<ssize_t>(count);
}

ssize_t AppendTo(void* context, ipp_uchar_t* buffer, size_t count) {
  auto& out = *static_cast<std::vector<uint8_t>*>(context);
  out.insert(out.end(), buffer, buffer + count);
  return static_cast<ssize_t>(count);
}

std::vector<uint8_t> Encoded(ipp_t* request) {
  std::vector<uint8_t> bytes;
  ipp_state_t state = IPP_STATE_IDLE;
  while (state != IPP_STATE_DATA && state != IPP_STATE_ERROR) {
    state = ippWriteIO(&bytes, AppendTo, 1, nullptr, request);
  }
  return bytes;
}

std::string TextOf(ipp_t* ipp, const char* name, ipp_tag_t tag) {
  ipp_attribute_t* attribute = ippFindAttribute(ipp, name, tag);
  const char* text = attribute != nullptr ? ippGetString(attribute, 0, nullptr) : nullptr;
  return text != nullptr ? text : "";
}

// A request about one queue, with the attributes every such request carries.
Ipp QueueRequest(ipp_op_t operation, const std::string& queue) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/printers/%s", queue.c_str());
  Ipp request(ippNewRequest(operation));
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  return request;
}

void AskForQueueState(ipp_t* request) {
  static const char* const kWanted[] = {"printer-name", "printer-is-accepting-jobs"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, kWanted);
}

}  // namespace

std::optional<IppAnswer> ReadIppAnswer(std::span<const uint8_t> body) {
  Source source{body};
  Ipp ipp(ippNew());
  ipp_state_t state = IPP_STATE_IDLE;
  while (state != IPP_STATE_DATA) {
    const size_t before = source.at;
    state = ippReadIO(&source, ReadSource, 1, nullptr, ipp.get());
    if (state == IPP_STATE_ERROR || (state != IPP_STATE_DATA && source.at == before)) return std::nullopt;
  }
  IppAnswer answer;
  answer.status = ippGetStatusCode(ipp.get());
  answer.message = TextOf(ipp.get(), "status-message", IPP_TAG_TEXT);
  answer.printerName = TextOf(ipp.get(), "printer-name", IPP_TAG_NAME);
  if (ipp_attribute_t* accepting =
          ippFindAttribute(ipp.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN)) {
    answer.acceptingJobs = ippGetBoolean(accepting, 0) != 0;
  }
  return answer;
}

std::vector<uint8_t> QueueStateRequest(const std::string& queue) {
  const Ipp request = QueueRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, queue);
  AskForQueueState(request.get());
  return Encoded(request.get());
}

std::vector<uint8_t> DefaultQueueRequest() {
  const Ipp request(ippNewRequest(IPP_OP_CUPS_GET_DEFAULT));
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  AskForQueueState(request.get());
  return Encoded(request.get());
}

std::vector<uint8_t> PrintJobRequest(const std::string& queue, const std::string& title,
                                     const std::string& format, const std::string& media) {
  const Ipp request = QueueRequest(IPP_OP_PRINT_JOB, queue);
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
  ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
               format.c_str());
  if (!media.empty()) {
    ippAddString(request.get(), IPP_TAG_JOB, IPP_TAG_KEYWORD, "media", nullptr, media.c_str());
    ippAddString(request.get(), IPP_TAG_JOB, IPP_TAG_KEYWORD, "print-scaling", nullptr, "none");
  }
  return Encoded(request.get());
}

std::string IppStatusName(int status) {
  return ippErrorString(static_cast<ipp_status_t>(status));
}

}  // namespace tagmora
