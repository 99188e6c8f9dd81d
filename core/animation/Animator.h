#pragma once
// Animation state machines. A controller (shared, authored data) holds clips
// and states; an Animator plays it on its object, in scaled time times its
// speed. Clips key local position, rotation (degrees about z), scale and the
// colour of a SpriteRenderer or UI graphic, on the animator's object or on a
// descendant named by path. Transitions fire on boolean parameters. Events
// call a function with the animator's object at a clip time, once per pass.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/objects/SceneObject.h"
#include "core/Math.h"

enum class AnimProperty { PositionX, PositionY, PositionZ, RotationZ, ScaleX, ScaleY, ScaleZ,
                          ColorR, ColorG, ColorB, ColorA };
enum class Ease { Linear, InOut, Step };

struct Keyframe {
    float time = 0.f;
    float value = 0.f;
    Ease ease = Ease::Linear;  // shape of the segment that starts here
};

struct Curve {
    std::string path;  // "" is the animator's object; "Wing/Tip" a descendant
    AnimProperty property = AnimProperty::PositionX;
    std::vector<Keyframe> keys;  // by time
    float Evaluate(float t) const;
};

struct AnimationEvent {
    float time = 0.f;
    // Gets the animator's object; bind to behaviours through Find,
    // never capture pointers (the controller is shared by copies).
    std::function<void(SceneObject&)> function;
};

struct AnimationClip {
    std::string name;
    float length = 1.f;
    bool loop = true;
    std::vector<Curve> curves;
    std::vector<AnimationEvent> events;
};

struct AnimatorTransition {
    std::string to;          // state name
    std::string parameter;   // boolean parameter
    bool whenValue = true;   // fires when the parameter has this value
    bool atEnd = false;      // for one-shot clips: also wait for the clip end
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // may be null: holds the pose
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorGraph {
    std::vector<AnimatorState> states;  // the first is the default state
    std::map<std::string, bool> parameters;  // names and initial values
};

class Animator final : public Behaviour {
public:
    std::shared_ptr<const AnimatorGraph> controller;
    /// Factor on the clip's playback; 0 (or less) freezes it.
    float speed = 1.f;
    /// For decoration that only draws the eye: after this many real seconds
    /// without a pointer event, a looping clip finishes its pass and holds
    /// its first pose (so a still screen can stop drawing), and plays on at
    /// the next event. 0 (or less): always plays.
    float settleAfter = 0.f;
    /// The loop has come to rest and waits for the player.
    bool settled() const { return settled_; }

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    const std::string& currentState() const { return state_; }
    /// Seconds into the current pass of the state's clip (a one-shot holds at its end).
    float stateTime() const { return time_; }
    /// Jumps to a state from its start; an unknown name is logged and ignored.
    void Play(const std::string& stateName);

    /// Re-enabling starts the default state again; parameters keep their values.
    void OnEnabled() override;
    /// Advances and applies the pose after every frame tick and routine of the frame.
    void OnLateTick() override;

private:
    void Initialise();
    const AnimatorState* FindState(const std::string& name) const;
    bool TakeTransition(const AnimatorState& state);
    bool FireEvents(const AnimationClip& clip, float from, float to);
    void ApplyPose(const AnimationClip& clip, float clipTime);

    std::map<std::string, bool> values_;
    std::string state_;
    float time_ = 0.f;
    bool initialised_ = false;
    uint64_t entries_ = 0;  // counts state entries, so an event that changes state is noticed
    bool entered_ = false;  // the state has not advanced since it was entered
    // Settling on a quiet screen.
    bool Settle(const AnimationClip& clip, float dt);
    float quiet_ = 0.f;        // real seconds since the last pointer event
    uint64_t eventsSeen_ = 0;  // the input's event count when last looked at
    bool settling_ = false;    // finishing the pass before resting
    bool settled_ = false;
};
