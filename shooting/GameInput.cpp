#include "shooting/GameInput.h"

#include "core/platform/Application.h"

GameInput::GameInput() : mouse_(std::make_unique<MouseInput>()) {
    const Platform p = Application::platform();
    isMobile_ = p == Platform::Android || p == Platform::IOS;
    // Each handler fires once per press or release: a finger's down starts the
    // touch press and its lift cancels the release-only press; the mouse
    // button performs both.
    // A phone has only touch. Elsewhere a window (a browser on a phone, a
    // touch screen laptop) may get either; the window lets only one press at
    // a time through, and the position follows the device that pressed.
    auto press = [this](bool touch) {
        return [this, touch](ActionContext&) {
            touching_ = touch;
            onPress.Invoke();
        };
    };
    auto release = [this](ActionContext&) { onRelease.Invoke(); };
    mouse_->Touch().Down().AddStarted(press(true));
    mouse_->Touch().Up().AddCanceled(release);
    if (!isMobile_) {
        mouse_->Mouse().Down().AddPerformed(press(false));
        mouse_->Mouse().Up().AddPerformed(release);
    }
}

void GameInput::AddListener(MouseCLick press, MouseCLick release) {
    onPress.AddListener(std::move(press));
    onRelease.AddListener(std::move(release));
}

Vector2 GameInput::MousePosition() const {
    return isMobile_ || touching_ ? mouse_->Touch().Position().ReadVector() : mouse_->Mouse().Position().ReadVector();
}
