// LPT1 on the host: the print file sink and the device sink, on real files, FIFOs and ptys in a
// temporary folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string_view>
#include <thread>

#include "platform/dos_errors.h"
#include "platform/sinks/device_sink.h"
#include "platform/sinks/file_sink.h"
#include "platform/sinks/one_run_file_sink.h"
#include "print/sink_made_beside.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace tagmora::testing {
namespace {

namespace fs = std::filesystem;

// Checks two printer sinks through the same sequence of BeginRun, Write and EndRun, using real
// system objects so that the kernel's own behaviour is part of the test. Each call returns 0 or an
// error number, and Write also reports how many bytes were taken. That count may be less than
// offered, or zero without an error when the wait runs out, so a caller has to offer the rest
// again. Everything runs in one thread, so the FIFO reader has to be open before a run that is
// meant to succeed begins.
const PrintJob kJob{"A LABEL", "avery-5197"};

std::span<const uint8_t> Bytes(std::string_view text) {
  // A view and not a copy: the text must live until the write returns.
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Writes text; returns the error, with `accepted` as the sink left it.
int WriteText(PrinterSink& sink, std::string_view text, size_t& accepted, int waitMs = 0) {
  return sink.Write(Bytes(text), accepted, waitMs);
}

// The read end of a FIFO, opened without blocking so that the device finds a reader.
struct FifoReader {
  // A blocking open would wait for a writer, and the writer is opened later by this same thread,
  // so the test would hang.
  explicit FifoReader(const std::string& path) : fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
  ~FifoReader() { Close(); }
  void Close() {
    if (fd >= 0) close(fd);
    // Marks the descriptor as closed, so that the destructor does not close the number again after
    // it may have been given to another file.
    fd = -1;
  }
  int Waiting() const {
    int n = 0;
    // Counts the unread bytes without taking them out of the FIFO.
    ioctl(fd, FIONREAD, &n);
    return n;
  }
  std::string ReadAll() const {
    std::string out;
    char buffer[4096];
    // Ends at 0 when no writer is left and at -1 when a writer is still open but nothing is
    // waiting, so it never blocks.
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
    return out;
  }
  int fd;
};

std::string MakeFifo(const TempDir& dir) {
  const std::string path = dir.path() + "/printer.fifo";
  // A fatal assertion needs a function that returns void, so a failure here is recorded and the
  // test goes on.
  EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
  return path;
}

TEST(FileSinkTest, AFileIsCreatedAtTheFirstByteAndGetsEveryByteAtOnce) {
  TempDir dir;
  const std::string path = dir.path() + "/LPT1.PCL";
  FileSink printer(path);
  EXPECT_EQ(printer.BeginRun(kJob), 0);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(printer.Status(), 0xD8);
  size_t accepted = 0;
  EXPECT_EQ(WriteText(printer, "A", accepted), 0);
  EXPECT_EQ(accepted, 1u);
  EXPECT_EQ(dir.Read("LPT1.PCL"), "A");
  // The length is given because the text begins with a zero byte, which would otherwise end it at
  // once.
  EXPECT_EQ(WriteText(printer, std::string_view("\0\xFF", 2), accepted), 0);
  EXPECT_EQ(dir.Read("LPT1.PCL"), std::string("A\0\xFF", 3));
  EXPECT_EQ(printer.EndRun(false), 0);
}

TEST(FileSinkTest, APageGoesOutInOneWriteAndLaterRunsFollowIt) {
  TempDir dir;
  FileSink printer(dir.path() + "/LPT1.PCL");
  const std::string page(20000, 'p');
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(printer.BeginRun(kJob), 0);
    size_t accepted = 0;
    EXPECT_EQ(WriteText(printer, page, accepted), 0);
    EXPECT_EQ(accepted, page.size());
    EXPECT_EQ(printer.EndRun(false), 0);
  }
  // One write per run, although each page has 20000 bytes. The second run adds to the file because
  // the same sink object is still in use.
  EXPECT_EQ(printer.WriteCalls(), 2u);
  EXPECT_EQ(dir.Read("LPT1.PCL"), page + page);
}

TEST(FileSinkTest, AnEarlierPrintFileSurvivesUntilTheFirstByte) {
  TempDir dir;
  const std::string path = dir.File("LPT1.PCL", "EARLIER PAGE");
  { FileSink unused(path); }
  EXPECT_EQ(dir.Read("LPT1.PCL"), "EARLIER PAGE");
  // A new sink replaces an earlier file instead of adding to it, but not before it has a byte to
  // write; neither creating the sink nor beginning a run touches the old page.
  FileSink printer(path);
  static_cast<void>(printer.BeginRun(kJob));
  EXPECT_EQ(dir.Read("LPT1.PCL"), "EARLIER PAGE");
  size_t accepted = 0;
  EXPECT_EQ(WriteText(printer, "X", accepted), 0);
  EXPECT_EQ(dir.Read("LPT1.PCL"), "X");
}

TEST(FileSinkTest, AFileThatCannotBeCreatedFailsEveryWrite) {
  TempDir dir;
  FileSink printer(dir.path() + "/missing/LPT1.PCL");
  // Starts at a wrong value to show that a failed write sets the count to zero itself.
  size_t accepted = 9;
  EXPECT_EQ(WriteText(printer, "A", accepted), 6);
  EXPECT_EQ(accepted, 0u);
  EXPECT_EQ(WriteText(printer, "B", accepted), 6);
}

// A run that a full disk (here a file size limit) cuts short is taken back when it ends: the file
// keeps the runs before it, whole, whatever names lead to it; a file the session made with none
// before is not there; a file that was there before, or reached through a link, is never removed;
// a later run that fits follows them.
TEST(FileSinkTest, ARunCutShortByAFullDiskIsTakenBack) {
  enum class Reach { kItself, kSymlink, kHardLink };  // how LPT1.PCL leads to an earlier OLD.TXT
  struct Case {
    const char* what;
    std::vector<size_t> runs;  // bytes of each run
    std::string earlier;       // the file before the session ("": none)
    Reach reach;
    std::vector<size_t> kept;  // the runs the file holds whole at the end
    bool fileThere;            // whether LPT1.PCL leads to a file at the end
  };
  const std::vector<Case> cases = {
      {"the second run is cut", {20000, 20000}, "", Reach::kItself, {20000}, true},
      {"the first run is cut", {40000}, "", Reach::kItself, {}, false},
      {"the first run is cut, then one fits", {40000, 5000}, "", Reach::kItself, {5000}, true},
      {"the first run is cut, over an earlier file", {40000}, "EARLIER", Reach::kItself, {}, true},
      {"the first run is cut, through a link", {40000}, "EARLIER", Reach::kSymlink, {}, true},
      {"the first run is cut, through a hard link", {40000}, "EARLIER", Reach::kHardLink, {}, true},
      {"the second run is cut, through a link", {20000, 20000}, "EARLIER", Reach::kSymlink, {20000}, true},
      {"a cut run, then a smaller one", {20000, 20000, 5000}, "", Reach::kItself, {20000, 5000}, true},
  };
  for (const Case& c : cases) {
    const std::string said = WithFileSizeLimit(30000, [&] {
      TempDir dir;
      const std::string path = dir.path() + "/LPT1.PCL";
      const std::string old = dir.path() + "/OLD.TXT";
      if (!c.earlier.empty()) {
        if (c.reach == Reach::kItself) {
          dir.File("LPT1.PCL", c.earlier);
        } else {
          dir.File("OLD.TXT", c.earlier);
          if (c.reach == Reach::kSymlink) fs::create_symlink("OLD.TXT", path);
          if (c.reach == Reach::kHardLink) fs::create_hard_link(old, path);
        }
      }
      std::string expected;
      {
        FileSink printer(path);
        size_t held = 0;
        for (const size_t bytes : c.runs) {
          if (printer.BeginRun(kJob) != 0) return std::string("a run did not begin");
          size_t accepted = 0;
          const int error = WriteText(printer, std::string(bytes, 'p'), accepted);
          const bool whole = held + bytes <= 30000;
          if (whole != (error == 0))
            return "a run of " + std::to_string(bytes) + " gave " + std::to_string(error);
          if (printer.EndRun(!whole) != 0) return std::string("the end of a run failed");
          if (whole) held += bytes;
        }
      }
      for (const size_t bytes : c.kept) expected += std::string(bytes, 'p');
      if (fs::exists(path) != c.fileThere) return std::string(c.fileThere ? "no file" : "a file is left");
      if (c.fileThere && dir.Read("LPT1.PCL") != expected)
        return "the file holds " + std::to_string(dir.Read("LPT1.PCL").size()) + " bytes";
      if (c.reach == Reach::kSymlink && !fs::is_symlink(path)) return std::string("the link is gone");
      if (c.reach != Reach::kItself && (!fs::exists(old) || dir.Read("OLD.TXT") != expected))
        return std::string("the linked file is gone or holds other bytes");
      return std::string();
    });
    EXPECT_EQ(said, "") << c.what;
  }
}

// A write that failed and was retried to the end leaves the run as whole as one that never
// failed: cancelled then, it keeps its bytes as such a run does.
TEST(FileSinkTest, ARunRetriedToTheEndIsNotTakenBack) {
  const std::string said = WithFileSizeLimit(40000, [] {
    TempDir dir;
    const std::string path = dir.path() + "/LPT1.PCL";
    rlimit limit{30000, 40000};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("no lower limit");
    FileSink printer(path);
    if (printer.BeginRun(kJob) != 0) return std::string("the run did not begin");
    const std::string run(35000, 'p');
    size_t accepted = 0;
    if (WriteText(printer, run, accepted) == 0) return std::string("the write was not cut");
    limit.rlim_cur = 40000;  // room made, and the rest retried
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("the limit was not raised");
    size_t rest = 0;
    if (WriteText(printer, std::string_view(run).substr(accepted), rest) != 0)
      return std::string("the retry failed");
    if (printer.EndRun(true) != 0) return std::string("the end of the run failed");
    if (dir.Read("LPT1.PCL") != run) return "the file holds " + std::to_string(dir.Read("LPT1.PCL").size());
    return std::string();
  });
  EXPECT_EQ(said, "");
}

// Batch mode's print file, one run written beside it: a run cut short (here by a file size limit)
// leaves the file as it was, an earlier print whole, whatever names lead to it; a run that fits
// replaces it, through a link the file the link leads to; a run of no bytes makes no file.
TEST(OneRunFileSinkTest, OnlyAWholeRunTakesTheFilesPlace) {
  enum class Reach { kNone, kItself, kSymlink, kHardLink };  // how LPT1.PCL leads to an earlier file
  struct Case {
    const char* what;
    Reach reach;
    size_t bytes;          // of the run
    std::string expected;  // what the file the name leads to holds at the end ("-": no file)
  };
  const std::string earlier = "EARLIER PRINT";
  const std::string fits(20000, 'p');
  const std::vector<Case> cases = {
      {"a cut run, no file before", Reach::kNone, 40000, "-"},
      {"a cut run over an earlier print", Reach::kItself, 40000, earlier},
      {"a cut run through a link", Reach::kSymlink, 40000, earlier},
      {"a cut run through a hard link", Reach::kHardLink, 40000, earlier},
      {"a whole run, no file before", Reach::kNone, 20000, fits},
      {"a whole run over an earlier print", Reach::kItself, 20000, fits},
      {"a whole run through a link", Reach::kSymlink, 20000, fits},
      {"a run of no bytes", Reach::kNone, 0, "-"},
  };
  for (const Case& c : cases) {
    const std::string said = WithFileSizeLimit(30000, [&] {
      TempDir dir;
      const std::string path = dir.path() + "/LPT1.PCL";
      const std::string old = dir.path() + "/OLD.TXT";
      if (c.reach == Reach::kItself) dir.File("LPT1.PCL", earlier);
      if (c.reach == Reach::kSymlink || c.reach == Reach::kHardLink) dir.File("OLD.TXT", earlier);
      if (c.reach == Reach::kSymlink) fs::create_symlink("OLD.TXT", path);
      if (c.reach == Reach::kHardLink) fs::create_hard_link(old, path);
      OneRunFileSink printer(path);
      if (printer.BeginRun(kJob) != 0) return std::string("the run did not begin");
      size_t accepted = 0;
      const int error = c.bytes == 0 ? 0 : WriteText(printer, std::string(c.bytes, 'p'), accepted);
      const bool whole = c.bytes <= 30000;
      if (whole != (error == 0)) return "the write gave " + std::to_string(error);
      const int ended = printer.EndRun(!whole);
      if (ended != error) return "the run ended with " + std::to_string(ended);
      if (c.expected == "-") return fs::exists(path) ? std::string("a file is left") : std::string();
      if (!fs::exists(path) || dir.Read("LPT1.PCL") != c.expected)
        return std::string("the file does not hold what it should");
      if (c.reach == Reach::kSymlink && (!fs::is_symlink(path) || dir.Read("OLD.TXT") != c.expected))
        return std::string("the link or the file it leads to changed otherwise");
      if (c.reach == Reach::kHardLink && dir.Read("OLD.TXT") != earlier)
        return std::string("the hard link's other name changed");
      const std::vector<std::string> left = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename());
        return names;
      }();
      if (left.size() != (c.reach == Reach::kSymlink || c.reach == Reach::kHardLink ? 2u : 1u))
        return std::to_string(left.size()) + " files are left beside it";
      return std::string();
    });
    EXPECT_EQ(said, "") << c.what;
  }
}

