#pragma once
// The engine's private state, shared by the object model's sources only.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/objects/SceneObject.h"
#include "core/time/Routine.h"
#include "core/objects/Scene.h"

struct RoutineEntry {
    uint64_t id = 0;
    Routine::Handle handle;
    Behaviour* owner = nullptr;
    bool cancelled = false;
    bool running = false;
};

struct Engine::Internal {
    // Time.
    double time = 0.0;          // scaled seconds since start
    double realTime = 0.0;
    double fixedTime = 0.0;
    double fixedAccumulator = 0.0;
    float frameDelta = 0.f;
    float realDelta = 0.f;
    float scale = 1.f;
    bool inFixedStep = false;

    // Every created behaviour of the live scenes, in creation order. Entries of
    // destroyed behaviours become null and are compacted at the end of a frame.
    std::vector<Behaviour*> behaviours;
    bool behavioursDirty = false;

    // Routines, in start order.
    std::vector<std::unique_ptr<RoutineEntry>> routines;
    uint64_t nextRoutineId = 1;

    // Scenes under construction and the template store (never live).
    Scene* buildTarget = nullptr;
    std::unique_ptr<Scene> staging;
    std::unique_ptr<Scene> templateStore;
    std::map<std::string, SceneObject*> templates;
    std::shared_ptr<SceneLoad> pendingLoad;
    std::string pendingImmediateLoad;

    // Destruction.
    // Ids, not pointers: destroying a parent frees children queued after it.
    std::vector<ObjectId> destroyQueue;
    std::vector<ObjectId> componentDestroyQueue;
    struct Delayed {
        ObjectId object;
        double when = 0.0;
    };
    std::vector<Delayed> delayed;

    std::vector<PointerEvent> pushedPointer;
    std::vector<AppEvent> pushedApp;

    bool IsLive(const Scene* s) const;
};

// The object model's sources reach private state through this friend.
struct EngineAccess {
    /// Scene that SceneObject::Create puts new objects into.
    static Scene* CreationTarget();
    /// OnCreate and OnEnabled for a subtree that just became live and active.
    static void ActivateSubtree(SceneObject* root);
    /// OnDisabled and the end of routines for a subtree that stops being active.
    static void DeactivateSubtree(SceneObject* root);
    /// Ends every routine of a behaviour.
    static void CancelRoutines(Behaviour* owner);
    /// Ends a behaviour's routines and calls OnDisabled if it was enabled.
    static void Disable(Behaviour* b);
    /// Ends behaviours for good: OnDisabled of each, then OnDestroyed of each
    /// created one, then off the frame's list.
    static void Retire(const std::vector<Behaviour*>& list);
    /// Moves the objects of a subtree into another scene's ownership.
    static void MoveSubtree(SceneObject* root, Scene* to);
    /// OnDisabled/OnDestroyed for every created behaviour of a scene, then frees it.
    static void TearDown(Scene& scene);
    /// Frees one object subtree now (end-of-frame destruction).
    static void DestroyNow(SceneObject* root);
    /// Frees one component now.
    static void DestroyComponentNow(Component* c);
    /// Builds a registered scene into `target`; false for an unknown name.
    static bool BuildScene(const std::string& name, Scene& target);
    /// Makes `scene` the active scene, tearing down the old one.
    static void Activate(std::unique_ptr<Scene> scene);
    static SceneObject* CopyImpl(const SceneObject& original, Transform* parent, bool keepWorld,
                                       const Vector3* pos, const Quaternion* rot);
    static SceneObject* CopyTree(const SceneObject& src, std::vector<std::pair<ObjectId, ObjectId>>& map,
                                std::vector<std::pair<const SceneObject*, SceneObject*>>& made);
    static std::vector<Behaviour*> BehavioursOf(SceneObject* go);
    /// OnCreate (first time) and OnEnabled (when enabled) of one behaviour.
    static void CreateAndEnable(Behaviour* b);
    static bool IsDestroyed(const SceneObject* go);
    static void MarkDestroyed(SceneObject* go);
    static Behaviour* Owner(const RoutineEntry& e) { return e.owner; }
    static bool& created(Behaviour* b);
    static bool& started(Behaviour* b);
    /// Enabled and active in the hierarchy, as isRunning() says, without
    /// walking up the tree: OnEnabled sets the flag and OnDisabled clears it,
    /// for every way a behaviour comes alive or stops.
    static bool running(const Behaviour* b) { return b->enableCalled_; }
    static uint64_t& startFrame(Behaviour* b);
    static std::vector<std::unique_ptr<SceneObject>>& objects(Scene* s);
    static void SetName(Scene* s, const std::string& name);
};
