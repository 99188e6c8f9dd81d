/*
 * Plays keyframed clips on an object's transform and colours, choosing the clip through a small
 * state machine. Each OnLateTick takes at most one transition, advances the time, fires the events
 * passed on the way and then writes the pose. Entering a state sets time_ to 0, raises entries_
 * and sets entered_; FireEvents relies on the last two to fire events at time 0 and to notice when
 * an event has changed the state. Settle can cut the tick short once a loop rests. The controller
 * is shared and only read here, while parameter values and progress belong to each animator.
 */
#include "core/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "core/input/Input.h"
#include "core/platform/Log.h"
#include "core/render/Render.h"
#include "core/time/GameTime.h"
#include "core/ui/Ui.h"

namespace {
// Passes of a looping clip handled in one frame; a huge step on a tiny clip
// must not spin.
constexpr int maxPassesPerFrame = 64;

// Turns the fraction of a segment into the blend between its two keys. InOut starts and ends
// gently: 0.25 gives 0.0625 * 2.5 = 0.156. Step stays at 0, so the first key's value holds until
// the next key.
float Shape(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InOut: return t * t * (3.f - 2.f * t);
        case Ease::Step: return 0.f;
    }
    return t;
}

float ClipTime(const AnimationClip& clip, float time) {
    // Also keeps fmod from dividing by zero.
    if (clip.length <= 0.f) return 0.f;
    if (!clip.loop) return std::min(time, clip.length);
    return std::fmod(time, clip.length);
}

void SetColorChannel(Color& c, AnimProperty p, float v) {
    switch (p) {
        case AnimProperty::ColorR: c.r = v; break;
        case AnimProperty::ColorG: c.g = v; break;
        case AnimProperty::ColorB: c.b = v; break;
        case AnimProperty::ColorA: c.a = v; break;
        default: break;
    }
}

// Writes one component and keeps the others, so separate curves for x and y add up to one position
// or scale. RotationZ is different: it replaces the whole local rotation.
void ApplyCurve(Transform& target, AnimProperty property, float v) {
    switch (property) {
        case AnimProperty::PositionX:
        case AnimProperty::PositionY:
        case AnimProperty::PositionZ: {
            Vector3 p = target.localPosition();
            (property == AnimProperty::PositionX ? p.x : property == AnimProperty::PositionY ? p.y : p.z) = v;
            target.SetLocalPosition(p);
            break;
        }
        case AnimProperty::RotationZ: target.SetLocalRotation(Quaternion::AngleZ(v)); break;
        case AnimProperty::ScaleX:
        case AnimProperty::ScaleY:
        case AnimProperty::ScaleZ: {
            Vector3 s = target.localScale();
            (property == AnimProperty::ScaleX ? s.x : property == AnimProperty::ScaleY ? s.y : s.z) = v;
            target.SetLocalScale(s);
            break;
        }
        case AnimProperty::ColorR:
        case AnimProperty::ColorG:
        case AnimProperty::ColorB:
        case AnimProperty::ColorA: {
            SceneObject* go = target.sceneObject();
            // The sprite comes first; a UI graphic is coloured only when the object has no sprite.
            // With neither, the curve has no effect.
            if (auto* sprite = go->Find<SpriteRenderer>()) {
                SetColorChannel(sprite->color, property, v);
            } else if (auto* graphic = go->Find<UiGraphic>()) {
                SetColorChannel(graphic->color, property, v);
            }
            break;
        }
    }
}
}  // namespace

