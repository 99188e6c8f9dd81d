/*
 * Loads an embedded JSON description into an ActionSet and caches raw pointers to its two maps and
 * six actions, which the map accessors hand out. Handlers reach an action in two ways: added to it
 * directly, as GameInput does, or through SetCallbacks, which ties one listener object to all
 * three actions of a map. For the second way Subscribe returns the nine handler ids it was given,
 * and Unsubscribe uses them to detach that listener before another takes its place.
 */
#include "shooting/MouseInput.h"

namespace {

// Each map binds one physical button twice (down through "Press", up through
// a release-only press) and the pointer position once.
const char* const kDescription = R"json({
    "name": "MouseInput",
    "maps": [
        {
            "name": "Mouse",
            "id": "22cb0faa-41e9-4745-b5bf-9d9d74077788",
            "actions": [
                { "name": "Down", "type": "Button", "id": "e8ac4780-d9fc-4490-9ec7-6684612dd7e1",
                  "expectedControlType": "Button", "processors": "", "interactions": "" },
                { "name": "Up", "type": "Button", "id": "a4682c0c-fb39-4172-ba03-b5372326b04b",
                  "expectedControlType": "Button", "processors": "", "interactions": "" },
                { "name": "Position", "type": "Value", "id": "93a2af56-02f3-4571-8e68-eff3ac56bdfe",
                  "expectedControlType": "Vector2", "processors": "", "interactions": "" }
            ],
            "bindings": [
                { "name": "", "id": "e5a1d85c-cf6f-4058-a5c0-5f0640401838", "path": "<Mouse>/leftButton",
                  "interactions": "Press", "processors": "", "groups": "", "action": "Down",
                  "isComposite": false, "isPartOfComposite": false },
                { "name": "", "id": "45347f0f-322e-4e35-b7fe-f170358a5dc4", "path": "<Mouse>/leftButton",
                  "interactions": "Press(behavior=1)", "processors": "", "groups": "", "action": "Up",
                  "isComposite": false, "isPartOfComposite": false },
                { "name": "", "id": "246857c9-441e-48a1-ae8d-8cf2d4dec3ff", "path": "<Mouse>/position",
                  "interactions": "", "processors": "", "groups": "", "action": "Position",
                  "isComposite": false, "isPartOfComposite": false }
            ]
        },
        {
            "name": "Touch",
            "id": "2fa4a53a-1e74-487e-b14b-fee63ece2816",
            "actions": [
                { "name": "Down", "type": "Button", "id": "2db77e0a-64d4-4cde-9068-e1d967e7a71d",
                  "expectedControlType": "Button", "processors": "", "interactions": "" },
                { "name": "Up", "type": "Button", "id": "ca15fb34-fcb5-4171-8bcf-792f6027d019",
                  "expectedControlType": "Button", "processors": "", "interactions": "" },
                { "name": "Position", "type": "Value", "id": "bf6f7060-b9df-4403-b351-5f0fa1abe0cc",
                  "expectedControlType": "Vector2", "processors": "", "interactions": "" }
            ],
            "bindings": [
                { "name": "", "id": "9f9c6d31-fab7-4824-9dda-acee95967915", "path": "<Touchscreen>/press",
                  "interactions": "Press", "processors": "", "groups": "", "action": "Down",
                  "isComposite": false, "isPartOfComposite": false },
                { "name": "", "id": "66ae2746-74e8-48d2-8125-2806961132ca", "path": "<Touchscreen>/press",
                  "interactions": "Press(behavior=1)", "processors": "", "groups": "", "action": "Up",
                  "isComposite": false, "isPartOfComposite": false },
                { "name": "", "id": "a0589cf9-cd97-4c56-b1e9-69efc7b0fb51", "path": "<Touchscreen>/position",
                  "interactions": "", "processors": "", "groups": "", "action": "Position",
                  "isComposite": false, "isPartOfComposite": false }
            ]
        }
    ],
    "controlSchemes": []
})json";

}  // namespace

// The string is built on the first call and shared afterwards, so the returned reference stays
// valid between calls.
const std::string& MouseInput::DescriptionJson() {
    static const std::string text = kDescription;
    return text;
}