TEST(DeviceSinkTest, CharacterDevices) {
  struct Case {
    const char* path;
    int error;
  };
  // /dev/full refuses with ENOSPC, which a printer reports for paper out.
  const Case cases[] = {{"/dev/null", 0}, {"/dev/full", 159}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The skip leaves the whole test, so the devices after a missing one are not tried either.
    if (!fs::exists(c.path)) GTEST_SKIP() << c.path << " is not there";
    DeviceSink printer(c.path);
    ASSERT_EQ(printer.BeginRun(kJob), 0);
    size_t accepted = 0;
    EXPECT_EQ(WriteText(printer, "ABC", accepted), c.error);
    EXPECT_EQ(accepted, c.error == 0 ? 3u : 0u);
    EXPECT_EQ(printer.Status(), 0xD8) << "no printer status on this device: ready";
    EXPECT_EQ(printer.EndRun(false), 0);
  }
}

TEST(DeviceSinkTest, AFifoWithoutAReaderIsNotReadyUntilOneComes) {
  TempDir dir;
  const std::string path = MakeFifo(dir);
  DeviceSink printer(path);
  // A FIFO opened for writing without blocking fails when nobody reads it. The failed begin leaves
  // the sink usable: writes report the same error, and a later begin can succeed.
  EXPECT_EQ(printer.BeginRun(kJob), 160);
  size_t accepted = 0;
  EXPECT_EQ(WriteText(printer, "A", accepted), 160);

  // The printer is switched on: the next run opens it again.
  FifoReader reader(path);
  ASSERT_EQ(printer.BeginRun(kJob), 0);
  EXPECT_EQ(WriteText(printer, "PAGE", accepted), 0);
  EXPECT_EQ(printer.EndRun(false), 0);
  EXPECT_EQ(reader.ReadAll(), "PAGE");
}

