#pragma once
// A temporary stream that a test hands the code for its standard output or error, and reads back.
#include <cstdio>
#include <string>

namespace tagmora::testing {

class CapturedStream {
 public:
  CapturedStream();
  ~CapturedStream();
  CapturedStream(const CapturedStream&) = delete;
  CapturedStream& operator=(const CapturedStream&) = delete;

  std::FILE* file() const { return file_; }
  // Everything written to it so far.
  std::string Text() const;

 private:
  std::FILE* file_;
};

}  // namespace tagmora::testing
