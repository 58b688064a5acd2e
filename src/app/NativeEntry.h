// The entry points every host calls: the Android host through the JNI natives of
// com.tarnwick.lib.GameRenderer (JniLibrary.cpp, one native per function here, named in
// brackets), the desktop window and the headless host directly: their frames, touches,
// back key, pause and resume come in here and nowhere else.
//
// Every one of them but nativePrepareLaunch is called on the GL thread (Android: the
// GLSurfaceView's render thread, with the renderer's context current), never on two
// threads at once; the engine and the game run on that thread only. Sizes and touch locations are surface
// pixels with the origin at the top left, as the host's view reports them; the functions
// turn them into the world's points (DesignSize.h) themselves.
//
// A host may call first, from any thread, before or while its surface and context are
// made (Android: the activity's onCreate, on a thread of its own):
//   nativePrepareLaunch()               [nativePrepareLaunch ()V]
//       the launch's half that needs no GL context: reads the catalogue, the player's
//       records and settings and the puzzle kept from an earlier run (opening or
//       creating the database), so that the reading overlaps the making of the context.
//       It touches nothing that draws. The first nativeInit waits for it if it is still
//       running, and does that half itself when no host called it. Does nothing with the
//       framework's start-up (useFrameworkStartUp, called before it) or once done.
// A host says once, before its first nativeInit, how its surface shows frames (and
// again if that changes):
//   nativeSetSwapBehaviour(swapsEveryFrame, keepsBackBuffer) [nativeSetSwapBehaviour (ZZ)V]
//       swapsEveryFrame: the host swaps after every frame callback whatever nativeRender
//       answered (a GLSurfaceView does; it cannot skip its swap). keepsBackBuffer: a
//       swap leaves the back buffer holding the picture just shown (EGL_BUFFER_PRESERVED);
//       a phone's buffer queue (three buffers, contents undefined after a swap) does not.
//       Without the call: (true, false), a GLSurfaceView's. A host running its own EGL
//       loop (SurfaceView and Choreographer, the desktop window, the headless host) says
//       (false, false) and swaps only frames that answer true.
// A host's renderer calls, in order:
//   nativeInit(width, height)          [nativeInit (II)V]
//       once the surface exists and a context is current (Android: onSurfaceChanged
//       after a new context, i.e. the first one or one made after the old was lost).
//       The first call sizes the view and the world and launches the application;
//       later calls rebuild GPU state only (every texture, shader and buffer).
//   nativeSurfaceChanged(width, height) [nativeOnSurfaceChanged (II)V]
//       whenever the surface has a new size (rotation, split screen, a folding phone
//       opened); the same size again does nothing. The view and the world follow at once;
//       the scene on screen keeps the world it was laid out in, fitted whole onto the
//       new surface, and every scene made from then on is laid out for the new world.
//   nativeRender()                     [nativeRender ()Z]
//       one frame (onDrawFrame): input delivered since the last frame, the clock and
//       the timers by the time passed, running actions, scene changes, then the picture.
//       True when the back buffer holds the picture to show: swap it. A host that swaps
//       every frame always gets true once its context is ready and the game is not
//       paused (the frame was drawn, or the last picture put back whole). Otherwise
//       false means nothing changed: skip the swap, the screen already shows it.
//   nativeMillisUntilNextFrame()       [nativeMillisUntilNextFrame ()J]
//       asked after nativeRender, when the next frame is wanted, in milliseconds from now:
//         0   at once: something moves (an action runs: a glide, a pulse, a count-down),
//             a change waits to be drawn, or an event from a worker (a download's) waits
//             to be delivered;
//         n>0 in n ms: the next thing due on the game's clock (the clock's next second,
//             the end of a blitz game, a timer); the frame then changes the picture if
//             what fell due changed it;
//         -1  (kFrameOnlyOnInput) only on input: nothing on screen changes by itself.
//       A host rendering continuously may ignore it. A host rendering when dirty
//       (RENDERMODE_WHEN_DIRTY) asks for a frame (requestRender) at that time, and also
//       after every input it posts, after nativeOnResume and after a surface change; a
//       frame asked for earlier or more often is harmless. Frames may come late: the
//       clock counts the time that passed, not the frames.
//   nativeSetFrameRequester(request)    [the static GameRenderer.requestFrame ()V, if any]
//       what the library calls, on any thread, when something that happened off the GL
//       thread wants a frame (a download's event waiting to be delivered): the host asks
//       for one (requestRender may be called from any thread). The JNI layer calls the
//       host's static GameRenderer.requestFrame() when the class has one.
// A host's view calls, from its touch and key handlers (posted to the GL thread):
//   nativeTouchBegin(id, x, y)          [nativeTouchesBegin (IFF)V]
//   nativeTouchEnd(id, x, y)            [nativeTouchesEnd (IFF)V]
//       one pointer going down / up (ACTION_DOWN, ACTION_POINTER_DOWN / ACTION_UP,
//       ACTION_POINTER_UP), by its pointer id.
//   nativeTouchesMove(count, ids, xs, ys)   [nativeTouchesMove ([I[F[F)V]
//   nativeTouchesCancel(count, ids, xs, ys) [nativeTouchesCancel ([I[F[F)V]
//       every pointer of an ACTION_MOVE / ACTION_CANCEL at once. A pointer id not down is
//       ignored, as is a begin for one already down.
//   nativeKeyBack()                     [nativeKeyBack ()Z]
//       the back key released (onKeyDown KEYCODE_BACK): true when the game took it (it
//       closed a pop-up over the screen, opened the pause, resumed, went back a screen);
//       false in the lobby, where the host leaves the application. Presses are taken
//       one after another, each on the screen the press before it left, frames between
//       them or not: two on the category band go to the lobby, then answer false. The
//       answer is that press's own, so a host waits for it on the GL thread (post the
//       call and wait for its result) before it returns from onKeyDown.
// A host's activity calls:
//   nativeOnPause() / nativeOnResume()  [nativeOnPause ()V / nativeOnResume ()V]
//       from onPause / onResume. A pause that an activity the game itself opened caused
//       (its interstitial, a reward video) and the resume that follows when it closes
//       are not a trip to the background: no ad is offered for that return, and what
//       else reacts to a return asks HostActivities::isReturnFromBackground()
//       (services/HostActivities.h). Any other pair is one.
#pragma once

#include <functional>

// Posted after a lost GL context was rebuilt, so nodes holding GPU buffers remake them.
constexpr const char* kComeToForegroundEvent = "event_come_to_foreground";

void nativePrepareLaunch();

void nativeInit(int width, int height);

// Called before the first nativeInit, makes the launch run the framework's start-up
// (LogicMan::startLoadingGame: network, activities and resource updates behind a loading
// screen) instead of the game's own; the game's start-up is the default.
void useFrameworkStartUp();

void nativeSetSwapBehaviour(bool swapsEveryFrame, bool keepsBackBuffer);

void nativeSurfaceChanged(int width, int height);
bool nativeRender();

void nativeSetFrameRequester(std::function<void()> request);

// nativeMillisUntilNextFrame's answer when only input can change what is shown.
constexpr long long kFrameOnlyOnInput = -1;
long long nativeMillisUntilNextFrame();

void nativeTouchBegin(int id, float x, float y);
void nativeTouchEnd(int id, float x, float y);
void nativeTouchesMove(int count, const int ids[], const float xs[], const float ys[]);
void nativeTouchesCancel(int count, const int ids[], const float xs[], const float ys[]);

bool nativeKeyBack();

// The host's application went to the background / came back: the application's hooks.
void nativeOnPause();
void nativeOnResume();
