#pragma once
// Animation state machines. A controller (shared, authored data) holds clips
// and states; an Animator plays it on its object, in scaled time times its
// speed. Clips key local position, rotation (degrees about z), scale and the
// colour of a SpriteRenderer or UI Graphic, on the animator's object or on a
// descendant named by path. Transitions fire on boolean parameters. Events
// call a function with the animator's object at a clip time, once per pass.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/GameObject.h"
#include "core/Math.h"

enum class AnimProperty { PositionX, PositionY, PositionZ, RotationZ, ScaleX, ScaleY, ScaleZ,
                          ColorR, ColorG, ColorB, ColorA };
enum class Ease { Linear, InOut, Step };

struct Keyframe {
    float time = 0.f;
    float value = 0.f;
    Ease ease = Ease::Linear;  // shape of the segment that starts here
};

struct AnimationCurve {
    std::string path;  // "" is the animator's object; "Wing/Tip" a descendant
    AnimProperty property = AnimProperty::PositionX;
    std::vector<Keyframe> keys;  // by time
    float Evaluate(float t) const;
};

struct AnimationEvent {
    float time = 0.f;
    // Gets the animator's object; bind to behaviours through GetComponent,
    // never capture pointers (the controller is shared by copies).
    std::function<void(GameObject&)> function;
};

struct AnimationClip {
    std::string name;
    float length = 1.f;
    bool loop = true;
    std::vector<AnimationCurve> curves;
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

struct AnimatorController {
    std::vector<AnimatorState> states;  // the first is the default state
    std::map<std::string, bool> parameters;  // names and initial values
};

class Animator final : public Behaviour {
public:
    std::shared_ptr<const AnimatorController> controller;
    /// Factor on the clip's playback; 0 freezes it.
    float speed = 1.f;

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    const std::string& currentState() const { return state_; }
    /// Seconds into the current state's clip (before looping).
    float stateTime() const { return time_; }
    /// Jumps to a state from its start.
    void Play(const std::string& stateName);

    void OnEnable() override;
    void Update() override;

private:
    std::map<std::string, bool> values_;
    std::string state_;
    float time_ = 0.f;
    bool initialised_ = false;
};
