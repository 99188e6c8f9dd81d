#include "shooting/GameInput.h"

#include "core/platform/Application.h"

GameInput::GameInput() : mouse_(std::make_unique<MouseInput>()) {
    const Platform p = Application::platform();
    isMobile_ = p == Platform::Android || p == Platform::IOS;
    // Each handler fires once per press or release: a finger's down starts the
    // touch press and its lift cancels the release-only press; the mouse
    // button performs both.
    auto press = [this](ActionContext&) { onPress.Invoke(); };
    auto release = [this](ActionContext&) { onRelease.Invoke(); };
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
    return isMobile_ ? mouse_->Touch().Position().ReadVector()
                     : mouse_->Mouse().Position().ReadVector();
}