float Curve::Evaluate(float t) const {
    if (keys.empty()) return 0.f;
    // These two returns hold the end values outside the keys. They also guarantee that the search
    // below finds a key with another before it, so both next - 1 and next can be read. The keys
    // must be sorted by time.
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The first key after t; the segment starts one before it.
    auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                 [](float v, const Keyframe& k) { return v < k.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    const float span = b.time - a.time;
    if (span <= 0.f) return b.value;
    // With linear keys 0 at 1 s and 10 at 3 s, t = 1.5 gives the fraction 0.25 and the value 2.5.
    return math::Lerp(a.value, b.value, Shape(a.ease, (t - a.time) / span));
}

void Animator::SetBool(const std::string& name, bool value) {
    if (!initialised_) Initialise();
    values_[name] = value;
}

bool Animator::GetBool(const std::string& name) const {
    // The animator's own value wins, then the controller's initial one. An unknown name reads as
    // false, so a transition waiting for false on it can fire.
    auto it = values_.find(name);
    if (it != values_.end()) return it->second;
    if (controller) {
        auto init = controller->parameters.find(name);
        if (init != controller->parameters.end()) return init->second;
    }
    return false;
}

void Animator::Play(const std::string& stateName) {
    if (!initialised_) Initialise();
    if (!FindState(stateName)) {
        Log::Error("Animator on " + sceneObject()->name + ": no state \"" + stateName + "\"");
        return;
    }
    state_ = stateName;
    time_ = 0.f;
    // Playing the current state again restarts it, and the raised count lets FireEvents see that
    // although the name is unchanged.
    ++entries_;
    entered_ = true;
    settling_ = settled_ = false;
    quiet_ = 0.f;
}

void Animator::OnEnabled() {
    if (!initialised_) {
        Initialise();
        return;
    }
    // Only a later enabling gets here; the first one has already entered the default state through
    // Initialise.
    if (controller && !controller->states.empty()) {
        state_ = controller->states.front().name;
        time_ = 0.f;
        ++entries_;
        entered_ = true;
        settling_ = settled_ = false;
        quiet_ = 0.f;
    }
}

void Animator::Initialise() {
    initialised_ = true;
    if (!controller) return;
    // Values set before the controller was known win over its initial ones.
    for (const auto& [name, value] : controller->parameters) values_.try_emplace(name, value);
    if (!controller->states.empty()) state_ = controller->states.front().name;
    time_ = 0.f;
    ++entries_;
    entered_ = true;
}

const AnimatorState* Animator::FindState(const std::string& name) const {
    if (!controller) return nullptr;
    for (const AnimatorState& s : controller->states)
        if (s.name == name) return &s;
    return nullptr;
}

bool Animator::TakeTransition(const AnimatorState& state) {
    // Only a one-shot clip has an end to wait for. For a loop or a state without a clip, atEnd
    // makes no difference.
    const bool ended = !state.clip || state.clip->loop ? true : time_ >= state.clip->length;
    // The order of the list is the priority: the first transition that qualifies is taken and the
    // rest are not looked at.
    for (const AnimatorTransition& t : state.transitions) {
        if (t.to == state_) continue;  // a self-transition would restart every frame
        if (GetBool(t.parameter) != t.whenValue) continue;
        if (t.atEnd && !ended) continue;
        if (!FindState(t.to)) {
            Log::Error("Animator on " + sceneObject()->name + ": no state \"" + t.to + "\"");
            continue;
        }
        state_ = t.to;
        time_ = 0.f;
        ++entries_;
    entered_ = true;
        return true;
    }
    return false;
}

// Calls each event whose time the clip reaches in (from, to], once per pass;
// events at 0 fire as the state begins. False when an event moved the
// animator to another state (or disabled it).
bool Animator::FireEvents(const AnimationClip& clip, float from, float to) {
    if (clip.events.empty() || to <= from) return true;
    // Read and cleared together, so an event at the start fires on the first advance after entry
    // and not again when the next step begins at the same time.
    const bool fresh = entered_;
    entered_ = false;
    auto reached = [&](float at) { return (at > from || (fresh && at == from)) && at <= to; };
    const float length = clip.length;
    struct Due {
        float at;
        size_t index;
    };
    std::vector<Due> due;
    // Without a length there are no passes to divide into, so every event fires once on entry.
    if (length <= 0.f) {
        if (fresh)
            for (size_t i = 0; i < clip.events.size(); ++i) due.push_back({0.f, i});
    } else if (!clip.loop) {
        for (size_t i = 0; i < clip.events.size(); ++i) {
            // An event placed beyond the end fires at the end: 1.5 in a clip of length 1 becomes
            // 1.
            const float at = math::Clamp(clip.events[i].time, 0.f, length);
            if (reached(at)) due.push_back({at, i});
        }
    } else {
        // Passes are counted from the current one. With length 1, a step from 0.9 to 1.1 covers
        // passes 0 and 1, and an event at 0.05 fires as 1.05 in pass 1.
        const int firstPass = int(std::floor(from / length));
        const int lastPass = std::min(int(std::floor(to / length)), firstPass + maxPassesPerFrame);
        for (int pass = firstPass; pass <= lastPass; ++pass) {
            for (size_t i = 0; i < clip.events.size(); ++i) {
                const float at = float(pass) * length + math::Clamp(clip.events[i].time, 0.f, length);
                if (reached(at)) due.push_back({at, i});
            }
        }
    }
    // Events run in time order across passes; a stable sort keeps those at the same time in the
    // clip's order.
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.at < b.at; });
    const uint64_t entry = entries_;
    for (const Due& d : due) {
        const auto& fn = clip.events[d.index].function;
        if (fn) fn(*sceneObject());
        // Comparing the count and not the state's name also catches an event that restarts the
        // same state. The remaining events belong to the old entry and are dropped.
        if (entries_ != entry || !isRunning()) return false;
    }
    return true;
}

