#include "support/captured_stream.h"

#include <stdexcept>

namespace tagmora::testing {

CapturedStream::CapturedStream() : file_(std::tmpfile()) {
  if (file_ == nullptr) throw std::runtime_error("tmpfile failed");
}

CapturedStream::~CapturedStream() {
  std::fclose(file_);
}

std::string CapturedStream::Text() const {
  std::fflush(file_);
  const long end = std::ftell(file_);
  std::rewind(file_);
  std::string text(static_cast<size_t>(end > 0 ? end : 0), '\0');
  text.resize(std::fread(text.data(), 1, text.size(), file_));
  std::fseek(file_, 0, SEEK_END);
  return text;
}

}  // namespace tagmora::testing
