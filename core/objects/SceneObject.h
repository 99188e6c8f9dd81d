#pragma once
// The object model: SceneObject, Component, Behaviour and Transform.
//
// Objects are owned by their scene; everyone else holds a Ref<T>. Raw pointers
// returned here are for immediate use only: store a Ref.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Math.h"
#include "core/objects/Object.h"
#include "core/time/Routine.h"

class SceneObject;
class Transform;
class Collider;
class Scene;

/// Something attached to a SceneObject. Copied with it by Copy.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other) : Object(other) {}
    ~Component() override = default;

    /// The object this component is attached to.
    SceneObject* sceneObject() const { return owner_; }
    /// The transform of that object.
    Transform* transform() const;
    /// The object's name.
    const std::string& name() const;
    /// Whether the object's tag equals `tag`.
    bool HasTag(std::string_view tag) const;

    template <class T> T* Find() const;
    template <class T> T* FindInChildren(bool includeInactive = false) const;
    template <class T> T* FindInParent() const;

private:
    friend class SceneObject;
    friend class Engine;
    friend struct EngineAccess;
    SceneObject* owner_ = nullptr;
    // Makes a copy of the right dynamic type; set by Add<T>.
    std::unique_ptr<Component> (*clone_)(const Component&) = nullptr;
};

/// A component with lifecycle calls, an enabled flag and routines.
///
/// Per frame: OnFirstTick (once, before the first OnPhysicsStep or OnTick), physics
/// steps (OnPhysicsStep of every behaviour, physics, trigger contacts), OnTick,
/// routines, OnLateTick, destruction, rendering. OnCreate runs when the object is
/// created (inside Copy) or its scene is activated; OnEnabled after it and
/// on every activation. A behaviour created during a frame starts next frame.
class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& other);
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    /// Enables or disables this behaviour alone (OnEnabled/OnDisabled as needed).
    void SetEnabled(bool value);
    /// Enabled and its object active in the hierarchy.
    bool isRunning() const;

    virtual void OnCreate() {}
    virtual void OnEnabled() {}
    virtual void OnFirstTick() {}
    virtual void OnPhysicsStep() {}
    virtual void OnTick() {}
    virtual void OnLateTick() {}
    virtual void OnTriggerContact(Collider& /*other*/) {}
    virtual void OnAppPause(bool /*paused*/) {}
    /// The app goes to the background (true) or comes back (false); comes
    /// after OnAppPause(true) and before OnAppPause(false).
    virtual void OnAppBackground(bool /*inBackground*/) {}
    virtual void OnDisabled() {}
    virtual void OnDestroyed() {}
    /// The fields its scene must set that are left empty (see REQUIRED_FIELDS
    /// in core/objects/Wiring.h); none for a behaviour that declares none.
    virtual std::vector<std::string> UnsetFields() const { return {}; }

    /// Starts a routine on this behaviour and runs it up to its first wait.
    /// A routine started while the behaviour is inactive is dropped.
    RoutineHandle StartRoutine(Routine routine);
    /// Stops one routine of this behaviour; a finished or unknown id is ignored.
    void StopRoutine(RoutineHandle routine);
    /// Stops every routine of this behaviour.
    void StopRoutines();

private:
    friend class Engine;
    friend struct EngineAccess;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnabled delivered and OnDisabled not yet
    uint64_t startFrame_ = 0;    // first frame at which OnFirstTick may run
};

/// Position, rotation and scale of an object and its place in the hierarchy.
/// World values are derived from the parent chain (scale is composed per axis).
class Transform final : public Component {
public:
    Transform() = default;
    Transform(const Transform& other);

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p);
    /// Local rotation; the quaternion given is normalised when stored.
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q);
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);

    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    /// World scale, per axis.
    Vector3 worldScale() const;
    /// Position and rotation in world space at once (cheaper than both calls).
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    /// A point of local space in world space.
    Vector3 TransformPoint(Vector3 local) const;
    /// A point of world space in local space.
    Vector3 InverseTransformPoint(Vector3 world) const;

    Transform* parent() const { return parent_; }
    /// Moves this transform under `newParent` (nullptr: the scene root).
    /// With `worldPositionStays` the world placement is kept, else the local one.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return int(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(size_t(index)); }
    const std::vector<Transform*>& children() const { return children_; }
    /// A child (or deeper descendant) by a path of names such as "Panel/Title".
    Transform* FindChild(std::string_view path) const;
    /// The topmost ancestor (itself when it has no parent).
    Transform* root() const;

    /// Increases whenever this transform or an ancestor moves; used by physics
    /// to notice objects moved through the scene graph.
    uint64_t worldVersion() const;

