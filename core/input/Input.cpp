/*
 * Builds input descriptions from JSON, as maps of actions with bindings, and delivers mouse and
 * touch events to the actions bound to them. FromJson enters each finished description in a
 * registry, and its destructor takes it out. Deliver offers an event to every registered
 * description, where DeliverTo updates positions before presses and Raise calls the handlers. A
 * handler may destroy the description it belongs to, so the registry is asked after each call
 * before anything of it is touched again. Registry, last positions and counters are shared statics
 * without a lock, so calls must not overlap between threads.
 */
#include "core/input/Input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "core/platform/Log.h"

namespace {
using nlohmann::json;

// A binding's path is compared with these as exact text; they are the only controls that events
// are delivered to.
constexpr const char* mouseButton = "<Mouse>/leftButton";
constexpr const char* mousePosition = "<Mouse>/position";
constexpr const char* touchPress = "<Touchscreen>/press";
constexpr const char* touchPosition = "<Touchscreen>/position";

// Press interactions that never trigger (an unsupported interaction).
constexpr int unsupported = -2;

// A static inside the function is made on first use, so it is ready whatever the order in which
// other statics are set up.
std::vector<ActionSet*>& Registry() {
    static std::vector<ActionSet*> assets;
    return assets;
}
// Compares addresses and never reads through `a`, so it can be asked about a description that may
// be gone.
bool Alive(const ActionSet* a) {
    const auto& r = Registry();
    return std::find(r.begin(), r.end(), a) != r.end();
}

// Indexed by the device's enum value, which must therefore be 0 or 1.
std::array<Vector2, 2> lastPositions{};
uint64_t eventsDelivered = 0;
// Only grows, so the id of a removed handler is not given to a later one.
uint64_t nextHandler = 1;

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw std::runtime_error("input description: " + where + ": " + what);
}

// A JSON null counts as missing, and a missing optional member reads as an empty string. A member
// of the wrong type fails even when it is optional.
std::string String(const json& object, const char* key, const std::string& where, bool required) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        if (required) Fail(where, std::string("missing \"") + key + "\"");
        return {};
    }
    if (!it->is_string()) Fail(where, std::string("\"") + key + "\" must be a string");
    return it->get<std::string>();
}

const json& Array(const json& object, const char* key, const std::string& where) {
    // Static because a reference to it is returned. A found array is part of `object` and lives
    // only as long as that does.
    static const json empty = json::array();
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return empty;
    if (!it->is_array()) Fail(where, std::string("\"") + key + "\" must be an array");
    return *it;
}

// "Press" or "Press(behavior=1)" (with other parameters allowed); "" is none.
int PressBehavior(const std::string& interactions, const std::string& where) {
    // Only the first interaction counts: "Press(behavior=1);Hold" is cut to "Press(behavior=1)".
    // Without a semicolon the whole text is taken.
    std::string first = interactions.substr(0, interactions.find(';'));
    first.erase(std::remove_if(first.begin(), first.end(), [](unsigned char c) { return std::isspace(c); }),
                first.end());
    // DeliverTo sets apart only 1 and `unsupported`, so -1, no interaction, acts there like
    // behavior 0.
    if (first.empty()) return -1;
    // The sixth character must open the parameters, so that "Pressure" is not taken for "Press".
    if (first.rfind("Press", 0) != 0 || (first.size() > 5 && first[5] != '(')) {
        Log::Warning("input description: " + where + ": interaction \"" + first + "\" is not supported");
        return unsupported;
    }
    int behavior = 0;
    const size_t at = first.find("behavior=");
    // "behavior=" has nine characters, so atoi starts at the value and stops at whatever follows
    // the digits. Text without a number gives 0.
    if (at != std::string::npos) behavior = std::atoi(first.c_str() + at + 9);
    if (behavior != 0 && behavior != 1) {
        Log::Warning("input description: " + where + ": press behavior " + std::to_string(behavior) +
                          " is not supported");
        return unsupported;
    }
    return behavior;
}

