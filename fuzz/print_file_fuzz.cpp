// The check --render makes before it reads a file as a print, over any bytes: it must not read
// past them, printable text before them must not change its verdict, and whatever it takes must
// begin, after that text, with an escape or hold no other byte.
// fuzz-seconds: 10
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "proof/print_file_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const bool taken = tagmora::HoldsPrint(bytes);
  if (tagmora::HoldsPrint("LABEL\r\n\f\t" + std::string(bytes)) != taken) __builtin_trap();
  if (taken) {
    const size_t first = bytes.find_first_not_of(
        std::string_view("\b\t\n\v\f\r\x0E\x0F"
                         " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
                         "abcdefghijklmnopqrstuvwxyz{|}~"));
    if (first != std::string_view::npos && static_cast<uint8_t>(bytes[first]) < 0x80 &&
        bytes[first] != '\x1B')
      __builtin_trap();
  }
  return 0;
}
