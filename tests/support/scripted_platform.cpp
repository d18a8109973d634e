#include "support/scripted_platform.h"

#include <algorithm>

#include "platform/host/host_file_store.h"

namespace tagmora::testing {

ScriptedPlatform::ScriptedPlatform() : files_(std::make_unique<HostFileStore>(startupDirectory_.path())) {}
ScriptedPlatform::~ScriptedPlatform() = default;

ScriptedPlatform& ScriptedPlatform::Keys(const std::string& text) {
  for (char c : text) keys_.push_back(static_cast<uint8_t>(c));
  return *this;
}

ScriptedPlatform& ScriptedPlatform::Key(uint8_t byte) {
  keys_.push_back(byte);
  return *this;
}

ScriptedPlatform& ScriptedPlatform::Extended(uint8_t scanCode) {
  keys_.push_back(0);
  keys_.push_back(scanCode);
  return *this;
}

ScriptedPlatform& ScriptedPlatform::TypeAhead(const std::vector<uint8_t>& bytes) {
  typeAhead_.insert(typeAhead_.end(), bytes.begin(), bytes.end());
  return *this;
}

uint8_t ScriptedPlatform::WaitForKey() {
  const bool scripted = typeAhead_.empty();
  std::deque<uint8_t>& source = scripted ? keys_ : typeAhead_;
  if (source.empty()) throw ScriptEnded{};
  const uint8_t key = source.front();
  source.pop_front();
  if (scripted) {
    if (auto it = typeAheadAtKeyRead.find(scriptedKeysRead); it != typeAheadAtKeyRead.end()) {
      typeAhead_.insert(typeAhead_.end(), it->second.begin(), it->second.end());
    }
    ++scriptedKeysRead;
  }
  return key;
}

bool ScriptedPlatform::KeyWaiting() {
  return !typeAhead_.empty();
}

uint8_t ScriptedPlatform::PollKey() {
  ++keyPolls;
  if (typeAhead_.empty()) return 255;
  const uint8_t key = typeAhead_.front();
  typeAhead_.pop_front();
  return key;
}

void ScriptedPlatform::ToneOn(int hertz) {
  sounds.push_back({SoundEvent::ToneOn, hertz});
}
void ScriptedPlatform::ToneOff() {
  sounds.push_back({SoundEvent::ToneOff, 0});
}

void ScriptedPlatform::Pause(int milliseconds) {
  sounds.push_back({SoundEvent::Pause, milliseconds});
  if (onPause) onPause(milliseconds);
  Advance(milliseconds);
}

void ScriptedPlatform::Advance(int64_t milliseconds) {
  // The time of day moves in whole hundredths of the steady clock's milliseconds.
  clock += (steadyMs + milliseconds) / 10 - steadyMs / 10;
  steadyMs += milliseconds;
  while (!keysAtSteadyMs.empty() && keysAtSteadyMs.begin()->first <= steadyMs) {
    const std::vector<uint8_t>& keys = keysAtSteadyMs.begin()->second;
    typeAhead_.insert(typeAhead_.end(), keys.begin(), keys.end());
    keysAtSteadyMs.erase(keysAtSteadyMs.begin());
  }
}

void ScriptedPlatform::Bell() {
  sounds.push_back({SoundEvent::Bell, 0});
}

DosTime ScriptedPlatform::SystemTime() {
  const int64_t day = 24LL * 360000;
  const int64_t t = ((clock % day) + day) % day;
  DosTime time;
  time.hours = static_cast<uint8_t>(t / 360000);
  time.minutes = static_cast<uint8_t>(t / 6000 % 60);
  time.seconds = static_cast<uint8_t>(t / 100 % 60);
  time.hundredths = static_cast<uint8_t>(t % 100);
  clock += clockTickPerRead;
  return time;
}

uint16_t ScriptedPlatform::EquipmentList() {
  if (floppyDrives <= 0) return 0;
  return static_cast<uint16_t>(0x01 | ((std::min(floppyDrives, 4) - 1) << 6));
}

int ScriptedPlatform::PrinterBeginRun(const PrintJob& job) {
  printerRuns.push_back(job);
  return printerBeginError;
}

int ScriptedPlatform::PrinterEndRun(bool cancelled) {
  printerRunsCancelled.push_back(cancelled);
  return printerEndError;
}

int ScriptedPlatform::PrinterWrite(std::span<const uint8_t> bytes, size_t& accepted, int waitMs) {
  ++printerWrites;
  accepted = 0;
  for (const uint8_t byte : bytes) {
    if (printerTakesAtMost != 0 && accepted == printerTakesAtMost) return 0;
    const size_t index = printerAttempts++;
    const PrinterOutcome outcome = printerBehaviour ? printerBehaviour(index) : PrinterOutcome{};
    Advance(int64_t{outcome.hundredths} * 10);
    const bool taken = outcome.error == 0 && outcome.accepted;
    if (taken) {
      printed += static_cast<char>(byte);
      ++accepted;
    }
    if (auto it = keysAtPrinterByte.find(index); it != keysAtPrinterByte.end()) {
      typeAhead_.insert(typeAhead_.end(), it->second.begin(), it->second.end());
      Advance(keyTypingMs);
      return outcome.error;
    }
    if (!taken) {
      // A printer that takes nothing without saying how long: it is waited for as told.
      if (accepted == 0 && outcome.error == 0 && outcome.hundredths == 0) Advance(waitMs);
      return outcome.error;
    }
    if (outcome.hundredths > 0) return 0;
  }
  return 0;
}

void ScriptedPlatform::SetDrive(char letter, const std::string& hostPath) {
  drives_[letter] = OpenDriveAt(hostPath);
}

DiskDrive* ScriptedPlatform::DriveFor(char letter) {
  auto it = drives_.find(letter);
  return it == drives_.end() ? nullptr : it->second.get();
}

FileStore& ScriptedPlatform::Files() {
  return *files_;
}

std::vector<int> ScriptedPlatform::Tones() const {
  std::vector<int> tones;
  for (const SoundEvent& e : sounds) {
    if (e.kind == SoundEvent::ToneOn) tones.push_back(e.value);
  }
  return tones;
}

int ScriptedPlatform::ErrorTones() const {
  const auto tones = Tones();
  return static_cast<int>(std::count(tones.begin(), tones.end(), 175));
}

int ScriptedPlatform::Beeps() const {
  const auto tones = Tones();
  return static_cast<int>(std::count(tones.begin(), tones.end(), 440));
}

int ScriptedPlatform::Bells() const {
  return static_cast<int>(std::count_if(sounds.begin(), sounds.end(),
                                        [](const SoundEvent& e) { return e.kind == SoundEvent::Bell; }));
}

}  // namespace tagmora::testing
