/*
 * Wraps dlopen, dlsym and dlclose, and turns the first failure into a message that later ones
 * don't replace.
 */
#include "platform/images/shared_library.h"

#include <dlfcn.h>

namespace tagmora {
namespace {

std::string LastError() {
  // dlerror also clears the error, so it is called once, right after the failure.
  const char* said = dlerror();
  return said != nullptr ? said : "unknown error";
}

}  // namespace

SharedLibrary::SharedLibrary(const char* what, const char* soname)
    : what_(std::string(what) + " (" + soname + ")") {
  // RTLD_NODELETE keeps the library mapped after dlclose, so function pointers outlive this
  // object.
  library_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (library_ == nullptr) problem_ = what_ + " cannot be loaded (" + LastError() + ")";
}

SharedLibrary::~SharedLibrary() {
  if (library_ != nullptr) dlclose(library_);
}

void* SharedLibrary::Symbol(const char* name) {
  if (library_ == nullptr) return nullptr;
  void* const found = dlsym(library_, name);
  if (found == nullptr && problem_.empty()) problem_ = what_ + " cannot be used (" + LastError() + ")";
  return found;
}

}  // namespace tagmora