// Whether `name` is one of the names that semicolons separate in `groups`. Whole names are
// compared: "Touch" is not found in "Touchscreen;Pen".
bool GroupsHold(const std::string& groups, const std::string& name) {
    size_t start = 0;
    // With <= an empty text still has one empty piece to compare. After the last piece `start` is
    // size + 1, which ends the loop.
    while (start <= groups.size()) {
        const size_t end = std::min(groups.find(';', start), groups.size());
        if (groups.compare(start, end - start, name) == 0) return true;
        start = end + 1;
    }
    return false;
}
}  // namespace

// --- values and handlers -------------------------------------------------------

Vector2 ActionContext::ReadVector() const { return action ? action->ReadVector() : Vector2{}; }
bool ActionContext::ReadValueButton() const { return action && action->pressed_; }

HandlerId Action::AddStarted(InputHandler h) {
    handlers_.push_back({nextHandler, int(ActionContext::Phase::Started), std::move(h)});
    // Counted up only after the stored handler took the same number, so the id returned is the one
    // Remove looks for.
    return {nextHandler++};
}
HandlerId Action::AddPerformed(InputHandler h) {
    handlers_.push_back({nextHandler, int(ActionContext::Phase::Performed), std::move(h)});
    return {nextHandler++};
}
HandlerId Action::AddCanceled(InputHandler h) {
    handlers_.push_back({nextHandler, int(ActionContext::Phase::Canceled), std::move(h)});
    return {nextHandler++};
}
void Action::Remove(HandlerId id) {
    // An id that is unknown or already removed matches nothing and changes nothing.
    std::erase_if(handlers_, [&](const H& h) { return h.id == id.id; });
}

// Ends what is in progress but leaves value_ alone. With valueStarted_ cleared, the next position
// event heard in an enabled map raises Started again, even at the same place.
void Action::Reset() {
    for (Binding& b : bindings_) b.down = false;
    pressed_ = false;
    valueStarted_ = false;
}

// --- maps and descriptions ------------------------------------------------------

Action& ActionMap::FindAction(const std::string& name) {
    for (auto& a : actions_)
        if (a->name() == name) return *a;
    throw std::runtime_error("input map \"" + name_ + "\" has no action \"" + name + "\"");
}

void ActionMap::Enable() { enabled_ = true; }

void ActionMap::Disable() {
    // A press in progress ends silently: nothing is reported for it later.
    enabled_ = false;
    for (auto& a : actions_) a->Reset();
}

