// The scene object tree: creation, activation, destruction.
#include "core/objects/SceneObject.h"

#include <algorithm>
#include <cassert>

#include "core/platform/Log.h"
#include "core/EngineInternal.h"

namespace {
Engine::Internal& In() { return Engine::current().internal(); }

// Whether the behaviours of `go` receive lifecycle calls now.
bool Live(const SceneObject* go) { return go->scene() && In().IsLive(go->scene()); }

// Visits an object before its children, and reads the child list only after `f` has run on the
// parent.
template <class F>
void ForSubtree(SceneObject* go, F&& f) {
    f(go);
    // Children may be added while walking (OnEnabled making objects): copy.
    const auto children = go->transform()->children();
    for (Transform* c : children) ForSubtree(c->sceneObject(), f);
}
}  // namespace

// Returns a separate list, so a callback that attaches components does not invalidate the caller's
// loop.
std::vector<Behaviour*> EngineAccess::BehavioursOf(SceneObject* go) {
    std::vector<Behaviour*> out;
    for (const auto& c : go->components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) out.push_back(b);
    return out;
}
bool& EngineAccess::created(Behaviour* b) { return b->created_; }
bool& EngineAccess::started(Behaviour* b) { return b->started_; }
uint64_t& EngineAccess::startFrame(Behaviour* b) { return b->startFrame_; }
std::vector<std::unique_ptr<SceneObject>>& EngineAccess::objects(Scene* s) { return s->objects_; }
void EngineAccess::SetName(Scene* s, const std::string& name) { s->name_ = name; }

// Moves ownership of each object in the subtree to the end of the other scene's list, parents
// first. The objects stay at their addresses, so raw pointers and Refs remain good. Links to a
// parent above `root` are not changed, so pass the top of a tree.
void EngineAccess::MoveSubtree(SceneObject* root, Scene* to) {
    Scene* from = root->scene_;
    if (from == to) return;
    ForSubtree(root, [&](SceneObject* o) {
        auto& src = from->objects_;
        auto it = std::find_if(src.begin(), src.end(), [o](const auto& p) { return p.get() == o; });
        if (it != src.end()) {
            to->objects_.push_back(std::move(*it));
            src.erase(it);
        }
        o->scene_ = to;
    });
}

// Sends OnDisabled only if OnEnabled was sent before. The enabled_ flag is left alone, so the
// behaviour is enabled again when its object is reactivated.
void EngineAccess::Disable(Behaviour* b) {
    CancelRoutines(b);
    if (b->enableCalled_) {
        b->enableCalled_ = false;
        b->OnDisabled();
    }
}

void EngineAccess::DeactivateSubtree(SceneObject* root) {
    // Children inactive on their own were never enabled: skip them.
    std::vector<SceneObject*> stack{root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        // The root is exempt because SetActive has already cleared its active_ flag; without the
        // exception nothing would be disabled.
        if (o != root && !o->active_) continue;
        for (Behaviour* b : BehavioursOf(o)) Disable(b);
        for (Transform* c : o->transform_->children()) stack.push_back(c->sceneObject());
    }
}

// --- SceneObject -------------------------------------------------------------

SceneObject::SceneObject(std::string n) : name(std::move(n)) {
    auto t = std::make_unique<Transform>();
    t->owner_ = this;
    transform_ = t.get();
    // The Transform must stay at index 0: copying starts at component 1 and relies on this.
    components_.push_back(std::move(t));
}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(std::string name) {
    Scene* scene = EngineAccess::CreationTarget();
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(std::move(name)));
    SceneObject* go = owned.get();
    go->scene_ = scene;
    // The scene owns the object; the pointer returned to the caller does not.
    scene->objects_.push_back(std::move(owned));
    return go;
}

bool SceneObject::isActiveInTree() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->sceneObject()->active_) return false;
    return true;
}

void SceneObject::SetActive(bool value) {
    if (active_ == value) return;
    const bool parentActive = !transform_->parent() || transform_->parent()->sceneObject()->isActiveInTree();
    active_ = value;
    // Under an inactive parent, or in a scene that is not live, only the flag changes. It counts
    // later, when ActivateSubtree walks down from an ancestor.
    if (!parentActive || !Live(this)) return;
    if (value) {
        EngineAccess::ActivateSubtree(this);
    } else {
        EngineAccess::DeactivateSubtree(this);
    }
}

