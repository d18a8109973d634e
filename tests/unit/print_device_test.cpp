// LPT1 on the host: print files, character devices and FIFOs, with real files in a temporary folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "platform/printer_device.h"
#include "support/temp_dir.h"

namespace tagmora::testing {
namespace {

namespace fs = std::filesystem;

// The read end of a FIFO, opened without blocking so that the device finds a reader.
struct FifoReader {
  explicit FifoReader(const std::string& path) : fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
  ~FifoReader() { Close(); }
  void Close() {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  int Waiting() const {
    int n = 0;
    ioctl(fd, FIONREAD, &n);
    return n;
  }
  int fd;
};

std::string MakeFifo(const TempDir& dir) {
  const std::string path = dir.path() + "/printer.fifo";
  EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
  return path;
}

TEST(PrinterDeviceTest, AFileIsCreatedAtTheFirstByteAndGetsEveryByteAtOnce) {
  TempDir dir;
  const std::string path = dir.path() + "/LPT1.PCL";
  PrinterDevice printer(path);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(printer.Status(), 0xD8);
  EXPECT_EQ(printer.Write('A'), 0);
  EXPECT_EQ(dir.Read("LPT1.PCL"), "A");
  EXPECT_EQ(printer.Write(0x00), 0);
  EXPECT_EQ(printer.Write(0xFF), 0);
  EXPECT_EQ(dir.Read("LPT1.PCL"), std::string("A\0\xFF", 3));
}

TEST(PrinterDeviceTest, AnEarlierPrintFileSurvivesUntilTheFirstByte) {
  TempDir dir;
  const std::string path = dir.File("LPT1.PCL", "EARLIER PAGE");
  { PrinterDevice unused(path); }
  EXPECT_EQ(dir.Read("LPT1.PCL"), "EARLIER PAGE");
  PrinterDevice printer(path);
  EXPECT_EQ(dir.Read("LPT1.PCL"), "EARLIER PAGE");
  EXPECT_EQ(printer.Write('X'), 0);
  EXPECT_EQ(dir.Read("LPT1.PCL"), "X");
}

TEST(PrinterDeviceTest, AFileThatCannotBeCreatedFailsEveryWrite) {
  TempDir dir;
  PrinterDevice printer(dir.path() + "/missing/LPT1.PCL");
  EXPECT_EQ(printer.Write('A'), 6);
  EXPECT_EQ(printer.Write('B'), 6);
}

TEST(PrinterDeviceTest, CharacterDevices) {
  struct Case {
    const char* path;
    int error;
  };
  // /dev/full refuses with ENOSPC, which a printer reports for paper out.
  const Case cases[] = {{"/dev/null", 0}, {"/dev/full", 159}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    if (!fs::exists(c.path)) GTEST_SKIP() << c.path << " is not there";
    PrinterDevice printer(c.path);
    EXPECT_EQ(printer.Write('A'), c.error);
    EXPECT_EQ(printer.Status(), 0xD8) << "no printer status on this device: ready";
  }
}

TEST(PrinterDeviceTest, AFifoWithoutAReaderFailsWithInvalidHandle) {
  TempDir dir;
  PrinterDevice printer(MakeFifo(dir));
  EXPECT_EQ(printer.Write('A'), 6);
}

TEST(PrinterDeviceTest, AFifoWhoseReaderLeftIsAWriteFault) {
  TempDir dir;
  const std::string path = MakeFifo(dir);
  FifoReader reader(path);
  PrinterDevice printer(path);
  EXPECT_EQ(printer.Write('A'), 0);
  EXPECT_EQ(reader.Waiting(), 1);
  reader.Close();
  EXPECT_EQ(printer.Write('B'), 160);  // and the test process is still alive: no SIGPIPE
}

// Waits out the real 5.01-second time-out: a suite named *SlowTest gets the "slow" label.
TEST(PrinterDeviceSlowTest, AFifoThatIsNeverReadTimesOutWithoutSendingTheByte) {
  TempDir dir;
  const std::string path = MakeFifo(dir);
  FifoReader reader(path);
  const int capacity = fcntl(reader.fd, F_SETPIPE_SZ, 4096);
  ASSERT_GT(capacity, 0);
  PrinterDevice printer(path);
  for (int i = 0; i < capacity; ++i) ASSERT_EQ(printer.Write('x'), 0);
  ASSERT_EQ(reader.Waiting(), capacity);

  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(printer.Write('y'), 0);
  const auto took =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_GE(took.count(), 5010);
  EXPECT_LT(took.count(), 6000);
  EXPECT_EQ(reader.Waiting(), capacity) << "the timed-out byte was not sent";
}

}  // namespace
}  // namespace tagmora::testing
