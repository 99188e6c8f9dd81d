#pragma once
// Input actions: a description loaded from JSON text (maps, actions,
// bindings, interactions) delivers started, performed and canceled
// notifications for pointer controls. Supported paths: "<Mouse>/leftButton",
// "<Mouse>/position", "<Touchscreen>/press", "<Touchscreen>/position".
// Interactions: "Press" (down: started, performed; up: canceled) and
// "Press(behavior=1)" (down: started; up: performed, canceled). A disabled map
// delivers nothing. Notifications run on the game thread between frames.
// A missing map or action name throws std::runtime_error.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Math.h"

class Action;
class ActionMap;
enum class PointerDevice;  // below, with the pointer events

struct ActionContext {
    Action* action = nullptr;
    enum class Phase { Started, Performed, Canceled } phase = Phase::Started;
    Vector2 ReadVector() const;
    bool ReadValueButton() const;
};

using InputHandler = std::function<void(ActionContext&)>;

/// A handle to a registered handler, for removal.
struct HandlerId {
    uint64_t id = 0;
};

class Action {
public:
    const std::string& name() const { return name_; }
    const std::string& id() const { return id_; }
    const std::string& type() const { return type_; }
    const std::string& expectedControlType() const { return expectedControlType_; }
    HandlerId AddStarted(InputHandler h);
    HandlerId AddPerformed(InputHandler h);
    HandlerId AddCanceled(InputHandler h);
    void Remove(HandlerId id);
    /// Current value of a Value action bound to a position, in screen pixels.
    Vector2 ReadVector() const { return value_; }
    ActionMap* actionMap() const { return map_; }

private:
    friend struct ActionContext;
    friend class ActionMap;
    friend class ActionSet;
    friend class Input;
    struct Binding {
        std::string path, interactions, id;
        std::string groups;          // ";"-separated, matched by the binding mask
        int behavior = -1;           // press interaction: 0 press, 1 release; -1 none
        bool down = false;           // the press was started and not yet ended
    };
    void Raise(ActionContext::Phase phase);
    void Reset();
    std::string name_, id_, type_, expectedControlType_;
    std::vector<Binding> bindings_;
    struct H { uint64_t id; int phase; InputHandler fn; };
    std::vector<H> handlers_;
    Vector2 value_{};
    ActionMap* map_ = nullptr;
    bool pressed_ = false;       // a bound button is down
    bool valueStarted_ = false;  // a position action has reported started
};

class ActionMap {
public:
    const std::string& name() const { return name_; }
    const std::string& id() const { return id_; }
    /// The action of that name; throws when missing.
    Action& FindAction(const std::string& name);
    void Enable();
    void Disable();
    bool enabled() const { return enabled_; }
    std::vector<std::unique_ptr<Action>>& actions() { return actions_; }

private:
    friend class ActionSet;
    friend class Input;
    std::string name_, id_;
    std::vector<std::unique_ptr<Action>> actions_;
    bool enabled_ = false;
};

class ActionSet {
public:
    /// Parses a description; throws std::runtime_error with a message when the
    /// JSON is malformed. The asset registers with the input system and leaves
    /// it on destruction.
    static std::unique_ptr<ActionSet> FromJson(const std::string& json);
    ~ActionSet();
    const std::string& name() const { return name_; }
    /// The map of that name; throws when missing.
    ActionMap& FindActionMap(const std::string& name);
    void Enable();
    void Disable();
    bool Contains(const Action& action) const;
    std::vector<Action*> actions() const;
    std::vector<std::unique_ptr<ActionMap>>& maps() { return maps_; }
    /// Control schemes by name (the description's "controlSchemes").
    std::vector<std::string> controlSchemes;
    /// When set, only bindings whose groups hold this name are heard.
    std::optional<std::string> bindingMask;
    /// When set, only these devices are heard.
    std::optional<std::vector<PointerDevice>> devices;

private:
    ActionSet() = default;
    std::string name_;
    std::vector<std::unique_ptr<ActionMap>> maps_;
};

/// Pointer events as the backends deliver them (screen pixels, y down).
enum class PointerDevice { Mouse, Touch };
struct PointerEvent {
    enum class Type { Down, Move, Up } type = Type::Down;
    PointerDevice device = PointerDevice::Mouse;
    Vector2 position{};
};

/// The engine's delivery of pointer events to every enabled map of every
/// loaded description (called by the frame loop).
class Input {
public:
    static void Deliver(const PointerEvent& e);
    /// The last known pointer position per device (screen pixels).
    static Vector2 lastPosition(PointerDevice device);
    /// Counts every pointer event delivered (presses, moves, releases), so
    /// that something waiting for the player can tell that one came.
    static uint64_t eventCount();

private:
    static bool Raise(Action& action, ActionContext::Phase phase, const ActionSet* owner);
    static void DeliverTo(ActionSet* asset, const PointerEvent& e);
};
