/*
 * Implements the object tree: placement through the parent chain, activation, copying and the
 * queuing of destruction. Scenes own the objects and objects own their components, while parents
 * and children are linked by plain pointers. Attaching a component, activating or reparenting an
 * object and copying a tree all lead to AwakeAndEnable or Disable, which use per-behaviour flags
 * to keep lifecycle calls paired. Those calls are made only for objects in a live scene that are
 * active up to their root, so links and flags are updated before any hook runs. Destroy frees
 * nothing here: it marks objects and leaves ids in the engine's queues.
 */
#include "core/GameObject.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>

#include "core/Debug.h"
#include "core/EngineInternal.h"

namespace {
Engine::Internal& In() { return Engine::current().internal(); }

// One counter serves every transform, so a later change gets a higher number than any earlier one
// anywhere in the tree. worldVersion() depends on this.
uint64_t& VersionCounter() {
    static uint64_t counter = 0;
    return counter;
}

// An axis with zero scale has no inverse; it yields 0 instead of infinity or NaN, which would
// spread into the stored local values.
float SafeDiv(float a, float b) { return b == 0.f ? 0.f : a / b; }

// Whether the behaviours of `go` receive lifecycle calls now.
bool Live(const GameObject* go) { return go->scene() && In().IsLive(go->scene()); }

template <class F>
void ForSubtree(GameObject* go, F&& f) {
    // The object is visited before its child list is read, so children that f adds to it are
    // visited too.
    f(go);
    // Children may be added while walking (OnEnable making objects): copy.
    const auto children = go->transform()->children();
    for (Transform* c : children) ForSubtree(c->gameObject(), f);
}
}  // namespace

// Returns a snapshot, so a hook that adds components to the object cannot invalidate the caller's
// loop. Behaviours added that way are not in the list; Attach wakes them itself.
std::vector<Behaviour*> EngineAccess::BehavioursOf(GameObject* go) {
    std::vector<Behaviour*> out;
    for (const auto& c : go->components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) out.push_back(b);
    return out;
}
bool& EngineAccess::awoken(Behaviour* b) { return b->awoken_; }
bool& EngineAccess::started(Behaviour* b) { return b->started_; }
uint64_t& EngineAccess::startFrame(Behaviour* b) { return b->startFrame_; }
std::vector<std::unique_ptr<GameObject>>& EngineAccess::objects(Scene* s) { return s->objects_; }
void EngineAccess::SetName(Scene* s, const std::string& name) { s->name_ = name; }

void EngineAccess::MoveSubtree(GameObject* root, Scene* to) {
    Scene* from = root->scene_;
    // Reparenting within one scene ends here, without searching the object list.
    if (from == to) return;
    ForSubtree(root, [&](GameObject* o) {
        auto& src = from->objects_;
        auto it = std::find_if(src.begin(), src.end(), [o](const auto& p) { return p.get() == o; });
        if (it != src.end()) {
            // Only the owning pointer changes lists; the object keeps its address, so parent and
            // child links stay valid.
            to->objects_.push_back(std::move(*it));
            src.erase(it);
        }
        o->scene_ = to;
    });
}

void EngineAccess::Disable(Behaviour* b) {
    // Routines end even when OnEnable was never delivered, hence before the flag is tested.
    CancelRoutines(b);
    if (b->enableCalled_) {
        // Cleared before the hook, so an OnDisable that disables or deactivates again does not get
        // a second call.
        b->enableCalled_ = false;
        b->OnDisable();
    }
}

void EngineAccess::DeactivateSubtree(GameObject* root) {
    // Children inactive on their own were never enabled: skip them.
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // The root is exempt because SetActive has already cleared its flag by now; testing it
        // would skip the whole subtree. A child that is inactive itself cuts off its own
        // descendants as well.
        if (o != root && !o->activeSelf_) continue;
        for (Behaviour* b : BehavioursOf(o)) Disable(b);
        for (Transform* c : o->transform_->children()) stack.push_back(c->gameObject());
    }
}

// --- Component ------------------------------------------------------------

Transform* Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name; }
bool Component::CompareTag(std::string_view tag) const { return owner_->CompareTag(tag); }

// --- Behaviour --------------------------------------------------------------

Behaviour::Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}

