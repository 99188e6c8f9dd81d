#pragma once
// The engine: owns the scenes, time, physics, input, UI and audio systems and
// runs frames. One engine exists at a time; tests make their own.
//
// A frame, top to bottom (Frame()):
//   1. app events (background, low memory), then pointer events: the UI
//      takes presses on interactable elements, the input actions get the rest;
//      then Back, which presses the top-most shown back button;
//   2. time advances (scaled by the time scale, not while suspended);
//   3. OnFirstTick of every behaviour not yet ticked;
//   4. fixed steps of 0.02 s scaled time (at most GameTime::maxPhysicsStepsPerFrame):
//      OnPhysicsStep of every behaviour, the physics step, trigger contacts;
//   5. OnTick; 6. routines resume; 7. OnLateTick (animation is applied here);
//   8. scene activation of a finished load;
//   9. destruction of what was destroyed this frame or whose delay ran out;
//  10. rendering through the backend;
//  11. a return from the background takes effect, so that the frame that
//      comes back (whose real delta holds the time away) adds no game time.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Backend.h"
#include "core/objects/SceneObject.h"
#include "core/input/Input.h"
#include "core/objects/Scene.h"

class PhysicsWorld;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine of this run; asserts that one exists.
    static Engine& current();
    static bool exists();

    /// Attaches a backend (none: no events, no drawing; the screen is 1920x1080).
    void SetBackend(std::unique_ptr<Backend> backend);
    Backend* backend() const { return backend_.get(); }
    /// Screen size for a run without a backend.
    void SetScreenSize(int w, int h);
    int screenWidth() const;
    int screenHeight() const;

    /// Loads a registered scene at once (start of a run); false for an unknown name.
    bool LoadFirstScene(const std::string& name);
    /// Runs one frame of `dt` real seconds.
    void Frame(float dt);
    /// Runs frames of `dt` until `seconds` of real time have passed.
    void RunFor(float seconds, float dt = 1.f / 60.f);

    /// Delivers a pointer event at the start of the next frame (replay, tests).
    void PushPointer(const PointerEvent& e);
    /// Sees every pointer event the frame delivers, before anyone else (recording).
    void SetPointerObserver(std::function<void(const PointerEvent&)> observer);
    /// Whether Frame draws through the backend (headless runs draw only the last frame).
    void SetRendering(bool on) { rendering_ = on; }
    /// Application pause and resume (OnAppPause to every behaviour).
    /// While suspended, frames pass without advancing game time.
    void SetSuspended(bool suspended);
    /// Suspended for any reason: SetSuspended, or the app in the background.
    bool suspended() const { return suspended_ || away_ != 0; }
    /// Delivers an app event at the start of the next frame (replay, tests).
    void PushAppEvent(AppEvent e);
    /// Between a background (or covered) event and the frame that handled the
    /// last of their ends: each reason for being away ends on its own word.
    bool inBackground() const { return away_ != 0; }

    /// Live scenes, in drawing order: the active scene, then the persistent one.
    std::vector<Scene*> liveScenes() const;
    Scene* activeScene() const { return active_.get(); }
    Scene* persistentScene() const { return persistent_.get(); }
    PhysicsWorld& physics() { return *physics_; }
    uint64_t frames() const { return frame_; }

    // --- used by the object model (core only) ---
    struct Internal;
    Internal& internal() { return *internal_; }

private:
    void DeliverPause(bool wasSuspended);
    void EnterBackground(unsigned reasons);
    void LeaveBackground(unsigned reasons);
    void DeliverToInput(const PointerEvent& e);
    friend class SceneObject;
    friend class Behaviour;
    friend class GameTime;
    friend class Scenes;
    friend class Templates;
    friend struct EngineAccess;
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<Internal> internal_;
    uint64_t frame_ = 0;
    bool suspended_ = false;
    unsigned away_ = 0;                     // the reasons for being in the background, one bit each
    bool pointerHeld_[2] = {false, false};  // per PointerDevice: a press delivered to the input actions
    bool rendering_ = true;
    std::function<void(const PointerEvent&)> pointerObserver_;
    int screenW_ = 1920;
    int screenH_ = 1080;
};
