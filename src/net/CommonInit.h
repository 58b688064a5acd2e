// The framework's start-up on the main thread: records the main thread, brings worker
// events to it once per frame, runs the memory monitor every 15 seconds and starts the
// network workers. The game's own launch does not call it.
#pragma once

// The scheduler key of the memory monitor's interval (its target is the monitor).
extern const char* const kMemoryMonitorKey;

// True when the network pool started.
bool CommonInit();