Behaviour::~Behaviour() {
    // The check allows a behaviour to be freed when no engine exists, since current() asserts that
    // there is one.
    if (Engine::exists()) EngineAccess::CancelRoutines(this);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

// Unlike EngineAccess::Disable, this does not cancel the behaviour's routines.
void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    GameObject* go = gameObject();
    // The new flag is kept even when no hook may run; AwakeAndEnable reads it once the object
    // comes alive.
    if (!go || !Live(go) || !go->activeInHierarchy() || !awoken_) return;
    if (value && !enableCalled_) {
        // Set before the hook. When Awake itself enables the behaviour, OnEnable runs here and
        // AwakeAndEnable then finds the flag set and does not repeat it.
        enableCalled_ = true;
        OnEnable();
    } else if (!value && enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
}

// --- Transform ------------------------------------------------------------

Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

void Transform::Touch() { version_ = ++VersionCounter(); }

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    Touch();
}
void Transform::SetLocalRotation(Quaternion q) {
    localRotation_ = q.normalized();
    Touch();
}
void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    Touch();
}

// Nothing is cached: each world getter walks up to the root on every call, so keep the result when
// it is needed repeatedly.
Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}
Quaternion Transform::rotation() const {
    return parent_ ? (parent_->rotation() * localRotation_).normalized() : localRotation_;
}
Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPosition(Vector3 p) {
    // The local position depends on the parent chain only, not on this transform's own rotation or
    // scale, so position and rotation can be set in either order.
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Touch();
}
void Transform::SetRotation(Quaternion q) {
    // World rotation is parent * local, so the parent's inverse goes on the left; quaternion
    // products do not commute.
    localRotation_ = (parent_ ? parent_->rotation().inverse() * q.normalized() : q).normalized();
    Touch();
}
void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

// Scale, then rotate, then translate. With position (10,0,0), scale 2 and a rotation that takes x
// to y, local (1,0,0) becomes (2,0,0), then (0,2,0), then (10,2,0).
Vector3 Transform::TransformPoint(Vector3 local) const {
    return position() + rotation() * Vector3::Scale(lossyScale(), local);
}
// Undoes TransformPoint in reverse order: translation, rotation, then scale. On an axis with zero
// scale the result is 0, so the round trip loses that coordinate.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Vector3 s = lossyScale();
    const Vector3 r = rotation().inverse() * (world - position());
    return {SafeDiv(r.x, s.x), SafeDiv(r.y, s.y), SafeDiv(r.z, s.z)};
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

// The first name must match a direct child, and inactive children count too. For "A/B" with two
// children named A, the second is tried when the first has no B.
Transform* Transform::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->gameObject()->name != head) continue;
        if (slash == std::string_view::npos) return c;
        if (Transform* deeper = c->Find(path.substr(slash + 1))) return deeper;
    }
    return nullptr;
}

// Takes the highest version on the chain. If this transform has 7 and its parent then moves and
// gets 8, the result goes from 7 to 8 although this transform was not touched.
uint64_t Transform::worldVersion() const {
    uint64_t v = version_;
    for (const Transform* p = parent_; p; p = p->parent_) v = std::max(v, p->version_);
    return v;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Walks up from the new parent; meeting this transform would mean a cycle, on which every walk
    // to the root would loop forever. Nothing has been changed yet when this returns.
    for (const Transform* p = newParent; p; p = p->parent_) {
        if (p == this) {
            Debug::LogError("SetParent: an object cannot become a child of its own subtree");
            return;
        }
    }
    GameObject* go = gameObject();
    // Activity and world placement must be read before the links change, as all of them come from
    // the old parent chain.
    const bool wasActive = go->activeInHierarchy();
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();

    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);

    // An object lives in the scene of its root.
    if (newParent) EngineAccess::MoveSubtree(go, newParent->gameObject()->scene());

    if (worldPositionStays) {
        // parent_ is already the new parent here, so the saved world values are converted into its
        // space.
        localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
        localRotation_ = (parent_ ? parent_->rotation().inverse() * worldRot : worldRot).normalized();
        const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        // Scale is divided per axis: a world scale of 6 under a parent with world scale 3 is
        // stored as 2.
        localScale_ = {SafeDiv(worldScale.x, ps.x), SafeDiv(worldScale.y, ps.y), SafeDiv(worldScale.z, ps.z)};
    }
    Touch();

    const bool nowActive = go->activeInHierarchy();
    // Hooks run last, so they see the final parent, scene and placement. Moving between two active
    // parents calls none.
    if (wasActive != nowActive && Live(go)) {
        if (nowActive) {
            EngineAccess::ActivateSubtree(go);
        } else {
            EngineAccess::DeactivateSubtree(go);
        }
    }
}

// --- GameObject -------------------------------------------------------------

