#include "shooting/GameInput.h"

#include "core/Application.h"

GameInput::GameInput() : mouse_(std::make_unique<MouseInput>()) {
    const RuntimePlatform p = Application::platform();
    isMobile_ = p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
    // Each handler fires once per press or release: a finger's down starts the
    // touch press and its lift cancels the release-only press; the mouse
    // button performs both.
    auto press = [this](CallbackContext&) { onPress.Invoke(); };
    auto release = [this](CallbackContext&) { onRelease.Invoke(); };
    if (isMobile_) {
        mouse_->Touch().Down().AddStarted(press);
        mouse_->Touch().Up().AddCanceled(release);
    } else {
        mouse_->Mouse().Down().AddPerformed(press);
        mouse_->Mouse().Up().AddPerformed(release);
    }
}

void GameInput::AddListener(MouseCLick press, MouseCLick release) {
    onPress.AddListener(std::move(press));
    onRelease.AddListener(std::move(release));
}

Vector2 GameInput::MousePosition() const {
    return isMobile_ ? mouse_->Touch().Position().ReadValueVector2()
                     : mouse_->Mouse().Position().ReadValueVector2();
}
