#include "platform/modules/loaded_modules.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tagmora {

namespace {

namespace fs = std::filesystem;

// dlerror's words without the path it starts with, which the refusal names already.
std::string Reason(const std::string& path) {
  const char* said = dlerror();
  std::string reason = said != nullptr ? said : "unknown error";
  if (reason.starts_with(path + ": ")) reason.erase(0, path.size() + 2);
  return reason;
}

// The page fonts as the package fonts-urw-base35 installs them: each face in OpenType and in
// Type 1, either of which fontconfig may give.
constexpr const char* kPageFontFolders[] = {"/usr/share/fonts/opentype/urw-base35/",
                                            "/usr/share/fonts/type1/urw-base35/"};
constexpr const char* kPageFontEndings[] = {".otf", ".t1"};
constexpr const char* kPageFontFaces[] = {
    "NimbusMonoPS-Regular", "NimbusMonoPS-Bold", "NimbusMonoPS-Italic", "NimbusMonoPS-BoldItalic",
    "NimbusRoman-Regular",  "NimbusRoman-Bold",  "NimbusRoman-Italic",  "NimbusRoman-BoldItalic",
    "NimbusSans-Regular",   "NimbusSans-Bold",   "NimbusSans-Italic",   "NimbusSans-BoldItalic",
};

bool PageFontInstalled(const char* face) {
  for (size_t i = 0; i < std::size(kPageFontFolders); ++i) {
    if (access((std::string(kPageFontFolders[i]) + face + kPageFontEndings[i]).c_str(), R_OK) == 0)
      return true;
  }
  return false;
}

}  // namespace

template <typename Interface>
Interface* LoadedModules::Loaded(Interface*& cached, const char* file, const char* entry, const char* what,
                                 std::string& refusal) {
  const std::lock_guard<std::mutex> lock(loading_);
  if (cached != nullptr) return cached;
  const std::string path = (fs::path(folder_) / file).string();
  const std::string module = std::string("the program's ") + what + " module " + path;
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    refusal = module + " cannot be loaded (" + Reason(path) + ")";
    return nullptr;
  }
  void* found = dlsym(handle, entry);
  if (found == nullptr) {
    refusal = module + " is not one (" + Reason(path) + ")";
    return nullptr;
  }
  using Entry = Interface* (*)(const char* version);
  cached = reinterpret_cast<Entry>(found)(TAGMORA_BUILD_VERSION);
  if (cached == nullptr) refusal = module + " belongs to another version of the program";
  return cached;
}

PageDrawing* LoadedModules::Drawing(std::string& refusal) {
  return Loaded(drawing_, kDrawingModuleFile, kDrawingModuleEntry, "page drawing", refusal);
}

CupsPrinting* LoadedModules::Cups(std::string& refusal) {
  return Loaded(cups_, kCupsModuleFile, kCupsModuleEntry, "CUPS", refusal);
}

bool LoadedModules::DrawingInstalled() {
  if (access((fs::path(folder_) / kDrawingModuleFile).c_str(), R_OK) != 0) return false;
  return std::ranges::all_of(kPageFontFaces, PageFontInstalled);
}

std::string ModuleFolder() {
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  const fs::path folder = error ? fs::path(".") : executable.parent_path();
  const fs::path built = folder / "lib" / "tagmora";
  if (fs::is_directory(built, error)) return built.string();
  return (folder / TAGMORA_INSTALLED_MODULES).lexically_normal().string();
}

}  // namespace tagmora
