#include "platform/sinks/one_run_file_sink.h"

#include <utility>

namespace tagmora {

OneRunFileSink::OneRunFileSink(std::string path, std::shared_ptr<OutputGuard> guard)
    : path_(std::move(path)), guard_(std::move(guard)) {}

int OneRunFileSink::BeginRun(const PrintJob& /*job*/) {
  file_ = OutputFile();
  open_ = false;
  error_ = 0;
  return 0;
}

int OneRunFileSink::Write(std::span<const uint8_t> bytes, size_t& accepted, int /*waitMs*/) {
  accepted = 0;
  if (error_ == 0 && !open_) {
    error_ = file_.Open(path_, guard_.get());
    open_ = error_ == 0;
  }
  if (error_ == 0) error_ = file_.Write(bytes.data(), bytes.size());
  if (error_ != 0) return error_;
  accepted = bytes.size();
  return 0;
}

int OneRunFileSink::EndRun(bool /*cancelled*/) {
  // A run cancelled with every byte written keeps them, as an interactive print file does.
  const int error = open_ ? file_.Commit(error_) : error_;
  open_ = false;
  error_ = 0;
  return error;
}

}  // namespace tagmora
