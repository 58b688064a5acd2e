// The framework's start-up on the main thread: records the main thread, brings worker
// events to it once per frame, runs the memory monitor every 15 seconds and starts the
// network workers. The game's own launch does not call it.
#pragma once

// True when the network pool started.
bool CommonInit();
