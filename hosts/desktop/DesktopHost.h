// The desktop host's run: directories, fonts and sound set up, the window opened, the
// game started through the native initialisation entry, then one engine frame per
// displayed frame until the player quits (or --frames frames have run).
#pragma once

#include "HostOptions.h"

namespace desktop {

constexpr int kDefaultWidth = 576;
constexpr int kDefaultHeight = 1024;

// Returns the process exit code.
int runDesktopHost(const hostcommon::HostOptions& options);

}  // namespace desktop