GameObject::GameObject(std::string n) : name(std::move(n)) {
    // The Transform is attached by hand and gets no clone function; CopyTree copies its fields
    // itself and starts its component loop at 1.
    auto t = std::make_unique<Transform>();
    t->owner_ = this;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) {
    Scene* scene = EngineAccess::CreationTarget();
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* go = owned.get();
    go->scene_ = scene;
    // The scene becomes the owner; the returned pointer does not keep the object alive.
    scene->objects_.push_back(std::move(owned));
    return go;
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->gameObject()->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    const bool parentActive = !transform_->parent() || transform_->parent()->gameObject()->activeInHierarchy();
    activeSelf_ = value;
    // Under an inactive ancestor the flag changes but nothing in the subtree becomes active or
    // inactive, so no hooks are due.
    if (!parentActive || !Live(this)) return;
    if (value) {
        EngineAccess::ActivateSubtree(this);
    } else {
        EngineAccess::DeactivateSubtree(this);
    }
}

Component* GameObject::Attach(std::unique_ptr<Component> c, std::unique_ptr<Component> (*clone)(const Component&)) {
    c->owner_ = this;
    c->clone_ = clone;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    // Otherwise the behaviour waits until ActivateSubtree reaches its object.
    if (auto* b = dynamic_cast<Behaviour*>(raw); b && Live(this) && activeInHierarchy()) {
        EngineAccess::AwakeAndEnable(b);
    }
    return raw;
}

// --- activation ---------------------------------------------------------------

void EngineAccess::ActivateSubtree(GameObject* root) {
    // Pre-order over objects active in the hierarchy; each behaviour gets
    // Awake (first time) then OnEnable, as objects come alive.
    std::vector<GameObject*> order;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->activeSelf()) continue;
        order.push_back(o);
        const auto& ch = o->transform()->children();
        // Pushed in reverse so that siblings are popped in order: a root with children A and B,
        // where A has child A1, gives root, A, A1, B.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back((*it)->gameObject());
    }
    // The list was completed before the first hook ran, so objects that a hook creates are not
    // visited here.
    for (GameObject* o : order) {
        for (Behaviour* b : BehavioursOf(o)) {
            if (!o->activeInHierarchy()) break;  // an Awake deactivated it
            AwakeAndEnable(b);
        }
    }
}

void EngineAccess::AwakeAndEnable(Behaviour* b) {
    if (!b->awoken_) {
        // Set before Awake, so that reactivation from inside Awake cannot run it twice.
        b->awoken_ = true;
        // With a frame count of 41 the behaviour may start from 42 on.
        b->startFrame_ = Engine::current().frameCount() + 1;
        In().behaviours.push_back(b);
        b->Awake();
    }
    // Tested after Awake, which may have disabled the behaviour or deactivated its object.
    if (b->enabled_ && !b->enableCalled_ && b->gameObject()->activeInHierarchy()) {
        b->enableCalled_ = true;
        b->OnEnable();
    }
}

bool EngineAccess::IsDestroyed(const GameObject* go) { return go->destroyed_; }
void EngineAccess::MarkDestroyed(GameObject* go) {
    // Marking the descendants too makes a later Destroy of a child return early instead of queuing
    // it again.
    ForSubtree(go, [](GameObject* o) { o->destroyed_ = true; });
}

// --- copies -------------------------------------------------------------------

namespace {
// NoteRef receives only an id's address, so it finds its list through this pointer, which is set
// only while InstantiateImpl copies a tree.
std::vector<ObjectId*>* notedRefs = nullptr;
void NoteRef(ObjectId* id) { notedRefs->push_back(id); }
}  // namespace

GameObject* EngineAccess::CopyTree(const GameObject& src, std::vector<std::pair<ObjectId, ObjectId>>& map,
                                   std::vector<std::pair<const GameObject*, GameObject*>>& made) {
    GameObject* copy = GameObject::Create(src.name);
    copy->tag = src.tag;
    copy->activeSelf_ = src.activeSelf_;
    // Ids of objects, transforms and components all go into the map, since a reference may name
    // any of them.
    map.emplace_back(src.instanceId(), copy->instanceId());
    made.emplace_back(&src, copy);

    // The Transform: local placement only; the links are made below.
    Transform* t = copy->transform_;
    const Transform* st = src.transform_;
    t->localPosition_ = st->localPosition_;
    t->localRotation_ = st->localRotation_;
    t->localScale_ = st->localScale_;
    map.emplace_back(st->instanceId(), t->instanceId());
    for (size_t i = 1; i < src.components_.size(); ++i) {
        const Component& c = *src.components_[i];
        if (!c.clone_) continue;
        std::unique_ptr<Component> dup = c.clone_(c);
        map.emplace_back(c.instanceId(), dup->instanceId());
        dup->owner_ = copy;
        dup->clone_ = c.clone_;
        // Added directly rather than through Attach, which could run Awake while the tree is half
        // built and its references still name the original.
        copy->components_.push_back(std::move(dup));
    }
    for (Transform* child : st->children_) {
        GameObject* cc = CopyTree(*child->gameObject(), map, made);
        // Linked by hand: SetParent would recompute the local placement that was just copied.
        cc->transform_->parent_ = t;
        t->children_.push_back(cc->transform_);
    }
    return copy;
}