TEST(DeviceSinkTest, EachRunOpensAndClosesTheDevice) {
  TempDir dir;
  const std::string path = MakeFifo(dir);
  FifoReader reader(path);
  DeviceSink printer(path);
  size_t accepted = 0;
  for (const std::string_view page : {"ONE", "TWO"}) {
    ASSERT_EQ(printer.BeginRun(kJob), 0);
    EXPECT_EQ(WriteText(printer, page, accepted), 0);
    EXPECT_EQ(printer.EndRun(false), 0);
    // With the writer closed, the reader reaches the end of the data: the run's job is done.
    EXPECT_EQ(reader.ReadAll(), page);
    // ReadAll also stops when a writer is open but idle, so it cannot prove the close. POLLHUP
    // can, and poll reports it without being asked for it.
    pollfd hangUp{reader.fd, POLLIN, 0};
    EXPECT_EQ(poll(&hangUp, 1, 0), 1);
    EXPECT_NE(hangUp.revents & POLLHUP, 0) << page;
  }
}

TEST(DeviceSinkTest, AFifoWhoseReaderLeftIsAWriteFault) {
  TempDir dir;
  const std::string path = MakeFifo(dir);
  FifoReader reader(path);
  DeviceSink printer(path);
  ASSERT_EQ(printer.BeginRun(kJob), 0);
  size_t accepted = 0;
  EXPECT_EQ(WriteText(printer, "A", accepted), 0);
  EXPECT_EQ(reader.Waiting(), 1);
  reader.Close();
  EXPECT_EQ(WriteText(printer, "B", accepted), 160);  // and the test process is still alive: no SIGPIPE
  EXPECT_EQ(accepted, 0u);
}

