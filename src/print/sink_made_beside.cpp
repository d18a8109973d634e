#include "print/sink_made_beside.h"

#include <new>

#include "platform/dos_errors.h"

namespace tagmora {

SinkMadeBeside::SinkMadeBeside(Maker make)
    : making_([this, make = std::move(make)] {
        try {
          sink_ = make(refusal_);
        } catch (const std::bad_alloc&) {
          sink_.reset();
          refusal_ = "out of memory";
        }
      }) {}

SinkMadeBeside::~SinkMadeBeside() {
  making_.Wait();
}

PrinterSink* SinkMadeBeside::Made() {
  making_.Wait();
  return sink_.get();
}

const std::string& SinkMadeBeside::Refusal() {
  Made();
  return refusal_;
}

int SinkMadeBeside::BeginRun(const PrintJob& job) {
  PrinterSink* sink = Made();
  return sink != nullptr ? sink->BeginRun(job) : kDeviceNotReady;
}

int SinkMadeBeside::Write(std::span<const uint8_t> bytes, size_t& accepted, int waitMs) {
  PrinterSink* sink = Made();
  accepted = 0;
  return sink != nullptr ? sink->Write(bytes, accepted, waitMs) : kDeviceNotReady;
}

int SinkMadeBeside::EndRun(bool cancelled) {
  PrinterSink* sink = Made();
  return sink != nullptr ? sink->EndRun(cancelled) : 0;
}

uint8_t SinkMadeBeside::Status() {
  PrinterSink* sink = Made();
  return sink != nullptr ? sink->Status() : 0;  // no "no error" bit: not ready
}

void SinkMadeBeside::NotePage(const PageNote& note) {
  if (PrinterSink* sink = Made()) sink->NotePage(note);
}

std::string SinkMadeBeside::FailedFile() {
  PrinterSink* sink = Made();
  return sink != nullptr ? sink->FailedFile() : "";
}

}  // namespace tagmora
