#pragma once

namespace kolvane {

inline constexpr const char* kOrganisationName = "Brightfallow";
inline constexpr const char* kApplicationName = "Kolvane";

// Registers the compiled-in resources (dialog templates, pictures, help pages) and the names under
// which QSettings stores the view. Call once the QApplication exists.
void SetUpApplication();

}  // namespace kolvane