TEST(DeviceSinkTest, AFullFifoTakesWhatFitsThenNothingWithinTheWait) {
  TempDir dir;
  const std::string path = MakeFifo(dir);
  FifoReader reader(path);
  // The kernel may round the size up, so the returned capacity is used from here on and not the
  // 4096 asked for.
  const int capacity = fcntl(reader.fd, F_SETPIPE_SZ, 4096);
  ASSERT_GT(capacity, 0);
  DeviceSink printer(path);
  ASSERT_EQ(printer.BeginRun(kJob), 0);
  const size_t room = 100;
  size_t accepted = 0;
  // Leaves exactly 100 bytes free. With a capacity of 4096 that is 3996 bytes here, and then 100
  // of the 4000 offered next.
  ASSERT_EQ(WriteText(printer, std::string(static_cast<size_t>(capacity) - room, 'x'), accepted, 1000), 0);
  // A pipe refuses a write of up to a page that does not fit whole; the sink offers what fits.
  EXPECT_EQ(WriteText(printer, std::string(4000, 'z'), accepted, 1000), 0);
  EXPECT_EQ(accepted, room);
  ASSERT_EQ(reader.Waiting(), capacity);

  const auto start = std::chrono::steady_clock::now();
  // Running out of time is not an error: the result is 0 and the count of zero tells the caller to
  // offer the byte again. The upper limit below leaves slack for a busy machine.
  EXPECT_EQ(WriteText(printer, "y", accepted, 200), 0);
  const auto took =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_EQ(accepted, 0u);
  EXPECT_GE(took.count(), 200);
  EXPECT_LT(took.count(), 1000);
  EXPECT_EQ(reader.Waiting(), capacity) << "the byte not taken was not sent";

  // Once the reader makes room, the byte goes.
  EXPECT_EQ(reader.ReadAll(),
            std::string(static_cast<size_t>(capacity) - room, 'x') + std::string(room, 'z'));
  EXPECT_EQ(WriteText(printer, "y", accepted, 200), 0);
  EXPECT_EQ(accepted, 1u);
}

