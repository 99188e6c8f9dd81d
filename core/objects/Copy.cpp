// Copying templates: deep copies whose references to their own parts are
// re-pointed to the copy.
#include "core/objects/SceneObject.h"

#include <unordered_map>

#include "core/EngineInternal.h"

namespace {
Engine::Internal& In() { return Engine::current().internal(); }
}  // namespace

// --- copies -------------------------------------------------------------------

namespace {
// Points at CopyImpl's local list while CopyTree runs and is null otherwise. NoteRef dereferences
// it unchecked, so it must be set before the noteRefCopy hook is installed.
std::vector<ObjectId*>* notedRefs = nullptr;
void NoteRef(ObjectId* id) { notedRefs->push_back(id); }
}  // namespace

// Copies one object, then recurses into its children. Each original id is paired in `map` with the
// id of its copy, and each object pair goes into `made`; CopyImpl uses both once the whole tree
// exists, because a Ref may name a part that is copied later.
SceneObject* EngineAccess::CopyTree(const SceneObject& src, std::vector<std::pair<ObjectId, ObjectId>>& map,
                                   std::vector<std::pair<const SceneObject*, SceneObject*>>& made) {
    SceneObject* copy = SceneObject::Create(src.name);
    copy->tag = src.tag;
    copy->active_ = src.active_;
    map.emplace_back(src.id(), copy->id());
    made.emplace_back(&src, copy);

    // The Transform: local placement only; the links are made below.
    Transform* t = copy->transform_;
    const Transform* st = src.transform_;
    t->localPosition_ = st->localPosition_;
    t->localRotation_ = st->localRotation_;
    t->localScale_ = st->localScale_;
    map.emplace_back(st->id(), t->id());
    // Starts at 1 because component 0 is the Transform, which the SceneObject constructor has
    // already made for the copy.
    for (size_t i = 1; i < src.components_.size(); ++i) {
        const Component& c = *src.components_[i];
        if (!c.clone_) continue;
        // Refs copied by the component's copy constructor report themselves through noteRefCopy
        // during this call. The duplicate gets an id of its own from the Object copy constructor.
        std::unique_ptr<Component> dup = c.clone_(c);
        map.emplace_back(c.id(), dup->id());
        dup->owner_ = copy;
        dup->clone_ = c.clone_;
        copy->components_.push_back(std::move(dup));
    }
    for (Transform* child : st->children_) {
        SceneObject* cc = CopyTree(*child->sceneObject(), map, made);
        cc->transform_->parent_ = t;
        t->children_.push_back(cc->transform_);
    }
    return copy;
}

SceneObject* EngineAccess::CopyImpl(const SceneObject& original, Transform* parent, bool keepWorld,
                                          const Vector3* pos, const Quaternion* rot) {
    auto& in = In();
    // A copy made under a parent belongs to the parent's scene, so that one tree does not span two
    // scenes.
    Scene* scene = parent ? parent->sceneObject()->scene() : CreationTarget();
    Scene* saved = in.buildTarget;
    in.buildTarget = scene;

    std::vector<std::pair<ObjectId, ObjectId>> map;
    std::vector<std::pair<const SceneObject*, SceneObject*>> made;
    std::vector<ObjectId*> refs;
    notedRefs = &refs;
    // The hook is in place only around CopyTree, so Refs copied at other times are not recorded.
    detail::noteRefCopy = &NoteRef;
    SceneObject* copy = CopyTree(original, map, made);
    detail::noteRefCopy = nullptr;
    notedRefs = nullptr;
    // Restored before activation, so objects that an OnCreate makes are not directed by this
    // copy's target.
    in.buildTarget = saved;

    // References into the original tree now name the copy's parts.
    std::unordered_map<uint64_t, ObjectId> lookup;
    // Slot and generation are packed into one key: slot 3, generation 2 becomes
    // 0x0000000300000002. A noted Ref to something outside the copied tree has no entry and keeps
    // its target.
    for (const auto& [from, to] : map) lookup[(uint64_t(from.slot) << 32) | from.generation] = to;
    for (ObjectId* id : refs) {
        auto it = lookup.find((uint64_t(id->slot) << 32) | id->generation);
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
        parent->children_.push_back(t);
    }
    // An explicit placement wins over keepWorld. With neither, the copied local values stay and
    // take effect relative to the new parent.
    if (pos && rot) {
        t->SetPosition(*pos);
        t->SetRotation(*rot);
    } else if (keepWorld) {
        t->SetPosition(worldPos);
        t->SetRotation(worldRot);
    }
    t->Touch();

    // Comes last, so OnCreate and OnEnabled find the references, parent and placement already
    // settled. In a scene that is not live no callback runs.
    if (in.IsLive(scene) && copy->isActiveInTree()) ActivateSubtree(copy);
    return copy;
}

SceneObject* Copy(const SceneObject& original) {
    return EngineAccess::CopyImpl(original, nullptr, true, nullptr, nullptr);
}
// Keeps local placement: an original at local (1, 0, 0) ends up at that same offset from `parent`.
SceneObject* Copy(const SceneObject& original, Transform* parent) {
    return EngineAccess::CopyImpl(original, parent, false, nullptr, nullptr);
}
SceneObject* Copy(const SceneObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
    return EngineAccess::CopyImpl(original, parent, false, &position, &rotation);
}
