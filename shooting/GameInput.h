#pragma once
// Pointer press, release and position for the bow, from the mouse on a
// computer and from the touch screen on a phone.

#include <functional>
#include <memory>

#include "core/objects/Event.h"
#include "core/Math.h"
#include "shooting/MouseInput.h"

class GameInput {
public:
    /// A listener: no argument, no result.
    using MouseCLick = std::function<void()>;

    /// Builds the actions, picks the map for the running platform and subscribes.
    GameInput();
    GameInput(const GameInput&) = delete;
    GameInput& operator=(const GameInput&) = delete;

    /// Appends `press` to the press listeners and `release` to the release listeners.
    void AddListener(MouseCLick press, MouseCLick release);
    /// Enables both maps.
    void Enable() { mouse_->Enable(); }
    /// Disables both maps.
    void Disable() { mouse_->Disable(); }
    /// The pointer position in screen pixels: of the device of the last press.
    Vector2 MousePosition() const;

    /// The actions wrapper.
    MouseInput& mouse() const { return *mouse_; }
    /// Whether the touch map is the one listened to.
    bool isMobile() const { return isMobile_; }

    Event<> onPress;
    Event<> onRelease;

private:
    std::unique_ptr<MouseInput> mouse_;
    bool isMobile_ = false;
    bool touching_ = false;  // the last press was a finger's
};
