// The one installed scene host.
#include "engine/scene/SceneHost.h"

namespace engine {

namespace {

SceneHost* gHost = nullptr;

}  // namespace

SceneHost* SceneHost::current() {
    return gHost;
}

void SceneHost::install(SceneHost* host) {
    gHost = host;
}

}  // namespace engine
