/*
 * Starts the fade as a routine of the link itself, and does nothing when the fade reference is
 * empty.
 */
#include "content/SceneLink.h"

#include "menus/FadeEffect.h"

void SceneLink::Go() {
    if (FadeEffect* fade = fadeEffect.get()) StartRoutine(fade->FadeInAsync(sceneName));
}
