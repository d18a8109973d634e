#pragma once
// The machine the program runs on: what DOS and the PC BIOS give a DOS program. One interface,
// implemented by the terminal platform (Linux) and by the scripted platform of the tests.
// Nothing above platform/ talks to the host in any other way.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/disk_drive.h"
#include "platform/file_store.h"
#include "platform/printer_sink.h"
#include "platform/video.h"

namespace tagmora {

struct DosTime {
  uint8_t hours = 0;
  uint8_t minutes = 0;
  uint8_t seconds = 0;
  uint8_t hundredths = 0;
};

enum class DisplayKind { Colour, Monochrome };

// What the display and console look like when the program starts.
struct DisplayInfo {
  DisplayKind kind = DisplayKind::Colour;
  uint8_t videoMode = 3;          // 3 colour text, 7 monochrome text
  uint16_t cursorShape = 0x0607;  // the cursor shape in force at start
  uint8_t textAttribute = 0x07;   // console attribute under the cursor, blink bit cleared
};

// Thrown by a platform when the program must end at once (Ctrl-Break, a fatal signal, a
// script that ran out of keys). main() catches it after the terminal has been restored.
struct ProgramEnd {
  int status;
};

class Platform : public DriveLetters {
 public:
  virtual ~Platform() = default;

  // Keyboard. Each read yields one byte: the character, or 0 and then the scan code.
  // WaitForKey presents the screen before it blocks.
  virtual uint8_t WaitForKey() = 0;
  virtual bool KeyWaiting() = 0;
  // Returns a waiting key's byte at once, or 255 when no key waits. Presents the screen at
  // most every 50 ms while the program keeps polling.
  virtual uint8_t PollKey() = 0;

  // Sound and time. Pause presents the screen, then waits.
  virtual void ToneOn(int hertz) = 0;
  virtual void ToneOff() = 0;
  virtual void Pause(int milliseconds) = 0;
  virtual void Bell() = 0;  // console output of BEL
  virtual DosTime SystemTime() = 0;
  // Milliseconds of a clock that only moves forward (not the time of day): for pacing.
  virtual int64_t SteadyMs() = 0;

  // Machine.
  virtual uint16_t EquipmentList() = 0;  // bit 0 drives present, bits 6-7 drive count less one
  virtual DisplayInfo Display() = 0;
  virtual VideoMemory& Video() = 0;

  // LPT1, as the printer sink of platform/printer_sink.h promises: a run is PrinterBeginRun,
  // writes, PrinterEndRun. Status is the parallel port's status register (bit 3 set: no error).
  [[nodiscard]] virtual int PrinterBeginRun(const PrintJob& job) = 0;
  // Offers bytes; `accepted` tells how many of the first ones the printer took, waiting at most
  // waitMs for it to take any. Returns 0 or the DOS error code of a failed write. Bytes not
  // taken are the caller's to offer again.
  [[nodiscard]] virtual int PrinterWrite(std::span<const uint8_t> bytes, size_t& accepted, int waitMs) = 0;
  [[nodiscard]] virtual int PrinterEndRun(bool cancelled) = 0;
  // Within a run: what the program knows of the page whose bytes come next (PrinterSink::NotePage).
  virtual void PrinterNotePage(const PageNote& note) = 0;
  virtual uint8_t PrinterStatus() = 0;
  // Where LPT1's bytes go, in a few words for the screen: a print file's or device's path,
  // "/home/ann/labels.pdf (PDF)", "CUPS queue office"...
  virtual std::string PrinterDescription() = 0;

  // Drives by letter: DriveFor of DriveLetters.
  // Host files: the settings file and the start-up directory.
  virtual FileStore& Files() = 0;
};

}  // namespace tagmora
