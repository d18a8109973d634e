#pragma once
// The program-wide flags that several rooms read and write. The Program owns the one instance.

namespace tagmora {

struct Flags {
  bool quitRequested = false;
  bool redrawNeeded = false;   // the command loop redraws sheet, size indicator and drive text
  bool errorReported = false;  // the last error check found and showed an error
  bool driveChangeAvailable = false;
  bool printCancelled = false;
  bool maskEditActive = false;  // tell the editing help which field is open
  bool pathEditActive = false;
};

}  // namespace tagmora
