#include "platform/modules/loaded_modules.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/fonts/file_fonts.h"
#include "platform/fonts/page_font_files.h"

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
  const PageFontFolders folders;
  return EveryPageFace([&folders](const PageFace& face) { return !PageFontFile(face, folders).empty(); });
}

std::unique_ptr<PageFonts> LoadedModules::LayoutFonts(std::string& refusal) {
  return FileFonts::Open(PageFontFolders(), refusal);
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
