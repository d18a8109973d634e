#pragma once
// The functions of zlib the gzip reader calls, found in the library when a gzip file is first
// read (dlopen), as libarchive's are (see libarchive_calls.h): the program that draws the screen
// links neither.
#include <zlib.h>

#include <string>

#include "platform/images/shared_library.h"

namespace tagmora {

class ZlibCalls {
 public:
  ZlibCalls();

  // Whether the library was found, with every function below; else Problem says why not.
  bool Loaded() const { return library_.Problem().empty(); }
  const std::string& Problem() const { return library_.Problem(); }

  decltype(&zlibVersion) version = nullptr;
  decltype(&inflateInit2_) initialise = nullptr;  // through Begin below
  decltype(&inflate) inflateSome = nullptr;
  decltype(&inflateReset) reset = nullptr;
  decltype(&inflateEnd) finish = nullptr;

  // What the macro inflateInit2 does: begins inflating a stream of `windowBits`.
  int Begin(z_stream& stream, int windowBits) const {
    return initialise(&stream, windowBits, version(), static_cast<int>(sizeof stream));
  }

 private:
  SharedLibrary library_;
};

}  // namespace tagmora
