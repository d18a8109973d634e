#pragma once
// The machine on a Linux terminal: the 80x25 grid presented with curses, keys decoded to DOS
// key bytes, the terminal bell for the speaker, host folders, disk images or block devices for the floppy
// drives, host files for the settings file and a file or device for LPT1.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "platform/disk_drive.h"
#include "platform/host/host_file_store.h"
#include "platform/platform.h"
#include "platform/printer_sink.h"
#include "platform/terminal/cell_diff.h"
#include "platform/terminal/cell_style.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/narrow_glyphs.h"
#include "platform/terminal/undo_stack.h"

namespace tagmora {

// The exit status of a run ended with Ctrl-Break, as a shell reports an interrupt.
inline constexpr int kCtrlBreakStatus = 130;

// What the launcher read from the environment.
struct TerminalConfig {
  std::string startupDirectory;
  std::string driveA;                 // host folder, disk image or block device of A:
  std::optional<std::string> driveB;  // the same of B:, when configured
  // The settings file the user named (--settings), as a full host path; unset: the one in the
  // start-up directory.
  std::optional<std::string> settingsFile;
  // Asked before Save Current Settings writes the settings file (output_check.h): it is never
  // written over a drive's disk. Null: nothing asked.
  std::shared_ptr<OutputCheck> settingsCheck;
  bool noColour = false;
  std::string printerDescription;  // where LPT1's bytes go, in words (Destination::description)
  std::string printerStock;        // the label stock LPT1 prints on (TAGMORA_STOCK; empty: the sheets)
};

class TerminalPlatform : public Platform {
 public:
  // Takes over the terminal; LPT1 is `printer`. The caller has checked the terminal with
  // TerminalProblem() (terminal_check.h). The terminal is written in UTF-8 where the locale's
  // character set is UTF-8, else in ASCII and its own line drawing (narrow_glyphs.h). On failure
  // (curses cannot start) returns nullptr with `error` saying why, and the terminal is as it was.
  static std::unique_ptr<TerminalPlatform> Open(const TerminalConfig& config,
                                                std::unique_ptr<PrinterSink> printer, std::string& error);
  ~TerminalPlatform() override;

  // Gives the terminal back as it was found. Safe to call more than once.
  void Restore();
  // After Restore: writes the rows of the grid above the cursor, and the cursor's row up to
  // the cursor, with their colours, so the program's last screen stays in the terminal and
  // the shell's prompt follows at the cursor.
  void LeaveLastScreen(std::FILE* out) const;

  uint8_t WaitForKey() override;
  bool KeyWaiting() override;
  uint8_t PollKey() override;

  void ToneOn(int hertz) override;
  void ToneOff() override {}
  void Pause(int milliseconds) override;
  void Bell() override;
  DosTime SystemTime() override;
  int64_t SteadyMs() override;

  uint16_t EquipmentList() override;
  DisplayInfo Display() override;
  VideoMemory& Video() override { return video_; }

  [[nodiscard]] int PrinterBeginRun(const PrintJob& job) override { return printer_->BeginRun(job); }
  [[nodiscard]] int PrinterWrite(std::span<const uint8_t> bytes, size_t& accepted, int waitMs) override;
  [[nodiscard]] int PrinterEndRun(bool cancelled) override;
  void PrinterNotePage(const PageNote& note) override { printer_->NotePage(note); }
  uint8_t PrinterStatus() override { return printer_->Status(); }
  std::string PrinterDescription() override { return config_.printerDescription; }
  std::string PrinterStock() override { return config_.printerStock; }

  DiskDrive* DriveFor(char letter) override;
  FileStore& Files() override { return files_; }

 private:
  TerminalPlatform(const TerminalConfig& config, std::unique_ptr<PrinterSink> printer);
  [[nodiscard]] bool Start(std::string& error);
  void SetUpColours();
  void BindCtrlKeys();
  void EnableBracketedPaste();

  // Sends the cells that changed since the last time and places the cursor.
  void Present();
  void PresentNotice();
  void PresentCursor();
  bool TooSmall() const;
  void HandleResize();
  void TakeKeysWhileTooSmall();

  // Moves waiting input into the decoder; when `block`, waits until a key byte (or a
  // Ctrl-Break) is there. Rings the bell once when input was dropped.
  void Pump(bool block);
  // One read of Pump; false when Pump is done.
  bool ReadInput(bool block);
  void RingOwedBell();
  bool CtrlHeldOnConsole() const;
  // Ends the run when a signal asked for it, or a Ctrl-Break (or an end EndAsked met) is pending
  // at a key read.
  void EndIfSignalled() const;
  void EndIfBreak();
  // Asked by a long read (an archive's walk) between its pieces: whether a signal or a Ctrl+C
  // typed meanwhile asks the program to end. The keys typed are looked at every kEndLookMs at
  // most; what else was typed stays for the next key read, and an end that looking met (a lost
  // terminal, say) waits for it too: nothing is thrown through the reader. The key read that
  // follows the read's failure ends the program, before anything is drawn.
  bool EndAsked();

  TerminalConfig config_;
  UndoStack undo_;
  void* screen_ = nullptr;  // the curses SCREEN
  ColourMode colourMode_ = ColourMode::Monochrome;
  bool utf8_ = true;            // false: ASCII and the terminal's line drawing only
  LineDrawingSet lineDrawing_;  // the terminal's, for the last screen left after curses

  bool linuxConsole_ = false;

  VideoMemory video_;
  CellGrid shown_{};
  bool shownValid_ = false;  // false: the terminal's content is unknown, send every cell
  bool noticeShown_ = false;
  // Where the grid's top-left cell stands in the window (0-based): a larger window shows it
  // centred, the rest blank.
  int originRow_ = 0, originCol_ = 0;
  int cursorState_ = -1;  // what curs_set last got
  long long lastPresentMs_ = 0;

  KeyDecoder decoder_;
  bool breakPending_ = false;
  static constexpr long long kEndLookMs = 10;
  long long lastEndLookMs_ = 0;
  std::optional<ProgramEnd> endDeferred_;

  std::unique_ptr<DiskDrive> driveA_;
  std::unique_ptr<DiskDrive> driveB_;
  HostFileStore files_;
  std::unique_ptr<PrinterSink> printer_;
};

}  // namespace tagmora
