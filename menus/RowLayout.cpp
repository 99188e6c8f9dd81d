/*
 * Measures the active children that have a UiRect, then places them from left to right around the
 * centre.
 */
#include "menus/RowLayout.h"

#include <vector>

#include "core/ui/Ui.h"

void RowLayout::Arrange() {
    std::vector<UiRect*> row;
    float width = 0.f;
    for (Transform* child : transform()->children()) {
        if (!child->sceneObject()->isActive()) continue;
        if (UiRect* rect = child->sceneObject()->Find<UiRect>()) {
            width += rect->sizeDelta.x;
            row.push_back(rect);
        }
    }
    // size() - 1 would wrap for an empty row.
    if (row.empty()) return;
    width += spacing * float(row.size() - 1);
    // Two children 100 wide with spacing 20 make 220: left is -110, the centres -60 and 60.
    float left = -0.5f * width;
    for (UiRect* rect : row) {
        // Centred anchors and pivot: the position is the child's centre.
        rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
        rect->anchoredPosition.x = left + 0.5f * rect->sizeDelta.x;
        left += rect->sizeDelta.x + spacing;
    }
}
