#pragma once
// The program's version, as the main screen, the exit screen and both front ends' --version show it.

namespace tagmora {

inline constexpr const char* kVersionText = "3.5";

}  // namespace tagmora