TEST(DeviceSinkTest, APtyGetsTheBytesUnchangedAndItsSettingsBack) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios before{};
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  ASSERT_NE(before.c_oflag & OPOST, 0u) << "a new pty translates line ends";
  DeviceSink printer(ttyname(slave));
  ASSERT_EQ(printer.BeginRun(kJob), 0);
  // Thirteen bytes with two line feeds. With the translation still on, each line feed would gain a
  // carriage return and 15 bytes would arrive; the buffer of 64 has room to show them.
  const std::string_view page("\x1B&l0O\nLINE\r\n\x0C", 13);
  size_t accepted = 0;
  EXPECT_EQ(WriteText(printer, page, accepted, 100), 0);
  EXPECT_EQ(accepted, page.size());
  std::string got(64, '\0');
  const ssize_t n = read(master, got.data(), got.size());
  got.resize(n > 0 ? static_cast<size_t>(n) : 0);
  EXPECT_EQ(got, page);
  EXPECT_EQ(printer.EndRun(false), 0);
  termios after{};
  // The test's own descriptor has kept the pty open throughout, so these are the settings the sink
  // left behind when it closed.
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  close(slave);
  close(master);
}

TEST(DeviceSinkTest, ADeviceLeftFullIsWaitedForWithoutWriting) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  DeviceSink printer(ttyname(slave));
  ASSERT_EQ(printer.BeginRun(kJob), 0);
  // Nobody reads the pty: it takes parts of a large offer, then nothing.
  const std::string page(1 << 20, 'p');
  size_t accepted = 0;
  size_t taken = 0;
  do {
    // Offers the whole page from its start each time, since only filling the device matters here
    // and not what it holds.
    ASSERT_EQ(WriteText(printer, page, accepted, 20), 0);
    taken += accepted;
  } while (accepted > 0 && taken < page.size());
  // If the whole page had fitted, the device would not be full and the wait below would prove
  // nothing.
  ASSERT_LT(taken, page.size());
  const size_t calls = printer.WriteCalls();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(WriteText(printer, page, accepted, 100), 0);
  const auto took =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_EQ(accepted, 0u);
  EXPECT_GE(took.count(), 100);
  EXPECT_EQ(printer.WriteCalls(), calls) << "no write while the device says it is full";
  // Nobody empties the pty, so ending a cancelled run must not depend on the waiting bytes being
  // read.
  EXPECT_EQ(printer.EndRun(true), 0);
  close(slave);
  close(master);
}

