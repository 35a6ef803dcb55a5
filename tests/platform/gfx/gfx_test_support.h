#pragma once
// For tests above the platform layer, which see no Qt: the application, event processing and screenshots.
#include <string>

namespace gfxtest {

// Creates the application once per test program.
void EnsureApplication();
// Runs pending events, deferred deletions included.
void ProcessEvents();
// Saves the whole screen as a PNG file; false when it cannot.
bool SaveScreenshot(const std::string& path);

}  // namespace gfxtest
