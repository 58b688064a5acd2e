// What the layers below the director ask of whatever runs the frames: a frame when
// something changed, a whole redraw when the picture on the surface is out of date, the
// scheduler that per-frame work is put on, and the size of the world drawn. The director
// fills it in when it is made (FrameHost::install), so a node, the touch dispatcher, the
// window or the renderer reach it without knowing the director. Before that there is no
// host: requests go nowhere, and current() is null.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class Scheduler;

class FrameHost {
public:
    // Null until a host is installed.
    static FrameHost* current();

    // Something may have changed: the next frame looks for what and paints that.
    virtual void setNeedsFrame() = 0;
    // The picture on the surface is out of date: the next frame is drawn whole.
    virtual void setNeedsRedraw() = 0;
    // Rectangles (world points) to paint again at the next frame.
    virtual void addDamage(const std::vector<Rect>& worldRects) = 0;
    virtual Scheduler* getScheduler() const = 0;
    // The world new scenes are laid out in, in points.
    virtual Size getWinSize() const = 0;
    // The world the running scene was laid out in (touches are read in it).
    virtual Size getRunningSceneWorldSize() const = 0;
    virtual void setAnimationInterval(double seconds) = 0;

    // The same requests, each a no-op while no host is installed.
    static void requestFrame();
    static void requestRedraw();

protected:
    // The host stays installed for the rest of the process.
    static void install(FrameHost* host);
    ~FrameHost() = default;
};

}  // namespace engine
