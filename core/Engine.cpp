#include "core/Engine.h"

#include <algorithm>
#include <cassert>

#include "core/ads/AdsService.h"
#include "core/platform/Application.h"
#include "core/audio/Audio.h"
#include "core/platform/Log.h"
#include "core/EngineInternal.h"
#include "core/input/Input.h"
#include "core/physics/PhysicsWorld.h"
#include "core/time/GameTime.h"
#include "core/ui/Ui.h"

void ResumeRoutines();  // Routine.cpp

namespace {
Engine* currentEngine = nullptr;
}

bool Engine::Internal::IsLive(const Scene* s) const {
    const Engine& e = Engine::current();
    return s && (s == e.activeScene() || s == e.persistentScene());
}

Engine::Engine() : internal_(std::make_unique<Internal>()) {
    assert(!currentEngine && "only one engine at a time");
    currentEngine = this;
    active_ = std::make_unique<Scene>("Boot");
    persistent_ = std::make_unique<Scene>("KeepAcrossScenes");
    internal_->templateStore = std::make_unique<Scene>("Templates");
    physics_ = std::make_unique<PhysicsWorld>();
}

Engine::~Engine() {
    // Behaviours end as if the application quit: OnDisabled, then OnDestroyed.
    if (active_) EngineAccess::TearDown(*active_);
    if (persistent_) EngineAccess::TearDown(*persistent_);
    if (internal_->staging) EngineAccess::objects(internal_->staging.get()).clear();
    EngineAccess::objects(internal_->templateStore.get()).clear();
    for (auto& e : internal_->routines)
        if (e->handle) e->handle.destroy();
    internal_->routines.clear();
    active_.reset();
    persistent_.reset();
    physics_.reset();
    currentEngine = nullptr;
}

Engine& Engine::current() {
    assert(currentEngine && "no engine exists");
    return *currentEngine;
}
bool Engine::exists() { return currentEngine != nullptr; }

void Engine::SetBackend(std::unique_ptr<Backend> backend) { backend_ = std::move(backend); }
void Engine::SetScreenSize(int w, int h) {
    screenW_ = w;
    screenH_ = h;
}
int Engine::screenWidth() const { return backend_ ? backend_->width() : screenW_; }
int Engine::screenHeight() const { return backend_ ? backend_->height() : screenH_; }

std::vector<Scene*> Engine::liveScenes() const { return {active_.get(), persistent_.get()}; }

bool Engine::LoadFirstScene(const std::string& name) {
    auto scene = std::make_unique<Scene>(name);
    if (!EngineAccess::BuildScene(name, *scene)) {
        Log::Error("no scene is registered as \"" + name + "\"");
        return false;
    }
    // Its large pictures are made on workers while its first frame's other
    // work runs (a screen-sized backdrop takes tens of milliseconds).
    if (backend_) backend_->PrepareScene(*scene);
    EngineAccess::Activate(std::move(scene));
    return true;
}

void Engine::PushPointer(const PointerEvent& e) { internal_->pushedPointer.push_back(e); }
void Engine::SetPointerObserver(std::function<void(const PointerEvent&)> observer) {
    pointerObserver_ = std::move(observer);
}

void Engine::SetSuspended(bool suspended) {
    const bool was = this->suspended();
    suspended_ = suspended;
    DeliverPause(was);
}

void Engine::DeliverPause(bool wasSuspended) {
    if (suspended() == wasSuspended) return;
    // Nothing plays on while the game stands still (an advertisement, the app away).
    AudioSystem::SetPaused(suspended());
    // Copy: a handler may create or destroy behaviours.
    const auto list = internal_->behaviours;
    for (Behaviour* b : list) {
        if (!b || !b->sceneObject() || !b->sceneObject()->isActiveInTree()) continue;
        b->OnAppPause(suspended());
    }
}

void Engine::PushAppEvent(AppEvent e) { internal_->pushedApp.push_back(e); }

namespace {
void DeliverBackground(const std::vector<Behaviour*>& list, bool inBackground) {
    for (Behaviour* b : list) {
        if (!b || !b->sceneObject() || !b->sceneObject()->isActiveInTree()) continue;
        b->OnAppBackground(inBackground);
    }
}
}  // namespace