Component* SceneObject::Attach(std::unique_ptr<Component> c, std::unique_ptr<Component> (*clone)(const Component&)) {
    c->owner_ = this;
    c->clone_ = clone;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    // On a live, active object OnCreate and OnEnabled run before Attach returns, so anything the
    // caller sets afterwards comes too late for them.
    if (auto* b = dynamic_cast<Behaviour*>(raw); b && Live(this) && isActiveInTree()) {
        EngineAccess::CreateAndEnable(b);
    }
    return raw;
}

// --- activation ---------------------------------------------------------------

void EngineAccess::ActivateSubtree(SceneObject* root) {
    // Pre-order over objects active in the hierarchy; each behaviour gets
    // OnCreate (first time) then OnEnabled, as objects come alive.
    std::vector<SceneObject*> order;
    // Children are pushed in reverse so that they pop in their own order: A with children B and C
    // is visited A, B, C. The whole list is collected before the first callback, so callbacks that
    // change the tree do not disturb the walk.
    std::vector<SceneObject*> stack{root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (!o->isActive()) continue;
        order.push_back(o);
        const auto& ch = o->transform()->children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back((*it)->sceneObject());
    }
    for (SceneObject* o : order) {
        for (Behaviour* b : BehavioursOf(o)) {
            if (!o->isActiveInTree()) break;  // an OnCreate deactivated it
            CreateAndEnable(b);
        }
    }
}

// May be called repeatedly: created_ limits OnCreate to one call, and enableCalled_ prevents a
// second OnEnabled without an OnDisabled between.
void EngineAccess::CreateAndEnable(Behaviour* b) {
    if (!b->created_) {
        // Set before OnCreate, so that a nested activation from inside it does not create the
        // behaviour twice.
        b->created_ = true;
        // One past the current count: a behaviour created when frames() is 41 gets 42.
        b->startFrame_ = Engine::current().frames() + 1;
        In().behaviours.push_back(b);
        b->OnCreate();
    }
    // Checked after OnCreate, which may have disabled the behaviour or deactivated its object.
    if (b->enabled_ && !b->enableCalled_ && b->sceneObject()->isActiveInTree()) {
        b->enableCalled_ = true;
        b->OnEnabled();
    }
}

bool EngineAccess::IsDestroyed(const SceneObject* go) { return go->destroyed_; }
// Marks the whole subtree at once, so a later Destroy on one of its children returns early.
void EngineAccess::MarkDestroyed(SceneObject* go) {
    ForSubtree(go, [](SceneObject* o) { o->destroyed_ = true; });
}

// --- destruction ----------------------------------------------------------------

void Destroy(SceneObject* object, float delay) {
    if (!object || EngineAccess::IsDestroyed(object)) return;
    auto& in = In();
    if (delay > 0.f) {
        // Stores an id, not a pointer, since the object may be gone before the time comes. At time
        // 10 a delay of 2.5 gives 12.5. The object is not marked yet, so an immediate Destroy can
        // still overtake this one.
        in.delayed.push_back({object->id(), in.time + double(delay)});
        return;
    }
    EngineAccess::MarkDestroyed(object);
    // The object is only queued here, so its memory outlives this call and a behaviour can destroy
    // its own object from a callback.
    in.destroyQueue.push_back(object->id());
}

void Destroy(Component* component) {
    if (!component) return;
    // Refused because the object keeps a raw transform_ pointer and its place in the tree depends
    // on it.
    if (dynamic_cast<Transform*>(component)) {
        Log::Error("Destroy: a Transform goes only with its object");
        return;
    }
    In().componentDestroyQueue.push_back(component->id());
}

void KeepAcrossScenes(SceneObject* object) {
    if (!object) return;
    // Starts from the topmost ancestor, so passing a child keeps its whole tree together in one
    // scene. Repeating the call has no effect, because MoveSubtree returns when the scene is
    // already the target.
    EngineAccess::MoveSubtree(object->transform()->root()->sceneObject(), Engine::current().persistentScene());
}
