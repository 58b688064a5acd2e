// The engine's interface pieces on a running scene of 480 x 800 (support/RunningSceneFixture.h).
#pragma once

#include "support/RunningSceneFixture.h"

namespace uitest {

using scenefixture::CatchAllLayer;
class UiFixture : public scenefixture::RunningScene<480, 800> {};

}  // namespace uitest
