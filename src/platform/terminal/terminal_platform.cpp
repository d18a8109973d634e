#include "platform/terminal/terminal_platform.h"

#include <langinfo.h>
#include <linux/keyboard.h>
#include <linux/tiocl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/dos/cp437.h"
#include "platform/host/host_io.h"
#include "platform/keys.h"
#include "platform/terminal/curses_api.h"
#include "platform/terminal/end_signals.h"
#include "platform/terminal/narrow_glyphs.h"

namespace tagmora {
namespace {

constexpr int kPollPresentMs = 50;
constexpr int kEscapeDelayMs = 25;
constexpr int kTerminalLostStatus = 129;  // as if hung up

// Ctrl+Home, Ctrl+End, Ctrl+Left and Ctrl+Right exist in terminfo only as extended
// capabilities whose key codes are assigned at run time; where the entry lacks one, the
// sequence xterm and tmux send is bound by hand.
struct CtrlKey {
  const char* capability;
  const char* sequence;
  uint8_t scanCode;
};
constexpr CtrlKey kCtrlKeys[] = {
    {"kEND5", "\x1b[1;5F", scan::CtrlEnd},
    {"kHOM5", "\x1b[1;5H", scan::CtrlHome},
    {"kLFT5", "\x1b[1;5D", scan::CtrlLeft},
    {"kRIT5", "\x1b[1;5C", scan::CtrlRight},
};
// Key codes for sequences bound by hand, well above those curses hands out.
constexpr int kFirstOwnKeyCode = 0x1000;

long long MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// A blocking read failed with `error`: tells a hang-up (the terminal's end of file or an I/O
// error) from a read that can simply be tried again.
bool TerminalLost(int error) {
  if (error == EIO || error == ENXIO || error == EBADF || error == 0) return true;
  pollfd terminal{STDIN_FILENO, POLLIN, 0};
  return poll(&terminal, 1, 0) > 0 && (terminal.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Waits until the terminal has input (a descriptor left non-blocking answers EAGAIN).
void WaitForInput() {
  pollfd terminal{STDIN_FILENO, POLLIN, 0};
  poll(&terminal, 1, -1);
}

// A string capability of the terminal's entry, or nullptr when it has none.
const char* StringCapability(const char* name) {
  // tigetstr takes a non-const name in older curses headers.
  const char* value = tigetstr(const_cast<char*>(name));
  // (char*)-1 is curses' "not a string capability".
  return value == reinterpret_cast<char*>(-1) ? nullptr : value;  // NOLINT(performance-no-int-to-ptr)
}

SCREEN* AsScreen(void* screen) {
  return static_cast<SCREEN*>(screen);
}

// Takes the environment's locale and tells whether the terminal is written in UTF-8: where that
// locale's character set is UTF-8, or where it names a UTF-8 locale this system lacks (C.UTF-8
// stands in). In any other locale (C, POSIX, a Latin-1 one) the terminal gets ASCII and its
// own line drawing only.
bool UseLocale() {
  if (std::setlocale(LC_ALL, "") != nullptr || std::setlocale(LC_CTYPE, "") != nullptr)
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  if (NamesUtf8(LocaleAskedFor()) && std::setlocale(LC_ALL, "C.UTF-8") != nullptr) return true;
  std::setlocale(LC_ALL, "C");
  return false;
}

LineDrawingSet TerminalLineDrawing() {
  const auto text = [](const char* name) {
    const char* value = StringCapability(name);
    return value != nullptr ? std::string(value) : std::string();
  };
  return {text("smacs"), text("rmacs"), text("acsc")};
}

// What the too-small notice leaves by.
bool LeavesNotice(uint8_t key) {
  return key == key::Escape || key == 'q' || key == 'Q';
}

}  // namespace

TerminalPlatform::TerminalPlatform(const TerminalConfig& config, std::unique_ptr<PrinterSink> printer)
    : config_(config),
      driveA_(OpenDriveAt(config.driveA, [this] { return EndAsked(); })),
      driveB_(config.driveB ? OpenDriveAt(*config.driveB, [this] { return EndAsked(); }) : nullptr),
      files_(config.startupDirectory, config.settingsFile.value_or(""), config.settingsCheck),
      printer_(std::move(printer)) {}

TerminalPlatform::~TerminalPlatform() {
  Restore();
}

std::unique_ptr<TerminalPlatform> TerminalPlatform::Open(const TerminalConfig& config,
                                                         std::unique_ptr<PrinterSink> printer,
                                                         std::string& error) {
  std::unique_ptr<TerminalPlatform> platform(new TerminalPlatform(config, std::move(printer)));
  if (!platform->Start(error)) return nullptr;
  return platform;
}

bool TerminalPlatform::Start(std::string& error) {
  utf8_ = UseLocale();
  // Before curses starts, so that curses leaves these signals to us.
  InstallEndSignals(undo_);

  const char* term = std::getenv("TERM");
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    error = std::string("cannot use the terminal type \"") + (term ? term : "") + "\" (TERM)";
    return false;
  }
  screen_ = screen;
  if (!utf8_) lineDrawing_ = TerminalLineDrawing();
  undo_.Push([this] {
    endwin();
    delscreen(AsScreen(screen_));
    screen_ = nullptr;
  });

  raw();  // Ctrl+C, Ctrl+S and Ctrl+Z arrive as keys
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  set_escdelay(kEscapeDelayMs);
  leaveok(stdscr, TRUE);
  cursorState_ = curs_set(0) == ERR ? -1 : 0;

  SetUpColours();
  BindCtrlKeys();
  EnableBracketedPaste();
  if (term != nullptr && std::strncmp(term, "linux", 5) == 0) {
    char request = TIOCL_GETSHIFTSTATE;
    linuxConsole_ = ioctl(STDIN_FILENO, TIOCLINUX, &request) == 0;
  }
  return true;
}

void TerminalPlatform::SetUpColours() {
  if (!has_colors() || config_.noColour) return;
  if (start_color() == ERR) return;
  colourMode_ = ChooseColourMode(true, COLORS, COLOR_PAIRS, false);
  for (int pair = 1; pair <= PairCount(colourMode_); ++pair) {
    const PairColours colours = ColoursOfPair(pair, colourMode_);
    init_pair(static_cast<short>(pair), static_cast<short>(colours.foreground),
              static_cast<short>(colours.background));
  }
}

void TerminalPlatform::BindCtrlKeys() {
  int ownCode = kFirstOwnKeyCode;
  for (const CtrlKey& key : kCtrlKeys) {
    int code = 0;
    if (const char* sequence = StringCapability(key.capability)) code = key_defined(sequence);
    if (code <= 0) code = key_defined(key.sequence);
    if (code <= 0) {
      code = ownCode++;
      if (define_key(key.sequence, code) == ERR) continue;
    }
    decoder_.BindKeyCode(code, key.scanCode);
  }
}

// Where the terminal's entry says how (BE and BD), a paste comes bracketed, so the decoder
// takes it as text; the mode is switched off again on the way out. The two are sent at once,
// past curses' output, which would not know to send them.
void TerminalPlatform::EnableBracketedPaste() {
  const char* on = StringCapability("BE");
  const char* off = StringCapability("BD");
  if (on == nullptr || off == nullptr) return;
  const auto send = [](const std::string& sequence) {
    std::fputs(sequence.c_str(), stdout);
    std::fflush(stdout);
  };
  send(on);
  undo_.Push([send, off = std::string(off)] { send(off); });
}

void TerminalPlatform::Restore() {
  undo_.Run();
  // What is left of the output buffer belongs to the terminal that is gone.
  std::fflush(stdout);
}

void TerminalPlatform::LeaveLastScreen(std::FILE* out) const {
  const int row = std::clamp(video_.cursorRow, 1, kScreenRows);
  const int col = std::clamp(video_.cursorCol, 1, kScreenCols);
  std::string text;
  const LineDrawingSet* narrow = utf8_ ? nullptr : &lineDrawing_;
  for (int r = 0; r < row - 1; ++r) {
    text += SgrText(&video_.cells[static_cast<size_t>(r * kScreenCols)], kScreenCols, colourMode_, narrow);
    text += "\r\n";
  }
  if (col > 1)
    text +=
        SgrText(&video_.cells[static_cast<size_t>((row - 1) * kScreenCols)], col - 1, colourMode_, narrow);
  std::fputs(text.c_str(), out);
  std::fflush(out);
}

// ---- Display ----

bool TerminalPlatform::TooSmall() const {
  return LINES < kScreenRows || COLS < kScreenCols;
}

void TerminalPlatform::Present() {
  if (screen_ == nullptr) return;
  lastPresentMs_ = MonotonicMs();
  if (TooSmall()) {
    PresentNotice();
    return;
  }
  const int originRow = (LINES - kScreenRows) / 2;
  const int originCol = (COLS - kScreenCols) / 2;
  if (noticeShown_ || originRow != originRow_ || originCol != originCol_) {
    werase(stdscr);
    noticeShown_ = false;
    shownValid_ = false;
    originRow_ = originRow;
    originCol_ = originCol;
  }
  std::vector<CellRun> runs;
  if (shownValid_) {
    runs = ChangedRuns(shown_, video_.cells);
  } else {
    for (int row = 0; row < kScreenRows; ++row) runs.push_back({row, 0, kScreenCols});
  }
  std::vector<cchar_t> line(kScreenCols);
  for (const CellRun& run : runs) {
    for (int i = 0; i < run.length; ++i) {
      const TextCell& cell = video_.cells[static_cast<size_t>(run.row * kScreenCols + run.col + i)];
      const CellStyle style = StyleFor(cell.attr, colourMode_);
      attr_t attrs = A_NORMAL;
      if (style.bold) attrs |= A_BOLD;
      if (style.blink) attrs |= A_BLINK;
      if (style.underline) attrs |= A_UNDERLINE;
      if (style.reverse) attrs |= A_REVERSE;
      const uint8_t ch = style.invisible ? ' ' : cell.ch;
      wchar_t glyph[2] = {static_cast<wchar_t>(Cp437ToUnicode(ch)), L'\0'};
      if (!utf8_) {
        const NarrowGlyph narrow = NarrowGlyphFor(ch);
        glyph[0] = static_cast<unsigned char>(narrow.lineDrawing != 0 ? narrow.lineDrawing : narrow.ascii);
        if (narrow.lineDrawing != 0) attrs |= A_ALTCHARSET;
        if (narrow.solid) attrs ^= A_REVERSE;
      }
      setcchar(&line[static_cast<size_t>(i)], glyph, attrs, static_cast<short>(style.pair), nullptr);
    }
    mvwadd_wchnstr(stdscr, originRow_ + run.row, originCol_ + run.col, line.data(), run.length);
  }
  shown_ = video_.cells;
  shownValid_ = true;
  PresentCursor();
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalPlatform::PresentCursor() {
  const bool visible = video_.CursorVisible();
  // A cursor that starts at the top scan line is a block; any other shape an underline.
  const int wanted = !visible ? 0 : ((video_.cursorShape >> 8) & 0x1F) == 0 ? 2 : 1;
  if (wanted != cursorState_ && curs_set(wanted) != ERR) cursorState_ = wanted;
  leaveok(stdscr, !visible);
  if (visible) {
    wmove(stdscr, originRow_ + std::clamp(video_.cursorRow, 1, kScreenRows) - 1,
          originCol_ + std::clamp(video_.cursorCol, 1, kScreenCols) - 1);
  }
}

void TerminalPlatform::PresentNotice() {
  if (noticeShown_) return;
  werase(stdscr);
  const std::string lines[] = {
      "Tagmora needs a terminal of at least 80 x 25 characters.",
      "This one has " + std::to_string(COLS) + " x " + std::to_string(LINES) + ": please enlarge it.",
      "Escape or q leaves Tagmora.",
  };
  int row = 0;
  for (const std::string& text : lines) {
    if (row >= LINES) break;
    mvwaddnstr(stdscr, row++, 0, text.c_str(), COLS);
  }
  if (cursorState_ != 0 && curs_set(0) != ERR) cursorState_ = 0;
  leaveok(stdscr, TRUE);
  wnoutrefresh(stdscr);
  doupdate();
  noticeShown_ = true;
  shownValid_ = false;
}

void TerminalPlatform::HandleResize() {
  // The size changed: what the terminal shows is unknown, so everything is sent again.
  noticeShown_ = false;
  shownValid_ = false;
  werase(stdscr);
  clearok(curscr, TRUE);
  Present();
}

// ---- Keyboard ----

bool TerminalPlatform::CtrlHeldOnConsole() const {
  if (!linuxConsole_) return false;
  char request = TIOCL_GETSHIFTSTATE;
  if (ioctl(STDIN_FILENO, TIOCLINUX, &request) != 0) return false;
  return (request & (1 << KG_CTRL)) != 0;
}

void TerminalPlatform::EndIfSignalled() const {
  const int signal = PendingEndSignal();
  if (signal != 0) throw ProgramEnd{128 + signal};
}

bool TerminalPlatform::EndAsked() {
  if (PendingEndSignal() != 0 || breakPending_ || endDeferred_) return true;
  if (screen_ == nullptr) return false;
  const long long now = MonotonicMs();
  if (now - lastEndLookMs_ < kEndLookMs) return false;
  lastEndLookMs_ = now;
  try {
    Pump(false);
  } catch (const ProgramEnd& end) {
    endDeferred_ = end;
  }
  return breakPending_ || endDeferred_;
}

void TerminalPlatform::EndIfBreak() {
  if (endDeferred_) throw *endDeferred_;
  if (!breakPending_) return;
  decoder_.DiscardBytes();
  throw ProgramEnd{kCtrlBreakStatus};
}

void TerminalPlatform::Pump(bool block) {
  while (ReadInput(block)) {
  }
  RingOwedBell();
}

// However many bytes or keys a burst of input lost, one bell says so.
void TerminalPlatform::RingOwedBell() {
  if (decoder_.TakeBells() > 0) beep();
}

bool TerminalPlatform::ReadInput(bool block) {
  EndIfSignalled();
  if (block && !decoder_.Pending() && (decoder_.HasBytes() || breakPending_)) return false;
  const bool wait = block && !decoder_.Pending();
  if (wait) RingOwedBell();
  // The rest of a character that has begun is due at once; give it the Escape's delay.
  wtimeout(stdscr, wait ? -1 : decoder_.InCharacter() ? kEscapeDelayMs : 0);
  errno = 0;
  // Bytes, not wide characters: curses' own UTF-8 decoding swallows the keys that follow a
  // byte that is not UTF-8, so the decoder assembles characters itself.
  const int got = wgetch(stdscr);
  if (got == ERR) {
    if (decoder_.Pending()) {
      decoder_.Timeout();  // nothing followed at once: a lone Escape stands, a cut-off character goes
      if (TooSmall()) TakeKeysWhileTooSmall();
      return true;
    }
    if (!wait || errno == EINTR) return wait;
    if (TerminalLost(errno)) throw ProgramEnd{kTerminalLostStatus};
    WaitForInput();
    return true;
  }
  const bool isKeyCode = got >= KEY_MIN;
  if (isKeyCode && got == KEY_RESIZE) {
    HandleResize();
    return true;
  }
  decoder_.Feed({isKeyCode, got}, isKeyCode && CtrlHeldOnConsole());
  if (decoder_.TakeBreak()) {
    breakPending_ = true;
    decoder_.DiscardBytes();
  }
  if (TooSmall()) TakeKeysWhileTooSmall();
  return true;
}

// Keys typed while the screen cannot be shown would act on a screen nobody sees: they go, but
// Escape or q leaves the program, as the notice says.
void TerminalPlatform::TakeKeysWhileTooSmall() {
  while (decoder_.HasBytes()) {
    const uint8_t byte = decoder_.TakeByte();
    if (byte == 0) {
      if (decoder_.HasBytes()) decoder_.TakeByte();  // the scan code of an extended key
    } else if (LeavesNotice(byte)) {
      throw ProgramEnd{0};
    }
  }
}

uint8_t TerminalPlatform::WaitForKey() {
  // What was typed since the last read joins the buffer first (or is dropped when it is full),
  // so a Ctrl+C typed behind other keys acts now, not after them.
  Pump(false);
  EndIfBreak();
  if (!decoder_.HasBytes()) {
    Present();
    Pump(true);
    Pump(false);  // the rest of a burst too, before a key leaves the buffer
    EndIfBreak();
  }
  return decoder_.TakeByte();
}

bool TerminalPlatform::KeyWaiting() {
  Pump(false);
  return decoder_.HasBytes() || breakPending_;
}

// A stalled printer can hold the program for seconds: the screen shows what the program drew
// before the write (the closing bytes of a cancelled run are written without any key poll).
// A signal that came while the printer was waited for (a CUPS sink gives up on it at once)
// ends the program before the failed write is reported.
int TerminalPlatform::PrinterWrite(std::span<const uint8_t> bytes, size_t& accepted, int waitMs) {
  if (MonotonicMs() - lastPresentMs_ >= kPollPresentMs || !shownValid_ || video_.cells != shown_) Present();
  const int code = printer_->Write(bytes, accepted, waitMs);
  EndIfSignalled();
  return code;
}

int TerminalPlatform::PrinterEndRun(bool cancelled) {
  const int code = printer_->EndRun(cancelled);
  EndIfSignalled();
  return code;
}

uint8_t TerminalPlatform::PollKey() {
  if (MonotonicMs() - lastPresentMs_ >= kPollPresentMs) Present();
  Pump(false);
  EndIfBreak();
  return decoder_.HasBytes() ? decoder_.TakeByte() : key::NoKey;
}

// ---- Sound and time ----

void TerminalPlatform::ToneOn(int /*hertz*/) {
  beep();
}

void TerminalPlatform::Bell() {
  beep();
}

void TerminalPlatform::Pause(int milliseconds) {
  Present();
  timespec left{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) EndIfSignalled();
  EndIfSignalled();
}

int64_t TerminalPlatform::SteadyMs() {
  return MonotonicMs();
}

DosTime TerminalPlatform::SystemTime() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  DosTime time;
  time.hours = static_cast<uint8_t>(local.tm_hour);
  time.minutes = static_cast<uint8_t>(local.tm_min);
  time.seconds = static_cast<uint8_t>(local.tm_sec);
  time.hundredths = static_cast<uint8_t>(now.tv_nsec / 10000000);
  return time;
}

// ---- Machine, drives ----

uint16_t TerminalPlatform::EquipmentList() {
  const int drives = driveB_ ? 2 : 1;
  return static_cast<uint16_t>(0x0001 | ((drives - 1) << 6));
}

DisplayInfo TerminalPlatform::Display() {
  DisplayInfo info;
  const bool colour = colourMode_ != ColourMode::Monochrome;
  info.kind = colour ? DisplayKind::Colour : DisplayKind::Monochrome;
  info.videoMode = colour ? 3 : 7;
  info.cursorShape = 0x0607;
  info.textAttribute = 0x07;
  return info;
}

DiskDrive* TerminalPlatform::DriveFor(char letter) {
  if (letter == 'A' || letter == 'a') return driveA_.get();
  if ((letter == 'B' || letter == 'b') && driveB_) return driveB_.get();
  return nullptr;
}

}  // namespace tagmora
