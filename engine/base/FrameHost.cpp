// The one installed frame host.
#include "engine/base/FrameHost.h"

namespace engine {

namespace {

FrameHost* gHost = nullptr;

}  // namespace

FrameHost* FrameHost::current() {
    return gHost;
}

void FrameHost::install(FrameHost* host) {
    gHost = host;
}

void FrameHost::requestFrame() {
    if (gHost) gHost->setNeedsFrame();
}

void FrameHost::requestRedraw() {
    if (gHost) gHost->setNeedsRedraw();
}

}  // namespace engine
