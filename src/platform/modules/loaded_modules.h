#pragma once
// The program's modules as files beside it: FOLDER/tagmora-drawing.so and FOLDER/tagmora-cups.so.
// Each is opened the first time it is asked for and never closed, since what it made (a sink, the
// fonts) may live to the end of the process. Any thread may ask for them.
#include <mutex>
#include <string>

#include "platform/modules.h"

namespace tagmora {

class LoadedModules : public Modules {
 public:
  explicit LoadedModules(std::string folder) : folder_(std::move(folder)) {}

  PageDrawing* Drawing(std::string& refusal) override;
  CupsPrinting* Cups(std::string& refusal) override;
  // The module's file can be read, and each page font is a file where fonts-urw-base35 puts it.
  bool DrawingInstalled() override;
  std::unique_ptr<PageFonts> LayoutFonts(std::string& refusal) override;

 private:
  // `cached`, or else the interface that the entry `entry` of the module `file` gives for the
  // program's version; null with `refusal` set when the file cannot be loaded or is another
  // version's.
  template <typename Interface>
  Interface* Loaded(Interface*& cached, const char* file, const char* entry, const char* what,
                    std::string& refusal);

  std::string folder_;
  std::mutex loading_;
  PageDrawing* drawing_ = nullptr;
  CupsPrinting* cups_ = nullptr;
};

// The modules' folder of the running program: lib/tagmora beside the executable where there is
// one (a build tree), otherwise where they are installed from its bin/ (../lib/ARCH/tagmora, the
// private library folder under the same prefix). The executable is found through /proc/self/exe,
// so a link to it changes nothing.
std::string ModuleFolder();

}  // namespace tagmora
