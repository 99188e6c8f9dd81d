// Components and behaviours: the parts attached to a scene object.
#include "core/objects/SceneObject.h"

#include <algorithm>
#include <cassert>

#include "core/EngineInternal.h"
#include "core/platform/Log.h"

namespace {
Engine::Internal& In() { return Engine::current().internal(); }
// Whether the behaviours of `go` receive lifecycle calls now.
bool Live(const SceneObject* go) { return go->scene() && In().IsLive(go->scene()); }
}  // namespace

// --- Component ------------------------------------------------------------

Transform* Component::transform() const { return owner_->transform(); }
// Needs owner_, which Attach and CopyTree set; before that there is no object to ask.
const std::string& Component::name() const { return owner_->name; }
bool Component::HasTag(std::string_view tag) const { return owner_->HasTag(tag); }

// --- Behaviour --------------------------------------------------------------

Behaviour::Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}

Behaviour::~Behaviour() {
    // Routines tied to this behaviour are cancelled here, unless the engine is already gone, as
    // Engine::current() would then have nothing to give.
    if (Engine::exists()) EngineAccess::CancelRoutines(this);
}

bool Behaviour::isRunning() const {
    return enabled_ && sceneObject() && sceneObject()->isActiveInTree();
}

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    SceneObject* go = sceneObject();
    // The new flag is already stored, so returning here only puts off the callback:
    // CreateAndEnable reads enabled_ when the object becomes active.
    if (!go || !Live(go) || !go->isActiveInTree() || !created_) return;
    if (value && !enableCalled_) {
        // Set before the callback, so a nested SetEnabled(false) inside OnEnabled sees it and
        // sends the matching OnDisabled.
        enableCalled_ = true;
        OnEnabled();
    } else if (!value && enableCalled_) {
        enableCalled_ = false;
        OnDisabled();
    }
}
