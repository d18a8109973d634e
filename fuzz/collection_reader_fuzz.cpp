// fuzz-seconds: 60
// Reading a collection back over any bytes: the file opened as find opens it (the check that it
// is a collection of this schema first), then searched by masks and words. Whatever the rows
// hold (other types, damaged pages, absurd values), the search ends with the files or a problem
// in words, and a file found has a disk.
// Input: the database file's bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "collection/collection_reader.h"

namespace {

// One file for the whole run, rewritten for each input.
const std::string& DatabasePath() {
  static const std::string path = "/tmp/tagmora-collection-fuzz-" + std::to_string(getpid()) + ".sqlite";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = DatabasePath();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  std::remove((path + "-journal").c_str());
  std::string problem;
  const std::unique_ptr<tagmora::CollectionReader> reader = tagmora::CollectionReader::Open(path, problem);
  if (!reader) {
    if (problem.empty()) __builtin_trap();
    return 0;
  }
  for (const std::vector<std::string>& patterns : std::vector<std::vector<std::string>>{
           {"*.EXE"}, {"SLOT?.SAV"}, {"tetris"}, {"*.*", "read"}, {"A*"}, {"*"}}) {
    std::vector<tagmora::FoundFile> found;
    if (!reader->Find(patterns, found, problem)) {
      if (problem.empty()) __builtin_trap();
      continue;
    }
    for (const tagmora::FoundFile& one : found) {
      if (one.path.size() > 16 * 1024 * 1024) __builtin_trap();
    }
  }
  return 0;
}
