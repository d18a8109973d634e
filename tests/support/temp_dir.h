#pragma once
// A temporary folder for a test, removed with everything in it when the test ends.
#include <string>

namespace tagmora::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // Creates a file (and the folders above it) below the folder; returns its full path.
  std::string File(const std::string& relative, const std::string& content = "") const;
  std::string Folder(const std::string& relative) const;
  std::string Read(const std::string& relative) const;

 private:
  std::string path_;
};

}  // namespace tagmora::testing