// Every file is written when its data changes, so there is nothing to flush
// here: a phone may kill the app in the background and lose nothing. Only the
// first reason to be away sends the game there.
void Engine::EnterBackground(unsigned reasons) {
    const bool already = away_ != 0;
    away_ |= reasons;
    if (already || away_ == 0) return;
    const bool was = suspended_;
    DeliverPause(was);
    DeliverBackground(internal_->behaviours, true);
    // The finger that was down is gone and its lift will never arrive; end the
    // press now (after the level paused itself, so it shoots nothing) so that
    // the next touch is heard as a new press.
    for (int d = 0; d < 2; ++d)
        if (pointerHeld_[d]) {
            const auto device = PointerDevice(d);
            DeliverToInput({PointerEvent::Type::Up, device, Input::lastPosition(device)});
        }
    UiSystem::Reset();  // a button held down comes back unpressed
}

// The game comes back once the last reason to be away has ended: turned back
// to landscape on a hidden page, it stays away until the page shows again.
void Engine::LeaveBackground(unsigned reasons) {
    if (away_ == 0 || (away_ & ~reasons) != 0) {
        away_ &= ~reasons;
        return;
    }
    away_ = 0;
    DeliverBackground(internal_->behaviours, false);
    DeliverPause(true);
}

void Engine::DeliverToInput(const PointerEvent& e) {
    const size_t d = size_t(e.device);
    if (e.type == PointerEvent::Type::Down) pointerHeld_[d] = true;
    if (e.type == PointerEvent::Type::Up) pointerHeld_[d] = false;
    Input::Deliver(e);
}

void Engine::RunFor(float seconds, float dt) {
    const double end = internal_->realTime + double(seconds) - 1e-9;
    while (internal_->realTime < end && !Application::quitRequested()) Frame(dt);
}

// --- scene activation and teardown ---------------------------------------------

Scene* EngineAccess::CreationTarget() {
    Engine& e = Engine::current();
    return e.internal().buildTarget ? e.internal().buildTarget : e.activeScene();
}

void EngineAccess::Retire(const std::vector<Behaviour*>& list) {
    for (Behaviour* b : list) Disable(b);
    for (Behaviour* b : list)
        if (created(b)) b->OnDestroyed();
    auto& in = Engine::current().internal();
    for (Behaviour* b : list) {
        auto it = std::find(in.behaviours.begin(), in.behaviours.end(), b);
        if (it != in.behaviours.end()) *it = nullptr;
    }
    in.behavioursDirty = true;
}

void EngineAccess::TearDown(Scene& scene) {
    auto& objs = objects(&scene);
    std::vector<Behaviour*> all;
    for (const auto& o : objs)
        for (Behaviour* b : BehavioursOf(o.get())) all.push_back(b);
    Retire(all);
    // Children go with their roots; free leaves first by clearing in reverse.
    for (auto it = objs.rbegin(); it != objs.rend(); ++it) it->reset();
    objs.clear();
}

void EngineAccess::Activate(std::unique_ptr<Scene> scene) {
    Engine& e = Engine::current();
    std::unique_ptr<Scene> old = std::move(e.active_);
    e.active_ = std::move(scene);
    if (old) TearDown(*old);
    // OnCreate and OnEnabled for every root of the new scene, in creation order.
    for (SceneObject* root : e.active_->rootObjects()) {
        if (Object::Lookup(root->id()) && root->isActiveInTree()) ActivateSubtree(root);
    }
}

void EngineAccess::DestroyNow(SceneObject* root) {
    std::vector<SceneObject*> order;
    std::vector<SceneObject*> stack{root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        for (Transform* c : o->transform()->children()) stack.push_back(c->sceneObject());
    }
    std::vector<Behaviour*> all;
    for (SceneObject* o : order)
        for (Behaviour* b : BehavioursOf(o)) all.push_back(b);
    Retire(all);
    // Detach without lifecycle calls: the subtree is going.
    if (Transform* p = root->transform()->parent_) {
        auto& siblings = p->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), root->transform()), siblings.end());
        root->transform()->parent_ = nullptr;
    }
    Scene* scene = root->scene();
    auto& objs = objects(scene);
    // Free deepest first so no child outlives the pointer its parent keeps.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        SceneObject* o = *it;
        auto pos = std::find_if(objs.begin(), objs.end(), [o](const auto& p) { return p.get() == o; });
        if (pos != objs.end()) objs.erase(pos);
    }
}

