// Transform: local placement, the parent chain and world values derived from it.
#include "core/objects/SceneObject.h"

#include <algorithm>
#include <cassert>

#include "core/EngineInternal.h"
#include "core/platform/Log.h"

namespace {
Engine::Internal& In() { return Engine::current().internal(); }

// Zero is left for transforms that were never touched, as the first stamp handed out is 1. One
// counter serves all transforms, so stamps from different objects can be compared, which
// worldVersion relies on.
uint64_t& VersionCounter() {
    static uint64_t counter = 0;
    return counter;
}

// An axis scaled to zero can't be undone, so it yields 0 instead of infinity or NaN.
float SafeDiv(float a, float b) { return b == 0.f ? 0.f : a / b; }
// Whether the behaviours of `go` receive lifecycle calls now.
bool Live(const SceneObject* go) { return go->scene() && In().IsLive(go->scene()); }
}  // namespace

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

// Recurses to the root through the parent's TransformPoint. With an unrotated parent at x = 10 and
// scale 2, a local x of 3 gives 10 + 2 * 3 = 16.
Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}
Quaternion Transform::rotation() const {
    return parent_ ? (parent_->rotation() * localRotation_).normalized() : localRotation_;
}
Vector3 Transform::worldScale() const {
    return parent_ ? Vector3::Scale(parent_->worldScale(), localScale_) : localScale_;
}

void Transform::SetPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Touch();
}
// World rotation is parent times local, so the parent's inverse goes on the left; quaternion
// products don't commute.
void Transform::SetRotation(Quaternion q) {
    localRotation_ = (parent_ ? parent_->rotation().inverse() * q.normalized() : q).normalized();
    Touch();
}
void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    return position() + rotation() * Vector3::Scale(worldScale(), local);
}
// Undoes TransformPoint in reverse order: translation, rotation, then scale. For a transform at x
// = 10 with scale 2, world x = 16 gives (16 - 10) / 2 = 3.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Vector3 s = worldScale();
    const Vector3 r = rotation().inverse() * (world - position());
    return {SafeDiv(r.x, s.x), SafeDiv(r.y, s.y), SafeDiv(r.z, s.z)};
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::FindChild(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    // Siblings may share a name: when the rest of the path isn't found under one match, the search
    // goes on to the next.
    for (Transform* c : children_) {
        if (c->sceneObject()->name != head) continue;
        if (slash == std::string_view::npos) return c;
        if (Transform* deeper = c->FindChild(path.substr(slash + 1))) return deeper;
    }
    return nullptr;
}

// The newest stamp on the chain wins: own 5 under a parent at 9 reads 9, and the next move of
// either makes it higher.
uint64_t Transform::worldVersion() const {
    uint64_t v = version_;
    for (const Transform* p = parent_; p; p = p->parent_) v = std::max(v, p->version_);
    return v;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Starts at newParent itself, so parenting to oneself is refused too. A cycle would make the
    // loops up the parent chain endless.
    for (const Transform* p = newParent; p; p = p->parent_) {
        if (p == this) {
            Log::Error("SetParent: an object cannot become a child of its own subtree");
            return;
        }
    }
    // These values are derived through parent_, so they must be read before the links change.
    SceneObject* go = sceneObject();
    const bool wasActive = go->isActiveInTree();
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 oldWorldScale = worldScale();

    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);

    // An object lives in the scene of its root.
    if (newParent) EngineAccess::MoveSubtree(go, newParent->sceneObject()->scene());

    // Needs the new parent_ in place. A world scale of 6 under a parent of scale 2 becomes a local
    // 3.
    if (worldPositionStays) {
        localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
        localRotation_ = (parent_ ? parent_->rotation().inverse() * worldRot : worldRot).normalized();
        const Vector3 ps = parent_ ? parent_->worldScale() : Vector3::one();
        localScale_ = {SafeDiv(oldWorldScale.x, ps.x), SafeDiv(oldWorldScale.y, ps.y), SafeDiv(oldWorldScale.z, ps.z)};
    }
    // Needed even when the local values stay, because the new parent can change the world
    // placement.
    Touch();

    // Comes last, so code run by the activation change finds links and placement settled. An
    // active object moved under an inactive parent goes from true to false without its own flag
    // changing here.
    const bool nowActive = go->isActiveInTree();
    if (wasActive != nowActive && Live(go)) {
        if (nowActive) {
            EngineAccess::ActivateSubtree(go);
        } else {
            EngineAccess::DeactivateSubtree(go);
        }
    }
}
