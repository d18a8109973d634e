#pragma once
// A system library found by its soname when it is first needed (dlopen), so that a run that never
// needs it never loads it nor what it brings. Once loaded it stays until the program ends, and a
// later loading of the same library costs a look-up, not a mapping.
#include <string>

namespace tagmora {

class SharedLibrary {
 public:
  // Loads the library `soname` ("libarchive.so.13"); `what` names it in Problem ("libarchive").
  SharedLibrary(const char* what, const char* soname);
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // Points `function` at the library's function `name`. False (Problem then says why) when the
  // library was not loaded or has no such function.
  template <typename Function>
  bool Find(const char* name, Function& function) {
    function = reinterpret_cast<Function>(Symbol(name));
    return function != nullptr;
  }

  // Empty while every Find has found its function; else why the library cannot be used, in words
  // that name it: "libarchive (libarchive.so.13) cannot be loaded (...: cannot open shared object
  // file: No such file or directory)".
  const std::string& Problem() const { return problem_; }

 private:
  void* Symbol(const char* name);

  std::string what_;
  void* library_ = nullptr;
  std::string problem_;
};

}  // namespace tagmora
