// A CUPS scheduler that never answers properly cannot hold the program: against a hostile
// listener of the test's own on loopback, the start-up check, the queue lookup of a run's first
// write and the job at its end each give up in words within their deadline (a few seconds),
// and a signal that asks the program to end stops any of those waits at once.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/sinks/cups_scheduler.h"
#include "platform/sinks/cups_sink.h"
#include "support/hostile_scheduler.h"

namespace tagmora::testing {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kNotReady = 160;
// Far beyond any deadline of the program's, so that a loaded machine passes.
constexpr auto kEndsWithin = 20s;

// A document of several megabytes, more than a scheduler that reads nothing lets through.
const ByteSpool& LargeDocument() {
  static ByteSpool document;
  if (document.Size() == 0) document.Append(std::vector<uint8_t>(3 << 20, 'P'));
  return document;
}

// Runs `request` and checks that it ended in time.
void EndsInTime(const std::string& what, const std::function<void()>& request) {
  const auto start = Clock::now();
  request();
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  EXPECT_LT(took, kEndsWithin) << what;
  std::printf("[          ] %s: %.2f s\n", what.c_str(), static_cast<double>(took.count()) / 1000.0);
}

struct Hostile {
  std::string name;  // of the test case
  std::string mode;
  std::string refusal;  // what follows "the CUPS scheduler at HOST:PORT "
};

std::string NameOf(const ::testing::TestParamInfo<Hostile>& info) {
  return info.param.name;
}

void PrintTo(const Hostile& hostile, std::ostream* out) {
  *out << hostile.mode;
}

// Every request the program makes of a scheduler meets the hostile one and is refused.
void ExpectEveryRequestRefused(const Hostile& hostile) {
  HostileScheduler server(hostile.mode);
  CupsScheduler scheduler(server.Name());
  const std::string refusal = "the CUPS scheduler at " + server.Name() + " " + hostile.refusal;
  EndsInTime(hostile.mode + ", the check of a queue",
             [&] { EXPECT_EQ(scheduler.QueueProblem("labels"), "queue labels: " + refusal); });
  EndsInTime(hostile.mode + ", the check of the default destination",
             [&] { EXPECT_EQ(scheduler.QueueProblem(""), "the default destination: " + refusal); });

  CupsSink sink(scheduler, "labels", RawCupsDocument());
  ASSERT_EQ(sink.BeginRun(PrintJob{"A", "avery-5197"}), 0);
  EndsInTime(hostile.mode + ", the lookup at a run's first write", [&] {
    size_t accepted = 99;
    const uint8_t page[] = {'P', 'A', 'G', 'E'};
    EXPECT_EQ(sink.Write(page, accepted, 100), kNotReady);
    EXPECT_EQ(accepted, 0u);
    EXPECT_EQ(sink.Failure(), refusal);
  });
  EndsInTime(hostile.mode + ", a job of 3 MB", [&] {
    EXPECT_FALSE(scheduler.PrintDocument("labels", "A", "application/vnd.cups-raw", LargeDocument()));
    EXPECT_EQ(scheduler.Failure(), refusal);
  });
}

// Answers that are too large, no HTTP or a refusal in HTTP come to an end at once.
class CupsHostileTest : public ::testing::TestWithParam<Hostile> {};

TEST_P(CupsHostileTest, EveryRequestIsRefusedInWords) {
  ExpectEveryRequestRefused(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CupsHostileTest,
    ::testing::Values(Hostile{"EndlessHeader", "endless-header", "does not answer properly"},
                      Hostile{"EndlessBody", "endless-body", "does not answer properly"},
                      Hostile{"Huge", "huge", "does not answer properly"},
                      Hostile{"NoScheduler", "status-404", "does not answer"},
                      Hostile{"Password", "status-401",
                              "asks for a password, which this program does not give"},
                      Hostile{"Forbidden", "status-403", "forbids this request"},
                      Hostile{"Encryption", "status-426",
                              "asks for an encrypted connection, which this program does not make"},
                      Hostile{"ServerError", "status-500", "refused the request (HTTP status 500)"}),
    NameOf);

// A scheduler that says too little is waited for until the deadline of each request.
class CupsHostileSlowTest : public ::testing::TestWithParam<Hostile> {};

TEST_P(CupsHostileSlowTest, EveryRequestIsRefusedInWordsAtItsDeadline) {
  ExpectEveryRequestRefused(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Silences, CupsHostileSlowTest,
                         ::testing::Values(Hostile{"Silent", "silent", "does not answer"},
                                           Hostile{"Dribbling", "dribble", "does not answer"},
                                           Hostile{"Deaf", "deaf", "does not answer"}),
                         NameOf);

// The signal that asks the program to end, once `after` has passed.
EndSignalCheck SignalAfter(std::chrono::milliseconds after, int signal) {
  const auto at = Clock::now() + after;
  return [at, signal] { return Clock::now() >= at ? signal : 0; };
}

TEST(CupsSignalTest, ASignalEndsTheWaitForTheSchedulerAtOnce) {
  for (const std::string mode : {"silent", "dribble", "deaf"}) {
    HostileScheduler server(mode);
    const std::string ended = "ended by signal 15 while waiting for the CUPS scheduler at " + server.Name();
    EndsInTime(mode + ", the check ended by a signal", [&] {
      const CupsScheduler scheduler(server.Name(), SignalAfter(300ms, 15));
      EXPECT_EQ(scheduler.QueueProblem("labels"), ended);
    });
    // The job waits to be sent to a scheduler that reads nothing, or for its answer.
    EndsInTime(mode + ", the job ended by a signal", [&] {
      CupsScheduler scheduler(server.Name(), SignalAfter(300ms, 15));
      EXPECT_FALSE(scheduler.PrintDocument("labels", "A", "application/vnd.cups-raw", LargeDocument()));
      EXPECT_EQ(scheduler.Failure(), ended);
    });
  }
}

TEST(CupsSignalTest, ASignalAlreadyPendingEndsTheRequestBeforeItIsSent) {
  HostileScheduler server("status-404");
  const CupsScheduler scheduler(server.Name(), [] { return 1; });
  EXPECT_EQ(scheduler.QueueProblem("labels"),
            "ended by signal 1 while waiting for the CUPS scheduler at " + server.Name());
}

// The scheduler is named as the user would name it: with its port, or by its socket's path.
TEST(CupsSchedulerTest, TheSchedulerIsNamedWithItsPortOrItsSocket) {
  const struct {
    std::string server;
    std::string name;
  } cases[] = {
      {"printhost:8631", "printhost:8631"},
      {"printhost", "printhost:631"},
      {"127.0.0.1:5000", "127.0.0.1:5000"},
      {"[::1]:8631", "[::1]:8631"},
      {"[::1]", "[::1]:631"},
      {"::1", "[::1]:631"},
      {"fe80::1:8631", "[fe80::1:8631]:631"},
      {"/run/x/cups.sock", "/run/x/cups.sock"},
  };
  for (const auto& c : cases) EXPECT_EQ(CupsScheduler(c.server).ServerName(), c.name) << c.server;
}

}  // namespace
}  // namespace tagmora::testing
