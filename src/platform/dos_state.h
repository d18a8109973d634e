#pragma once
// The two error sources DOS leaves behind for a program to read.

namespace tagmora {

struct DosState {
  // The pending I/O result of the last failed file or device operation (0: none). While it
  // is pending, further file and device operations do nothing.
  int ioResult = 0;
  // The DOS error code of the last failed directory search (0: none).
  int dosError = 0;

  [[nodiscard]] int TakeIoResult() {
    const int code = ioResult;
    ioResult = 0;
    return code;
  }
};

}  // namespace tagmora