void EngineAccess::DestroyComponentNow(Component* c) {
    SceneObject* go = c->sceneObject();
    if (auto* b = dynamic_cast<Behaviour*>(c)) Retire({b});
    auto& comps = go->components_;
    auto pos = std::find_if(comps.begin(), comps.end(), [c](const auto& p) { return p.get() == c; });
    if (pos != comps.end()) comps.erase(pos);
}

// --- the frame -------------------------------------------------------------------

namespace {
template <class F>
void ForEachRunning(Engine::Internal& in, F&& call) {
    // Behaviours added during the pass start next frame; the count is fixed
    // first, and destroyed entries (null) are skipped.
    const size_t count = in.behaviours.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = in.behaviours[i];
        if (!b || !EngineAccess::started(b) || !EngineAccess::running(b)) continue;
        call(b);
    }
}
}  // namespace

namespace {
// The reasons to be away, as bits of Engine::away_: the system's (the app
// sent to the background, a window minimised or a page hidden) and a
// platform's screen over the game.
constexpr unsigned awaySystem = 1u << 0;
constexpr unsigned awayCovered = 1u << 1;

// A frame's words on the reasons to be away, in the order they came: a reason
// that begins goes away at the frame's start (so that a trip away and back
// within one frame still pauses); one whose last word is its end comes back
// at the frame's end.
struct AwayWords {
    unsigned began = 0;
    unsigned ended = 0;
    void Say(unsigned reason, bool away) {
        if (away) began |= reason;
        ended = away ? ended & ~reason : ended | reason;
    }
};
}  // namespace