void Animator::ApplyPose(const AnimationClip& clip, float clipTime) {
    Transform* self = transform();
    for (const Curve& curve : clip.curves) {
        // Evaluate would give 0 for a curve without keys and overwrite the property.
        if (curve.keys.empty()) continue;
        Transform* target = curve.path.empty() ? self : self->FindChild(curve.path);
        if (!target) continue;  // a missing part of the rig is not fatal
        ApplyCurve(*target, curve.property, curve.Evaluate(clipTime));
    }
}

// True while the loop rests: nothing to advance or apply. A pass under way
// is played to its end first, so the rest pose is reached without a jump.
bool Animator::Settle(const AnimationClip& clip, float dt) {
    const uint64_t events = Input::eventCount();
    // Any new pointer event ends the rest and starts the quiet time over; a clip that cannot loop
    // never rests.
    if (events != eventsSeen_ || settleAfter <= 0.f || !clip.loop || clip.length <= 0.f) {
        eventsSeen_ = events;
        quiet_ = 0.f;
        settling_ = settled_ = false;
        return false;
    }
    if (settled_) return true;
    // Real time, so neither slow motion nor speed changes how long the wait is.
    quiet_ += GameTime::realFrameDelta();
    if (!settling_ && quiet_ >= settleAfter) settling_ = true;
    if (settling_ && time_ + dt >= clip.length) {
        time_ = 0.f;
        // The first pose is written once here. While settled, later ticks return before touching
        // the transform.
        ApplyPose(clip, 0.f);
        settled_ = true;
        return true;
    }
    return false;
}

void Animator::OnLateTick() {
    if (!initialised_) Initialise();
    const AnimatorState* state = FindState(state_);
    if (!state) return;
    // Checked before advancing, so a one-shot's last pose has been applied before an atEnd
    // transition leaves it, and the new clip starts moving in this same tick.
    if (TakeTransition(*state)) {
        state = FindState(state_);
        settling_ = settled_ = false;
        quiet_ = 0.f;
    }

    const float dt = GameTime::frameDelta() * std::max(speed, 0.f);
    const float from = time_;
    if (dt <= 0.f) {  // frozen: the pose stays, no event is due
        if (state->clip) ApplyPose(*state->clip, ClipTime(*state->clip, time_));
        return;
    }
    const std::shared_ptr<const AnimationClip> clip = state->clip;  // kept alive through events
    if (!clip) {
        time_ += dt;
        return;
    }
    if (Settle(*clip, dt)) return;
    // A finished one-shot stays at its end.
    time_ = clip->loop ? time_ + dt : std::min(time_ + dt, std::max(clip->length, 0.f));
    // The end is passed without wrapping or clamping so that events across the loop's seam are
    // found. If an event changed the state, time_ already belongs to the new entry and must not be
    // wrapped or posed with the old clip.
    if (!FireEvents(*clip, from, from + dt)) return;
    // Looping time is kept within one pass so that it stays precise in long runs.
    if (clip->loop && clip->length > 0.f) time_ = std::fmod(time_, clip->length);
    ApplyPose(*clip, ClipTime(*clip, time_));
}
