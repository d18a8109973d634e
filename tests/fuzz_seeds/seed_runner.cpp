// Runs a fuzz target's entry point once on each file of its seed corpus, so that the test build
// (the compiler and sanitizers of the tests, not libFuzzer's) compiles every fuzz target and
// replays every seed on each test run. Usage: NAME_seeds FOLDER.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: NAME_seeds FOLDER\n", stderr);
    return 2;
  }
  int inputs = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1], error)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream file(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    ++inputs;
  }
  // A target without seeds still runs once, on no bytes.
  if (inputs == 0) LLVMFuzzerTestOneInput(nullptr, 0);
  std::printf("%d seeds\n", inputs);
  return 0;
}
