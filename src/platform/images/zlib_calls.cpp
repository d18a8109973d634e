#include "platform/images/zlib_calls.h"

namespace tagmora {

ZlibCalls::ZlibCalls() : library_("zlib", "libz.so.1") {
  SharedLibrary& l = library_;
  static_cast<void>(l.Find("zlibVersion", version) && l.Find("inflateInit2_", initialise) &&
                    l.Find("inflate", inflateSome) && l.Find("inflateReset", reset) &&
                    l.Find("inflateEnd", finish));
}

}  // namespace tagmora