GameObject* EngineAccess::InstantiateImpl(const GameObject& original, Transform* parent, bool keepWorld,
                                          const Vector3* pos, const Quaternion* rot) {
    auto& in = In();
    Scene* scene = parent ? parent->gameObject()->scene() : CreationTarget();
    Scene* saved = in.buildTarget;
    // Sends every object that CopyTree creates to the parent's scene. The old target is restored
    // before activation, so objects made by an Awake do not inherit it.
    in.buildTarget = scene;

    std::vector<std::pair<ObjectId, ObjectId>> map;
    std::vector<std::pair<const GameObject*, GameObject*>> made;
    std::vector<ObjectId*> refs;
    notedRefs = &refs;
    detail::noteRefCopy = &NoteRef;
    GameObject* copy = CopyTree(original, map, made);
    // Cleared before any hook runs, so references copied in an Awake are not collected, and a
    // nested Instantiate can install its own list.
    detail::noteRefCopy = nullptr;
    notedRefs = nullptr;
    in.buildTarget = saved;

    // References into the original tree now name the copy's parts.
    std::unordered_map<uint64_t, ObjectId> lookup;
    // Slot and generation form one 64-bit key: slot 3 with generation 2 gives 0x300000002.
    for (const auto& [from, to] : map) lookup[(uint64_t(from.slot) << 32) | from.generation] = to;
    for (ObjectId* id : refs) {
        auto it = lookup.find((uint64_t(id->slot) << 32) | id->generation);
        // An id not found in the map points outside the copied tree and is left alone, so the copy
        // shares that target with the original.
        if (it != lookup.end()) *id = it->second;
    }
    // A behaviour's enabled flag is copied; its lifecycle state is not.
    for (const auto& [src, dst] : made) {
        const auto& sc = src->components_;
        const auto& dc = dst->components_;
        for (size_t k = 1; k < sc.size() && k < dc.size(); ++k) {
            auto* sb = dynamic_cast<Behaviour*>(sc[k].get());
            auto* db = dynamic_cast<Behaviour*>(dc[k].get());
            if (sb && db) db->enabled_ = sb->enabled_;
        }
    }

    Transform* t = copy->transform_;
    const Vector3 worldPos = original.transform_->position();
    const Quaternion worldRot = original.transform_->rotation();
    if (parent) {
        t->parent_ = parent;
        // Linked before placement, because SetPosition and SetRotation convert through parent_.
        parent->children_.push_back(t);
    }
    if (pos && rot) {
        t->SetPosition(*pos);
        t->SetRotation(*rot);
    } else if (keepWorld) {
        t->SetPosition(worldPos);
        t->SetRotation(worldRot);
    }
    // Gives the copy a fresh version even when its local placement was kept and no setter ran.
    t->Touch();

    // Last step: Awake and OnEnable find references, parent and placement complete.
    if (in.IsLive(scene) && copy->activeInHierarchy()) ActivateSubtree(copy);
    return copy;
}

GameObject* Instantiate(const GameObject& original) {
    return EngineAccess::InstantiateImpl(original, nullptr, true, nullptr, nullptr);
}
GameObject* Instantiate(const GameObject& original, Transform* parent) {
    return EngineAccess::InstantiateImpl(original, parent, false, nullptr, nullptr);
}
GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
    return EngineAccess::InstantiateImpl(original, parent, false, &position, &rotation);
}

// --- destruction ----------------------------------------------------------------

void Destroy(GameObject* object, float delay) {
    if (!object || EngineAccess::IsDestroyed(object)) return;
    auto& in = In();
    if (delay > 0.f) {
        // Not marked as destroyed, so the object works normally until then and can still be
        // destroyed sooner. At time 12 a delay of 1.5 is stored as 13.5.
        in.delayed.push_back({object->instanceId(), in.time + double(delay)});
        return;
    }
    EngineAccess::MarkDestroyed(object);
    in.destroyQueue.push_back(object->instanceId());
}

void Destroy(Component* component) {
    if (!component) return;
    if (dynamic_cast<Transform*>(component)) {
        Debug::LogError("Destroy: a Transform goes only with its object");
        return;
    }
    // Only queued: GetComponent still finds the component until the queue is processed.
    In().componentDestroyQueue.push_back(component->instanceId());
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // The whole tree is moved, even when a child is passed, because an object belongs to the scene
    // of its root.
    EngineAccess::MoveSubtree(object->transform()->root()->gameObject(), Engine::current().persistentScene());
}