// Faults of structure throw, while unsupported controls and interactions only log a warning.
// Registering comes last, so a description that throws halfway is freed without an event having
// reached it.
std::unique_ptr<ActionSet> ActionSet::FromJson(const std::string& text) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        throw std::runtime_error(std::string("input description: malformed JSON: ") + e.what());
    }
    if (!root.is_object()) Fail("top level", "must be an object");
    std::unique_ptr<ActionSet> asset(new ActionSet());
    asset->name_ = String(root, "name", "top level", false);
    const json& maps = Array(root, "maps", "top level");
    for (size_t m = 0; m < maps.size(); ++m) {
        // The index names the map in errors until its own name has been read.
        std::string where = "map " + std::to_string(m);
        const json& jm = maps[m];
        if (!jm.is_object()) Fail(where, "must be an object");
        auto map = std::make_unique<ActionMap>();
        map->name_ = String(jm, "name", where, true);
        map->id_ = String(jm, "id", where, false);
        where = "map \"" + map->name_ + "\"";
        const json& actions = Array(jm, "actions", where);
        for (size_t i = 0; i < actions.size(); ++i) {
            const std::string at = where + " action " + std::to_string(i);
            const json& ja = actions[i];
            if (!ja.is_object()) Fail(at, "must be an object");
            auto action = std::make_unique<Action>();
            action->name_ = String(ja, "name", at, true);
            action->id_ = String(ja, "id", at, false);
            action->type_ = String(ja, "type", at, false);
            if (action->type_.empty()) action->type_ = "Value";
            action->expectedControlType_ = String(ja, "expectedControlType", at, false);
            // A plain pointer back to the owner. It stays good when the map is moved into the
            // description below, since only the unique_ptr moves.
            action->map_ = map.get();
            map->actions_.push_back(std::move(action));
        }
        // Read after the actions, because each binding looks its action up among them.
        const json& bindings = Array(jm, "bindings", where);
        for (size_t i = 0; i < bindings.size(); ++i) {
            const std::string at = where + " binding " + std::to_string(i);
            const json& jb = bindings[i];
            if (!jb.is_object()) Fail(at, "must be an object");
            Action::Binding b;
            b.path = String(jb, "path", at, true);
            b.interactions = String(jb, "interactions", at, false);
            b.id = String(jb, "id", at, false);
            b.groups = String(jb, "groups", at, false);
            b.behavior = PressBehavior(b.interactions, at);
            const std::string target = String(jb, "action", at, true);
            // Matches by name or by id, and the first match wins. Empty ids are left out, or an
            // empty target would find the first action without an id.
            auto it = std::find_if(map->actions_.begin(), map->actions_.end(), [&](const auto& a) {
                return a->name() == target || (!a->id().empty() && a->id() == target);
            });
            if (it == map->actions_.end()) Fail(at, "names the unknown action \"" + target + "\"");
            // The binding is kept after the warning, but no event matches its path.
            if (b.path != mouseButton && b.path != mousePosition && b.path != touchPress && b.path != touchPosition)
                Log::Warning("input description: " + at + ": control \"" + b.path + "\" is not supported");
            (*it)->bindings_.push_back(std::move(b));
        }
        asset->maps_.push_back(std::move(map));
    }
    for (const json& scheme : Array(root, "controlSchemes", "top level")) {
        if (scheme.is_string()) {
            asset->controlSchemes.push_back(scheme.get<std::string>());
        } else if (scheme.is_object()) {
            asset->controlSchemes.push_back(String(scheme, "name", "control scheme", true));
        } else {
            Fail("control scheme", "must be an object or a string");
        }
    }
    Registry().push_back(asset.get());
    return asset;
}

// Leaving the registry is what lets Alive tell a delivery in progress that this description is
// gone.
ActionSet::~ActionSet() { std::erase(Registry(), this); }

ActionMap& ActionSet::FindActionMap(const std::string& name) {
    for (auto& m : maps_)
        if (m->name() == name) return *m;
    throw std::runtime_error("input description \"" + name_ + "\" has no map \"" + name + "\"");
}

void ActionSet::Enable() {
    for (auto& m : maps_) m->Enable();
}
void ActionSet::Disable() {
    for (auto& m : maps_) m->Disable();
}

bool ActionSet::Contains(const Action& action) const {
    for (const auto& m : maps_)
        for (const auto& a : m->actions_)
            if (a.get() == &action) return true;
    return false;
}

// A new list on each call. The maps still own the actions, so the pointers hold only while the
// description lives.
std::vector<Action*> ActionSet::actions() const {
    std::vector<Action*> out;
    for (const auto& m : maps_)
        for (const auto& a : m->actions_) out.push_back(a.get());
    return out;
}

// --- delivery -----------------------------------------------------------------------

Vector2 Input::lastPosition(PointerDevice device) { return lastPositions[size_t(device)]; }
uint64_t Input::eventCount() { return eventsDelivered; }

// Calls the handlers of one phase; false when a handler destroyed `owner`
// (the caller must then stop touching it).
bool Input::Raise(Action& action, ActionContext::Phase phase, const ActionSet* owner) {
    const auto handlers = action.handlers_;  // a handler may add or remove handlers
    for (const auto& h : handlers) {
        if (h.phase != int(phase)) continue;
        // Removed by an earlier handler of this delivery: not called.
        const bool present = std::any_of(action.handlers_.begin(), action.handlers_.end(),
                                         [&](const Action::H& x) { return x.id == h.id; });
        if (!present) continue;
        ActionContext context{&action, phase};
        // Runs from the copied list, so a handler that removes itself does not destroy the
        // function being run.
        h.fn(context);
        // `action` may have gone with its description, so it must not be read again before this
        // test.
        if (!Alive(owner)) return false;
    }
    return true;
}

