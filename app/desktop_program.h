#pragma once

namespace kolvane {

// Everything the desktop program sets up once its QApplication exists and before its first
// window: resources and names, the program's icon for every window, the image library.
void SetUpDesktopProgram(const char* programPath);

}  // namespace kolvane
