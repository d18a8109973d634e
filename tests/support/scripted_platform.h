#pragma once
// A platform for tests: keys come from a script, the clock moves only when the test or a
// pause moves it, and every tone, pause, bell and printer byte is recorded.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/temp_dir.h"

namespace tagmora::testing {

// Thrown by WaitForKey when the script has no key left: the run stops there, so a test can
// look at the screen inside any dialog.
struct ScriptEnded {};

struct SoundEvent {
  enum Kind { ToneOn, ToneOff, Pause, Bell } kind;
  int value = 0;  // hertz or milliseconds
  bool operator==(const SoundEvent&) const = default;
};

// What one printer byte does: how long the printer takes over it and which DOS error its write
// fails with. A write that meets a slow byte (any time at all), a failure or a byte not taken
// ends there, as a real device's write returns when the device stops taking data.
struct PrinterOutcome {
  int hundredths = 0;
  int error = 0;
  bool accepted = true;  // false: the printer did not take the byte (it is offered again later)
};

class ScriptedPlatform : public Platform {
 public:
  ScriptedPlatform();
  ~ScriptedPlatform() override;

  // Script: bytes as a DOS program reads them. Each scripted key is typed when the program
  // waits for a key (WaitForKey), so a keyboard flush never eats it. Helpers for readable scripts.
  ScriptedPlatform& Keys(const std::string& text);  // plain characters
  ScriptedPlatform& Key(uint8_t byte);              // one byte
  ScriptedPlatform& Extended(uint8_t scanCode);     // 0 then the scan code
  size_t KeysLeft() const { return keys_.size() + typeAhead_.size(); }
  // Keys already waiting in the keyboard buffer: KeyWaiting and PollKey see them, a flush
  // discards them, WaitForKey takes them before the script.
  ScriptedPlatform& TypeAhead(const std::vector<uint8_t>& bytes);
  size_t TypeAheadLeft() const { return typeAhead_.size(); }

  uint8_t WaitForKey() override;
  bool KeyWaiting() override;
  uint8_t PollKey() override;

  void ToneOn(int hertz) override;
  void ToneOff() override;
  void Pause(int milliseconds) override;
  void Bell() override;
  DosTime SystemTime() override;
  int64_t SteadyMs() override { return steadyMs; }

  uint16_t EquipmentList() override;
  DisplayInfo Display() override { return display; }
  VideoMemory& Video() override { return video_; }

  int PrinterBeginRun(const PrintJob& job) override;
  int PrinterWrite(std::span<const uint8_t> bytes, size_t& accepted, int waitMs) override;
  int PrinterEndRun(bool cancelled) override;
  void PrinterNotePage(const PageNote& note) override { printerNotes.push_back(note); }
  uint8_t PrinterStatus() override { return printerStatus; }
  std::string PrinterDescription() override { return printerDescription; }

  DiskDrive* DriveFor(char letter) override;
  FileStore& Files() override;

  // The tones in order (hertz of every ToneOn).
  std::vector<int> Tones() const;
  int ErrorTones() const;  // 175 Hz tones
  int Beeps() const;       // 440 Hz tones
  int Bells() const;

  // Configuration a test may set before it runs the program.
  DisplayInfo display;
  int floppyDrives = 1;
  uint8_t printerStatus = 0xD8;  // not busy, selected, no error
  std::string printerDescription = "LPT1.PCL";
  // The virtual clock, hundredths since midnight, and the steady clock in milliseconds; both
  // move together when time passes (a pause, a printer byte, a key typed while printing).
  int64_t clock = 12 * 360000;
  int64_t steadyMs = 0;
  // Hundredths the clock moves after each SystemTime reading (time passing between readings).
  int clockTickPerRead = 0;
  // Decides what each printer byte does, given its index among the bytes offered so far
  // (0-based; a byte offered again gets a new index). Unset: every byte is taken at once.
  std::function<PrinterOutcome(size_t index)> printerBehaviour;
  // At most this many bytes are taken by one write (0: no limit), as a device with a small buffer.
  size_t printerTakesAtMost = 0;
  // Keys that arrive (typed ahead) while the printer byte with that index is written: that write
  // ends there and the steady clock moves on by keyTypingMs, so the next key poll sees them.
  std::map<size_t, std::vector<uint8_t>> keysAtPrinterByte;
  int keyTypingMs = 30;
  // Keys that arrive (typed ahead) once the steady clock has reached that many milliseconds.
  std::map<int64_t, std::vector<uint8_t>> keysAtSteadyMs;
  size_t keyPolls = 0;  // PollKey calls
  // What starting and ending a print run return (160: printer not ready).
  int printerBeginError = 0;
  int printerEndError = 0;

  std::string printed;                     // every byte that reached the printer
  size_t printerAttempts = 0;              // bytes offered, counting each offer
  size_t printerWrites = 0;                // write calls
  std::vector<PrintJob> printerRuns;       // every run begun, failed ones too
  std::vector<bool> printerRunsCancelled;  // every run ended: whether it was cancelled
  std::vector<PageNote> printerNotes;      // every page noted
  std::vector<SoundEvent> sounds;
  // Moves both clocks on.
  void Advance(int64_t milliseconds);
  // Called at every Pause, before the clock moves: a test can look at what the pause shows.
  std::function<void(int milliseconds)> onPause;

  // Keys that arrive (typed ahead) once the scripted key with that index has been read
  // (0-based, counting every byte WaitForKey took from the script).
  std::map<size_t, std::vector<uint8_t>> typeAheadAtKeyRead;
  size_t scriptedKeysRead = 0;

  // Drives are real folders, or disk image files.
  void SetDrive(char letter, const std::string& hostPath);
  // Host files live in a fresh empty folder of the platform's own, its start-up directory,
  // removed with the platform; no test touches the real working directory.
  const std::string& StartupDirectory() const { return startupDirectory_.path(); }
  void SetFiles(std::unique_ptr<FileStore> files) { files_ = std::move(files); }

 private:
  std::deque<uint8_t> keys_;
  std::deque<uint8_t> typeAhead_;
  VideoMemory video_;
  std::map<char, std::unique_ptr<DiskDrive>> drives_;
  TempDir startupDirectory_;  // declared before files_: it outlives the store
  std::unique_ptr<FileStore> files_;
};

}  // namespace tagmora::testing