void Input::Deliver(const PointerEvent& e) {
    // Stored before any handler runs, and even when no description hears the event.
    lastPositions[size_t(e.device)] = e.position;
    ++eventsDelivered;
    const auto assets = Registry();  // handlers may load or destroy descriptions
    // Tested again at each turn, because a handler of an earlier description may have destroyed
    // this one.
    for (ActionSet* asset : assets)
        if (Alive(asset)) DeliverTo(asset, e);
}

void Input::DeliverTo(ActionSet* asset, const PointerEvent& e) {
    using Phase = ActionContext::Phase;
    // Without a device list every device is heard. With one, events of other devices end here and
    // do not even move the positions.
    if (asset->devices && std::find(asset->devices->begin(), asset->devices->end(), e.device) == asset->devices->end())
        return;
    const bool mouse = e.device == PointerDevice::Mouse;
    const std::string buttonPath = mouse ? mouseButton : touchPress;
    const std::string positionPath = mouse ? mousePosition : touchPosition;
    // Without a mask each binding on the path is heard; with one, the mask must also be among the
    // binding's groups.
    auto heard = [&](const Action::Binding& b, const std::string& path) {
        return b.path == path && (!asset->bindingMask || GroupsHold(b.groups, *asset->bindingMask));
    };

    // Positions first, so that a press handler reads where the press is. Values
    // follow the pointer in disabled maps too; only notifications need a map on.
    for (Action* action : asset->actions()) {
        const bool bound = std::any_of(action->bindings_.begin(), action->bindings_.end(),
                                       [&](const auto& b) { return heard(b, positionPath); });
        if (!bound) continue;
        // The first event counts as a change even at the value already held, so that Started is
        // raised. After it, a second event at the same position raises nothing.
        const bool changed = !(action->value_ == e.position) || !action->valueStarted_;
        action->value_ = e.position;
        if (!action->map_->enabled() || !changed) continue;
        if (!action->valueStarted_) {
            action->valueStarted_ = true;
            if (!Raise(*action, Phase::Started, asset)) return;
        }
        if (!Raise(*action, Phase::Performed, asset)) return;
    }
    // Only Down and Up change a press.
    if (e.type == PointerEvent::Type::Move) return;

    for (Action* action : asset->actions()) {
        for (size_t i = 0; i < action->bindings_.size(); ++i) {
            // A handler may have disabled the map, which ends its presses.
            if (!action->map_->enabled()) break;
            Action::Binding& b = action->bindings_[i];
            if (!heard(b, buttonPath) || b.behavior == unsupported) continue;
            // With behavior 1, Down raises Started, and Up raises Performed and then Canceled.
            // Otherwise Down raises Started and Performed, and Up raises Canceled alone.
            const bool releaseOnly = b.behavior == 1;
            if (e.type == PointerEvent::Type::Down) {
                if (b.down) continue;  // a second contact while held
                // Set before the handlers run: they see the button held, and if one disables the
                // map, nothing is written afterwards that would undo its Reset.
                b.down = true;
                action->pressed_ = true;
                if (!Raise(*action, Phase::Started, asset)) return;
                if (!releaseOnly && !Raise(*action, Phase::Performed, asset)) return;
            } else {
                if (!b.down) continue;  // its press was not heard
                b.down = false;
                // The action stays pressed while another of its bindings is held: with mouse and
                // touch both down, letting go of one leaves this true.
                action->pressed_ = std::any_of(action->bindings_.begin(), action->bindings_.end(),
                                               [](const auto& x) { return x.down; });
                if (releaseOnly && !Raise(*action, Phase::Performed, asset)) return;
                if (!Raise(*action, Phase::Canceled, asset)) return;
            }
        }
    }
}
