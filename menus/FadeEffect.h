#pragma once
// Every scene change: loads the next scene in the background while the
// loading bar fills, darkens the screen, then lets the new scene in. At scene
// start the fade image clears again.

#include <string>

#include "core/objects/SceneObject.h"
#include "core/objects/Wiring.h"
#include "core/time/Routine.h"
#include "core/ui/Ui.h"

class FadeEffect final : public Behaviour {
public:
    Ref<Image> fadeImage;    // editor-set: full-screen, its alpha is faded
    Ref<Slider> loadingBar;  // editor-set, may be empty
    REQUIRED_FIELDS(fadeImage)

    /// The routine that loads `levelName` and fades into it; the caller starts
    /// it on its own behaviour. While one runs, a second one ends at once, so a
    /// double press on a button that changes scene does nothing more.
    Routine FadeInAsync(std::string levelName);
    /// A transition to another scene is under way.
    bool isLoading() const { return loading; }
    /// Clears the fade image in half a second of game time.
    Routine FadeOut();

    void OnFirstTick() override;

private:
    class Busy;
    bool loading = false;
};
