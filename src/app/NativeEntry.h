// The entry points every host calls: the Android host through the JNI natives of
// com.tarnwick.lib.GameRenderer (JniLibrary.cpp, one native per function here, named in
// brackets), the desktop window and the headless host directly.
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
//       once per display refresh (onDrawFrame): runs the director's main loop once.
//       True when a frame was drawn; false when nothing changed, so a host rendering
//       when dirty may skip the swap and need not ask for a frame until input arrives.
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
//       opened the pause, resumed, went back a screen); false in the lobby, where the
//       host leaves the application.
// A host's activity calls:
//   nativeOnPause() / nativeOnResume()  [nativeOnPause ()V / nativeOnResume ()V]
//       when the application goes to the background / comes back.
#pragma once

// Posted after a lost GL context was rebuilt, so nodes holding GPU buffers remake them.
constexpr const char* kComeToForegroundEvent = "event_come_to_foreground";

void nativePrepareLaunch();

void nativeInit(int width, int height);

// Called before the first nativeInit, makes the launch run the framework's start-up
// (LogicMan::startLoadingGame: network, activities and resource updates behind a loading
// screen) instead of the game's own; the game's start-up is the default.
void useFrameworkStartUp();

void nativeSurfaceChanged(int width, int height);
bool nativeRender();

void nativeTouchBegin(int id, float x, float y);
void nativeTouchEnd(int id, float x, float y);
void nativeTouchesMove(int count, const int ids[], const float xs[], const float ys[]);
void nativeTouchesCancel(int count, const int ids[], const float xs[], const float ys[]);

bool nativeKeyBack();

// The host's application went to the background / came back: the application's hooks.
void nativeOnPause();
void nativeOnResume();
