#pragma once
// The object model: GameObject, Component, Behaviour and Transform.
//
// Objects are owned by their scene; everyone else holds a Ref<T>. Raw pointers
// returned here are for immediate use only: store a Ref.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Math.h"
#include "core/Object.h"
#include "core/Routine.h"

class GameObject;
class Transform;
class Collider2D;
class Scene;

/// Something attached to a GameObject. Copied with it by Instantiate.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other) : Object(other) {}
    ~Component() override = default;

    /// The object this component is attached to.
    GameObject* gameObject() const { return owner_; }
    /// The transform of that object.
    Transform* transform() const;
    /// The object's name.
    const std::string& name() const;
    /// Whether the object's tag equals `tag`.
    bool CompareTag(std::string_view tag) const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

private:
    friend class GameObject;
    friend class Engine;
    friend struct EngineAccess;
    GameObject* owner_ = nullptr;
    // Makes a copy of the right dynamic type; set by AddComponent<T>.
    std::unique_ptr<Component> (*clone_)(const Component&) = nullptr;
};

/// A component with lifecycle calls, an enabled flag and routines.
///
/// Per frame: Start (once, before the first FixedUpdate or Update), fixed steps
/// (FixedUpdate of every behaviour, physics, trigger contacts), Update,
/// routines, LateUpdate, destruction, rendering. Awake runs when the object is
/// created (inside Instantiate) or its scene is activated; OnEnable after it and
/// on every activation. A behaviour created during a frame starts next frame.
class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& other);
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    /// Enables or disables this behaviour alone (OnEnable/OnDisable as needed).
    void SetEnabled(bool value);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    /// Starts a routine on this behaviour and runs it up to its first wait.
    /// A routine started while the behaviour is inactive is dropped.
    Coroutine StartCoroutine(Routine routine);
    /// Stops one routine of this behaviour; a finished or unknown id is ignored.
    void StopCoroutine(Coroutine routine);
    /// Stops every routine of this behaviour.
    void StopAllCoroutines();

private:
    friend class Engine;
    friend struct EngineAccess;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable delivered and OnDisable not yet
    uint64_t startFrame_ = 0;    // first frame at which Start may run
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
    Vector3 lossyScale() const;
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
    Transform* Find(std::string_view path) const;
    /// The topmost ancestor (itself when it has no parent).
    Transform* root() const;

    /// Increases whenever this transform or an ancestor moves; used by physics
    /// to notice objects moved through the scene graph.
    uint64_t worldVersion() const;

private:
    friend class GameObject;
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
class GameObject final : public Object {
public:
    /// Makes an empty, active object at the root of the scene being built or,
    /// outside a builder, of the active scene. Behaviours added to an object
    /// of the live scene are awoken at once.
    static GameObject* Create(std::string name = "GameObject");

    GameObject(const GameObject&) = delete;
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";

    /// The object's own active flag.
    bool activeSelf() const { return activeSelf_; }
    /// Active and every ancestor active.
    bool activeInHierarchy() const;
    /// Activates or deactivates; OnEnable/OnDisable reach the behaviours of
    /// the subtree whose active-in-hierarchy changes. Deactivation ends their
    /// routines.
    void SetActive(bool value);
    bool CompareTag(std::string_view t) const { return tag == t; }

    Transform* transform() const { return transform_; }
    /// The scene that owns this object.
    Scene* scene() const { return scene_; }

    /// Adds a component (Awake and OnEnable at once when the object is live).
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    /// Depth first, this object included; inactive objects skipped unless asked.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// This object, then its ancestors.
    template <class T> T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Engine;
    friend class Scene;
    friend struct EngineAccess;
    explicit GameObject(std::string n);
    Component* Attach(std::unique_ptr<Component> c,
                      std::unique_ptr<Component> (*clone)(const Component&));

    bool activeSelf_ = true;
    bool destroyed_ = false;  // queued for destruction at the end of the frame
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;  // [0] is the Transform
};

// --- copies and destruction ---------------------------------------------

/// A deep copy of `original` and its subtree at the scene root, keeping the
/// original's world placement. References inside the copied tree to its own
/// parts point to the copy's parts. Awake and OnEnable run before it returns.
GameObject* Instantiate(const GameObject& original);
/// The same, as a child of `parent`, keeping the original's local placement.
GameObject* Instantiate(const GameObject& original, Transform* parent);
/// The same, at a world position and rotation, under `parent` (may be null).
GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
/// Copies the object of a component and returns the copy's matching component.
template <class T>
T* Instantiate(const T& component, Transform* parent = nullptr);

/// Destroys an object and its subtree at the end of this frame, or after
/// `delay` seconds of scaled game time. Refs read as empty from then on.
void Destroy(GameObject* object, float delay = 0.f);
/// Destroys a component (never the Transform) at the end of this frame.
void Destroy(Component* component);
/// Moves a root object into the persistent scene that survives scene loads.
void DontDestroyOnLoad(GameObject* object);

// --- templates ---------------------------------------------------------

template <class T>
T* Component::GetComponent() const { return owner_->GetComponent<T>(); }
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const { return owner_->GetComponentInParent<T>(); }

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    static_assert(std::is_copy_constructible_v<T>, "components are copied by Instantiate");
    auto clone = +[](const Component& c) -> std::unique_ptr<Component> {
        return std::make_unique<T>(static_cast<const T&>(c));
    };
    return static_cast<T*>(Attach(std::make_unique<T>(std::forward<Args>(args)...), clone));
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
        if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : transform_->children())
        for (T* t : child->gameObject()->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* Instantiate(const T& component, Transform* parent) {
    const GameObject& src = *component.gameObject();
    GameObject* copy = parent ? Instantiate(src, parent) : Instantiate(src);
    // The copy's components stand in the same order as the original's.
    const auto& a = src.components();
    const auto& b = copy->components();
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].get() == &component) return static_cast<T*>(b[i].get());
    return nullptr;
}
