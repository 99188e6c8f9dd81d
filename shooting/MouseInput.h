#pragma once
// Typed access to the pointer actions of the game: the maps "Mouse" and
// "Touch", each with the actions "Down", "Up" and "Position".

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/input/Input.h"

class MouseInput {
public:
    /// Listener of the "Mouse" map's three actions.
    class IMouseActions {
    public:
        virtual ~IMouseActions() = default;
        virtual void OnDown(ActionContext& context) = 0;
        virtual void OnUp(ActionContext& context) = 0;
        virtual void OnPosition(ActionContext& context) = 0;
    };
    /// Listener of the "Touch" map's three actions.
    class ITouchActions {
    public:
        virtual ~ITouchActions() = default;
        virtual void OnDown(ActionContext& context) = 0;
        virtual void OnUp(ActionContext& context) = 0;
        virtual void OnPosition(ActionContext& context) = 0;
    };

    /// The "Mouse" map and its actions.
    struct MouseActions {
        MouseInput* m_Wrapper = nullptr;
        Action& Down() const { return *m_Wrapper->m_Mouse_Down; }
        Action& Up() const { return *m_Wrapper->m_Mouse_Up; }
        Action& Position() const { return *m_Wrapper->m_Mouse_Position; }
        ActionMap& Get() const { return *m_Wrapper->m_Mouse; }
        void Enable() const { Get().Enable(); }
        void Disable() const { Get().Disable(); }
        bool enabled() const { return Get().enabled(); }
        operator ActionMap&() const { return Get(); }  // NOLINT: implicit, so a map accessor passes wherever a map is taken
        /// Moves the three handlers from the listener registered before to `instance`.
        void SetCallbacks(IMouseActions* instance) const;
    };
    /// The "Touch" map and its actions.
    struct TouchActions {
        MouseInput* m_Wrapper = nullptr;
        Action& Down() const { return *m_Wrapper->m_Touch_Down; }
        Action& Up() const { return *m_Wrapper->m_Touch_Up; }
        Action& Position() const { return *m_Wrapper->m_Touch_Position; }
        ActionMap& Get() const { return *m_Wrapper->m_Touch; }
        void Enable() const { Get().Enable(); }
        void Disable() const { Get().Disable(); }
        bool enabled() const { return Get().enabled(); }
        operator ActionMap&() const { return Get(); }  // NOLINT: implicit, so a map accessor passes wherever a map is taken
        /// Moves the three handlers from the listener registered before to `instance`.
        void SetCallbacks(ITouchActions* instance) const;
    };

    /// Loads the embedded description and looks up both maps and their actions;
    /// throws std::runtime_error when a name is missing.
    MouseInput();
    MouseInput(const MouseInput&) = delete;
    MouseInput& operator=(const MouseInput&) = delete;

    /// The embedded input-actions description.
    static const std::string& DescriptionJson();

    /// The loaded description (null after Dispose).
    ActionSet* asset() const { return asset_.get(); }
    /// Enables both maps.
    void Enable() { asset_->Enable(); }
    /// Disables both maps.
    void Disable() { asset_->Disable(); }
    /// Destroys the loaded description.
    void Dispose();
    /// The description's optional binding filter, read and written.
    std::optional<std::string>& bindingMask() { return asset_->bindingMask; }
    /// The description's optional list of heard devices, read and written.
    std::optional<std::vector<PointerDevice>>& devices() { return asset_->devices; }
    /// The description's control schemes.
    const std::vector<std::string>& controlSchemes() const { return asset_->controlSchemes; }
    /// Whether the description holds `action`.
    bool Contains(const Action& action) const { return asset_->Contains(action); }
    /// The description's actions.
    std::vector<Action*> GetEnumerator() const { return asset_->actions(); }

    MouseActions Mouse() { return MouseActions{this}; }
    TouchActions Touch() { return TouchActions{this}; }

private:
    // Handlers added for a registered listener, so SetCallbacks can remove them.
    struct Subscription {
        HandlerId ids[9];
    };
    static Subscription Subscribe(Action& down, Action& up, Action& position,
                                  InputHandler onDown, InputHandler onUp, InputHandler onPosition);
    static void Unsubscribe(Action& down, Action& up, Action& position,
                            const Subscription& s);

    std::unique_ptr<ActionSet> asset_;
    ActionMap* m_Mouse = nullptr;
    IMouseActions* m_MouseActionsCallbackInterface = nullptr;
    Subscription mouseSubscription_{};
    Action* m_Mouse_Down = nullptr;
    Action* m_Mouse_Up = nullptr;
    Action* m_Mouse_Position = nullptr;
    ActionMap* m_Touch = nullptr;
    ITouchActions* m_TouchActionsCallbackInterface = nullptr;
    Subscription touchSubscription_{};
    Action* m_Touch_Down = nullptr;
    Action* m_Touch_Up = nullptr;
    Action* m_Touch_Position = nullptr;
};
