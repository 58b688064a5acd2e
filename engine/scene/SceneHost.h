// What the scene layer asks of whatever runs the frames beyond the frame requests of
// FrameHost: who runs the nodes' actions, the renderer drawing them, the window they are
// shown in and the touch dispatcher layers register with. The director fills it in when
// it is made (SceneHost::install); until then current() is null and nodes run no
// actions and register for no touches.
#pragma once

namespace engine {

class GLView;
class NodeActions;
class Renderer;
class TouchDispatcher;

class SceneHost {
public:
    // Null until a host is installed.
    static SceneHost* current();

    virtual NodeActions* getNodeActions() const = 0;
    virtual Renderer* getRenderer() const = 0;
    // Null until the host is given a window.
    virtual GLView* getOpenGLView() const = 0;
    virtual TouchDispatcher* getTouchDispatcher() const = 0;

protected:
    // The host stays installed for the rest of the process.
    static void install(SceneHost* host);
    ~SceneHost() = default;
};

}  // namespace engine