void Engine::Frame(float dt) {
    auto& in = *internal_;
    ++frame_;
    in.realDelta = dt;
    in.realTime += double(dt);

    // 1. Events. An advertisement on screen takes every pointer event.
    BackendEvents events;
    if (backend_) backend_->PollEvents(events);
    std::vector<PointerEvent> pointer = std::move(in.pushedPointer);
    in.pushedPointer.clear();
    pointer.insert(pointer.end(), events.pointer.begin(), events.pointer.end());
    // Each reason to be away: whether it began this frame, and whether the
    // last word on it this frame was its end. The backend reports a trip away
    // and back, in that order; pushed events come in their own order after it.
    AwayWords away;
    if (events.background) away.Say(awaySystem, true);
    if (events.foreground) away.Say(awaySystem, false);
    for (AppEvent a : in.pushedApp) {
        if (a == AppEvent::Background || a == AppEvent::Foreground) away.Say(awaySystem, a == AppEvent::Background);
        if (a == AppEvent::Covered || a == AppEvent::Uncovered) away.Say(awayCovered, a == AppEvent::Covered);
        events.lowMemory |= a == AppEvent::LowMemory;
        events.back |= a == AppEvent::Back;
    }
    in.pushedApp.clear();
    if (events.quit) Application::Quit();
    if (events.lowMemory && backend_) backend_->ReleaseCaches();
    if (events.pause) SetSuspended(true);
    if (away.began) EnterBackground(away.began);
    // An advertisement does not play on while the app is away.
    if (!inBackground()) AdsSystem::Frame(dt);
    for (const PointerEvent& e : pointer) {
        if (pointerObserver_) pointerObserver_(e);
        if (AdsSystem::TakesPointer(e) || suspended()) continue;
        if (UiSystem::TakesPointer(e)) continue;
        DeliverToInput(e);
    }
    // After this frame's presses, so that Back acts on what they opened.
    if (events.back && !suspended() && !AdsService::isShowing()) UiSystem::Back();
    // An advertisement on screen keeps the game suspended until it ends.
    if (events.resume && !AdsService::isShowing()) SetSuspended(false);
    AudioSystem::Frame(dt);

    if (!suspended()) {
        // 2. Time.
        const float scaled = dt * in.scale;
        in.frameDelta = scaled;
        in.time += double(scaled);

        // 3. OnFirstTick.
        {
            const size_t count = in.behaviours.size();
            for (size_t i = 0; i < count; ++i) {
                Behaviour* b = in.behaviours[i];
                if (!b || EngineAccess::started(b) || EngineAccess::startFrame(b) > frame_) continue;
                if (!b->isRunning()) continue;
                EngineAccess::started(b) = true;
                b->OnFirstTick();
            }
        }

        // 4. Fixed steps.
        const double step = double(GameTime::physicsStep());
        in.fixedAccumulator += double(scaled);
        int steps = 0;
        while (in.fixedAccumulator >= step - 1e-7) {
            if (steps == GameTime::maxPhysicsStepsPerFrame) {
                in.fixedAccumulator = 0.0;  // too far behind: drop the rest
                break;
            }
            in.fixedAccumulator -= step;
            in.fixedTime += step;
            in.inFixedStep = true;
            ForEachRunning(in, [](Behaviour* b) { b->OnPhysicsStep(); });
            physics_->Step(float(step));
            physics_->DeliverTriggers();
            in.inFixedStep = false;
            ++steps;
        }
        in.fixedTime = std::max(in.fixedTime, in.time - in.fixedAccumulator);

        // 5-7. OnTick, routines, OnLateTick.
        ForEachRunning(in, [](Behaviour* b) { b->OnTick(); });
        ResumeRoutines();
        ForEachRunning(in, [](Behaviour* b) { b->OnLateTick(); });

        // 8. Scene activation.
        if (in.pendingLoad) {
            SceneLoad& op = *in.pendingLoad;
            if (!in.staging) {
                in.staging = std::make_unique<Scene>(op.sceneName_);
                EngineAccess::BuildScene(op.sceneName_, *in.staging);
                // Its large pictures are made on workers while its loading
                // bar runs, not on its first frames.
                if (backend_) backend_->PrepareScene(*in.staging);
            }
            // Loading is spread over a few frames so that progress can be shown.
            ++op.framesLoading_;
            op.progress_ = std::min(0.9f, 0.3f * float(op.framesLoading_));
            if (op.progress_ >= 0.9f && op.activationAllowed) {
                auto keep = in.pendingLoad;
                in.pendingLoad.reset();
                EngineAccess::Activate(std::move(in.staging));
                op.progress_ = 1.f;
                op.done_ = true;
            }
        }
        if (!in.pendingImmediateLoad.empty()) {
            const std::string name = std::move(in.pendingImmediateLoad);
            in.pendingImmediateLoad.clear();
            auto scene = std::make_unique<Scene>(name);
            if (EngineAccess::BuildScene(name, *scene)) {
                // Its pictures are made on workers, a hidden panel's by the time it opens.
                if (backend_) backend_->PrepareScene(*scene);
                EngineAccess::Activate(std::move(scene));
            }
        }

        // 9. Destruction.
        for (auto it = in.delayed.begin(); it != in.delayed.end();) {
            if (in.time + 1e-9 >= it->when) {
                if (auto* go = static_cast<SceneObject*>(Object::Lookup(it->object))) Destroy(go);
                it = in.delayed.erase(it);
            } else {
                ++it;
            }
        }
        while (!in.componentDestroyQueue.empty()) {
            auto queue = std::move(in.componentDestroyQueue);
            in.componentDestroyQueue.clear();
            for (ObjectId id : queue)
                if (auto* c = static_cast<Component*>(Object::Lookup(id))) EngineAccess::DestroyComponentNow(c);
        }
        while (!in.destroyQueue.empty()) {
            auto queue = std::move(in.destroyQueue);
            in.destroyQueue.clear();
            for (ObjectId id : queue)
                if (auto* g = static_cast<SceneObject*>(Object::Lookup(id))) EngineAccess::DestroyNow(g);
        }
        if (in.behavioursDirty) {
            std::erase(in.behaviours, nullptr);
            in.behavioursDirty = false;
        }
    }

    // 10. Rendering.
    if (backend_ && rendering_) backend_->Render();

    // 11. Back from the background.
    if (away.ended) LeaveBackground(away.ended);
}