private:
    friend class SceneObject;
    friend class Engine;
    friend struct EngineAccess;
    void Touch();
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1.f, 1.f, 1.f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint64_t version_ = 0;
};

/// A node of the scene.
class SceneObject final : public Object {
public:
    /// Makes an empty, active object at the root of the scene being built or,
    /// outside a builder, of the active scene. Behaviours added to an object
    /// of the live scene are created at once.
    static SceneObject* Create(std::string name = "SceneObject");

    SceneObject(const SceneObject&) = delete;
    ~SceneObject() override;

    std::string name;
    std::string tag = "Untagged";

    /// The object's own active flag.
    bool isActive() const { return active_; }
    /// Active and every ancestor active.
    bool isActiveInTree() const;
    /// Activates or deactivates; OnEnabled/OnDisabled reach the behaviours of
    /// the subtree whose active-in-hierarchy changes. Deactivation ends their
    /// routines.
    void SetActive(bool value);
    bool HasTag(std::string_view t) const { return tag == t; }

    Transform* transform() const { return transform_; }
    /// The scene that owns this object.
    Scene* scene() const { return scene_; }

    /// Adds a component (OnCreate and OnEnabled at once when the object is live).
    template <class T, class... Args>
    T* Add(Args&&... args);
    template <class T> T* Find() const;
    template <class T> std::vector<T*> FindAll() const;
    /// Depth first, this object included; inactive objects skipped unless asked.
    template <class T> T* FindInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> FindAllInChildren(bool includeInactive = false) const;
    /// This object, then its ancestors.
    template <class T> T* FindInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Engine;
    friend class Scene;
    friend struct EngineAccess;
    explicit SceneObject(std::string n);
    Component* Attach(std::unique_ptr<Component> c,
                      std::unique_ptr<Component> (*clone)(const Component&));

    bool active_ = true;
    bool destroyed_ = false;  // queued for destruction at the end of the frame
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;  // [0] is the Transform
};

// --- copies and destruction ---------------------------------------------

/// A deep copy of `original` and its subtree at the scene root, keeping the
/// original's world placement. References inside the copied tree to its own
/// parts point to the copy's parts. OnCreate and OnEnabled run before it returns.
SceneObject* Copy(const SceneObject& original);
/// The same, as a child of `parent`, keeping the original's local placement.
SceneObject* Copy(const SceneObject& original, Transform* parent);
/// The same, at a world position and rotation, under `parent` (may be null).
SceneObject* Copy(const SceneObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
/// Copies the object of a component and returns the copy's matching component.
template <class T>
T* Copy(const T& component, Transform* parent = nullptr);

/// Destroys an object and its subtree at the end of this frame, or after
/// `delay` seconds of scaled game time. Refs read as empty from then on.
void Destroy(SceneObject* object, float delay = 0.f);
/// Destroys a component (never the Transform) at the end of this frame.
void Destroy(Component* component);
/// Moves a root object into the persistent scene that survives scene loads.
void KeepAcrossScenes(SceneObject* object);

// --- templates ---------------------------------------------------------

template <class T>
T* Component::Find() const { return owner_->Find<T>(); }
template <class T>
T* Component::FindInChildren(bool includeInactive) const {
    return owner_->FindInChildren<T>(includeInactive);
}
template <class T>
T* Component::FindInParent() const { return owner_->FindInParent<T>(); }

template <class T, class... Args>
T* SceneObject::Add(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    static_assert(std::is_copy_constructible_v<T>, "components are copied by Copy");
    auto clone = +[](const Component& c) -> std::unique_ptr<Component> {
        return std::make_unique<T>(static_cast<const T&>(c));
    };
    return static_cast<T*>(Attach(std::make_unique<T>(std::forward<Args>(args)...), clone));
}

template <class T>
T* SceneObject::Find() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::FindAll() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::FindInChildren(bool includeInactive) const {
    if (!includeInactive && !isActiveInTree()) return nullptr;
    if (T* t = Find<T>()) return t;
    for (Transform* child : transform_->children())
        if (T* t = child->sceneObject()->FindInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::FindAllInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !isActiveInTree()) return out;
    for (T* t : FindAll<T>()) out.push_back(t);
    for (Transform* child : transform_->children())
        for (T* t : child->sceneObject()->FindAllInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::FindInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (T* c = t->sceneObject()->Find<T>()) return c;
    return nullptr;
}

template <class T>
T* Copy(const T& component, Transform* parent) {
    const SceneObject& src = *component.sceneObject();
    SceneObject* copy = parent ? Copy(src, parent) : Copy(src);
    // The copy's components stand in the same order as the original's.
    const auto& a = src.components();
    const auto& b = copy->components();
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].get() == &component) return static_cast<T*>(b[i].get());
    return nullptr;
}
