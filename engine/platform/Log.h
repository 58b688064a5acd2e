// The engine's diagnostics live in base (engine/base/Log.h), below every layer that logs;
// this spelling, which most of the engine and the game use, reaches them too.
#pragma once

#include "engine/base/Log.h"