// A sink made beside the caller is made on a thread of its own that takes no signals (so that
// they end the program's own waits), and then prints as the sink it made; one that could not be
// made is a printer never ready, whose refusal says why.
TEST(SinkMadeBesideTest, TheSinkIsMadeOnAThreadThatTakesNoSignalsAndThenPrints) {
  TempDir dir;
  std::thread::id madeOn;
  bool signalsBlocked = false;
  SinkMadeBeside sink([&](std::string& /*refusal*/) -> std::unique_ptr<PrinterSink> {
    madeOn = std::this_thread::get_id();
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    signalsBlocked = sigismember(&mask, SIGTERM) == 1 && sigismember(&mask, SIGINT) == 1;
    return std::make_unique<FileSink>(dir.path() + "/out.pcl");
  });
  EXPECT_EQ(sink.BeginRun(kJob), 0);
  EXPECT_NE(madeOn, std::this_thread::get_id());
  EXPECT_TRUE(signalsBlocked);
  EXPECT_EQ(sink.Refusal(), "");
  EXPECT_EQ(sink.Status(), PrinterSink::kAlwaysReady);
  size_t accepted = 0;
  EXPECT_EQ(WriteText(sink, "PAGE", accepted), 0);
  EXPECT_EQ(accepted, 4u);
  EXPECT_EQ(sink.EndRun(false), 0);
  EXPECT_EQ(dir.Read("out.pcl"), "PAGE");
}

TEST(SinkMadeBesideTest, ASinkThatCouldNotBeMadeIsNeverReady) {
  SinkMadeBeside sink([](std::string& refusal) -> std::unique_ptr<PrinterSink> {
    refusal = "the module does not load";
    return nullptr;
  });
  EXPECT_EQ(sink.Status() & PrinterSink::kStatusNoError, 0);
  EXPECT_EQ(sink.BeginRun(kJob), kDeviceNotReady);
  size_t accepted = 7;
  EXPECT_EQ(WriteText(sink, "PAGE", accepted), kDeviceNotReady);
  EXPECT_EQ(accepted, 0u);
  EXPECT_EQ(sink.Refusal(), "the module does not load");
}

}  // namespace
}  // namespace tagmora::testing
