/*
 * Compares the drawn sprite with the chosen palette at each late tick and assigns only a
 * different, non-null one.
 */
#include "arena/RingPalette.h"

#include "data/PlayOptions.h"

void RingPalette::OnLateTick() {
    SpriteRenderer* renderer = board.get();
    if (!renderer) return;
    const auto& wanted = PlayOptions::Current().highContrast ? highContrastRings : usualRings;
    if (wanted && renderer->sprite != wanted) renderer->sprite = wanted;
}