// asset_ is filled before the lookups because the cached pointers refer to objects that it owns.
// The lookups go by name, so the names here must match those in kDescription.
MouseInput::MouseInput() : asset_(ActionSet::FromJson(DescriptionJson())) {
    m_Mouse = &asset_->FindActionMap("Mouse");
    m_Mouse_Down = &m_Mouse->FindAction("Down");
    m_Mouse_Up = &m_Mouse->FindAction("Up");
    m_Mouse_Position = &m_Mouse->FindAction("Position");
    m_Touch = &asset_->FindActionMap("Touch");
    m_Touch_Down = &m_Touch->FindAction("Down");
    m_Touch_Up = &m_Touch->FindAction("Up");
    m_Touch_Position = &m_Touch->FindAction("Position");
}

// The cached pointers would dangle once asset_ is gone, so they are cleared with it. The map and
// action accessors, Enable and Disable dereference what is cleared here and must not be called
// afterwards; asset() simply returns null.
void MouseInput::Dispose() {
    asset_.reset();
    m_Mouse = m_Touch = nullptr;
    m_Mouse_Down = m_Mouse_Up = m_Mouse_Position = nullptr;
    m_Touch_Down = m_Touch_Up = m_Touch_Position = nullptr;
}

// Adds each handler to all three phases of its action, so a listener's OnDown, OnUp or OnPosition
// can run for started, performed and canceled alike and has to tell them apart by the context.
MouseInput::Subscription MouseInput::Subscribe(Action& down, Action& up, Action& position,
                                               InputHandler onDown, InputHandler onUp,
                                               InputHandler onPosition) {
    Subscription s{};
    Action* actions[3] = {&down, &up, &position};
    InputHandler handlers[3] = {std::move(onDown), std::move(onUp), std::move(onPosition)};
    for (int i = 0; i < 3; ++i) {
        // The ids lie in groups of three per action: the performed handler of up, for example, is
        // at 1 * 3 + 1 = 4. The handler is copied rather than moved because the next two lines
        // need it again.
        s.ids[i * 3 + 0] = actions[i]->AddStarted(handlers[i]);
        s.ids[i * 3 + 1] = actions[i]->AddPerformed(handlers[i]);
        s.ids[i * 3 + 2] = actions[i]->AddCanceled(handlers[i]);
    }
    return s;
}

void MouseInput::Unsubscribe(Action& down, Action& up, Action& position,
                             const Subscription& s) {
    // The actions must stand in the same order as in Subscribe, or ids would be removed from the
    // wrong action.
    Action* actions[3] = {&down, &up, &position};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) actions[i]->Remove(s.ids[i * 3 + k]);
}

// The old listener's handlers are removed first, since storing the new subscription overwrites
// their ids. Passing null only detaches; the null interface pointer then marks the stored ids as
// spent, so the next call skips Unsubscribe. The lambdas keep a bare pointer, so a listener must
// stay alive until it is replaced or detached. Handlers added directly to the actions are not
// touched.
void MouseInput::MouseActions::SetCallbacks(IMouseActions* instance) const {
    MouseInput& w = *m_Wrapper;
    if (w.m_MouseActionsCallbackInterface)
        Unsubscribe(Down(), Up(), Position(), w.mouseSubscription_);
    w.m_MouseActionsCallbackInterface = instance;
    if (instance) {
        w.mouseSubscription_ = Subscribe(
            Down(), Up(), Position(), [instance](ActionContext& c) { instance->OnDown(c); },
            [instance](ActionContext& c) { instance->OnUp(c); },
            [instance](ActionContext& c) { instance->OnPosition(c); });
    }
}

// Works like the mouse version but with its own listener and ids, so both maps can have a listener
// at once and changing one leaves the other in place.
void MouseInput::TouchActions::SetCallbacks(ITouchActions* instance) const {
    MouseInput& w = *m_Wrapper;
    if (w.m_TouchActionsCallbackInterface)
        Unsubscribe(Down(), Up(), Position(), w.touchSubscription_);
    w.m_TouchActionsCallbackInterface = instance;
    if (instance) {
        w.touchSubscription_ = Subscribe(
            Down(), Up(), Position(), [instance](ActionContext& c) { instance->OnDown(c); },
            [instance](ActionContext& c) { instance->OnUp(c); },
            [instance](ActionContext& c) { instance->OnPosition(c); });
    }
}
