#pragma once
// Pieces shared by the menu screens: the backdrop canvas, the scene fade, a
// modal card that keeps presses from what lies below, and pictures composed
// from the authored SVG art.

#include <map>
#include <memory>
#include <string>

#include "content/UiKit.h"

class FadeEffect;

namespace MenuParts {

/// A canvas with the evening-sky backdrop of the menus.
SceneObject* MenuCanvas(const std::string& name = "Canvas");
/// The scene's fade on its own top-most canvas.
FadeEffect* SceneFade();
/// A modal card as UiKit makes it, shown: no press outside its buttons reaches
/// the buttons below or the game's input (the bow).
UiKit::Modal ShownModal(Transform* parent, const std::string& name, Vector2 cardSize, const std::string& title,
                           Color accent);

/// The inside of assets/sprites/<file> (without its <svg> element), with its
/// ids prefixed by `idPrefix` so that several pictures can share one document,
/// and each text of `recolour` swapped for its value (colours such as "#B8723A",
/// written as the file writes them).
std::string SvgBody(const std::string& file, const std::string& idPrefix,
                    const std::map<std::string, std::string>& recolour = {});
/// `body` drawn into a box of `size` at (x, y) of the host picture, from a
/// source picture `sourceSize` wide and high.
std::string Placed(const std::string& body, float x, float y, float size, float sourceSize);

}  // namespace MenuParts
