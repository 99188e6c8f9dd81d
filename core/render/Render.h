#pragma once
// Camera, screen and world rendering.
//
// Screen coordinates (the one convention of the engine): pixels of the
// drawable surface, origin at the top-left corner, x to the right, y down.
// World: x to the right, y up. The main camera is orthographic: its size is
// half the view height in world units, its view centred on its position.
//
// Drawing order: the world first (sprites and lines by sorting order, then
// by creation order of their objects for equal orders, so the order is
// stable), then each UI canvas (by its sorting order, then creation order;
// inside it parents before children, siblings in order), then the
// advertisement overlay.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/objects/SceneObject.h"
#include "core/Math.h"

class Screen {
public:
    /// Size of the drawable surface in pixels.
    static int width();
    static int height();
};

class Camera final : public Behaviour {
public:
    float orthographicSize = 5.f;
    Color backgroundColor = Color::Hex(0x6FB7E8);
    /// Screen pixels the picture is moved by when drawn (a shake); what the
    /// pointer points at in the world stays where it was.
    Vector2 drawShift{};

    /// The tag that marks the scene's main camera.
    static inline const std::string mainTag = "main camera";
    /// The camera tagged `mainTag` in the active scene (the first one found).
    static Camera* main();
    /// Screen pixels (z ignored) to world; the result has the camera's z + `p.z`.
    Vector3 ScreenToWorld(Vector3 p) const;
    /// World to screen pixels (z: distance in front of the camera).
    Vector3 WorldToScreen(Vector3 p) const;
    /// Where the world point is drawn: WorldToScreen moved by drawShift.
    Vector3 DrawnAt(Vector3 p) const;
    int pixelWidth() const;
    int pixelHeight() const;
    /// Half the view width in world units.
    float halfWidth() const;
};

/// A picture: an SVG file under assets/sprites/ (or SVG text), rasterised at
/// the size it is drawn and cached. Its size in world units is its pixel size
/// divided by pixelsPerUnit.
class Sprite {
public:
    /// Loads "assets/sprites/<file>"; the size is read from the SVG's width and
    /// height. A file that is missing or unreadable gives a placeholder picture
    /// (a magenta square of 100 px) and one log line naming it; never nullptr.
    static std::shared_ptr<const Sprite> Load(const std::string& file, float pixelsPerUnit = 100.f);
    /// A sprite from SVG text (generated shapes such as rounded panels).
    static std::shared_ptr<const Sprite> FromSvg(const std::string& key, const std::string& svg,
                                                 float pixelsPerUnit = 100.f);
    const std::string& key() const { return key_; }
    const std::string& svg() const { return svg_; }
    /// Intrinsic size in pixels and in world units.
    Vector2 pixelSize() const { return pixelSize_; }
    Vector2 size() const { return pixelSize_ / pixelsPerUnit_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    /// Pivot in 0..1 of the size, (0.5, 0.5) is the centre.
    Vector2 pivot{0.5f, 0.5f};

    Sprite(std::string key, std::string svg, Vector2 pixelSize, float ppu)
        : key_(std::move(key)), svg_(std::move(svg)), pixelSize_(pixelSize), pixelsPerUnit_(ppu),
          contentHash_(std::hash<std::string>{}(svg_)) {}

    /// Size in px read from SVG text: width/height attributes, else the viewBox.
    /// False when neither gives a positive size.
    static bool ParseSvgSize(const std::string& svg, Vector2* size);
    /// Has the picture rasterised ahead for a draw of `pixels` (a coming
    /// scene's background, while its loading bar runs); nothing without a
    /// backend that draws.
    void PrepareToDraw(Vector2 pixels) const;
    /// Identifies the picture for texture caches: two sprites with one key but
    /// different SVG text never share a texture.
    size_t contentHash() const { return contentHash_; }

private:
    std::string key_;
    std::string svg_;
    Vector2 pixelSize_;
    float pixelsPerUnit_ = 100.f;
    size_t contentHash_ = 0;
};

struct Bounds {
    Vector3 center;
    Vector3 size;  // full extents in world units
    Vector3 extents() const { return size * 0.5f; }
};

class SpriteRenderer final : public Behaviour {
public:
    std::shared_ptr<const Sprite> sprite;
    Color color = Color::white();
    int drawOrder = 0;
    bool flipX = false;
    /// Not moved by the camera's drawShift: the far landscape stays put while
    /// the play in front of it shakes (and only that is drawn again).
    bool steady = false;
    /// World bounds of the sprite as drawn (axis aligned).
    Bounds bounds() const;
};

/// A polyline in world space.
class LineRenderer final : public Behaviour {
public:
    std::vector<Vector3> points;
    float width = 0.05f;
    Color color = Color::white();
    int drawOrder = 0;
    int positionCount() const { return int(points.size()); }
    void SetPositionCount(int n) { points.resize(size_t(n)); }
    void SetPosition(int i, Vector3 p) { points.at(size_t(i)) = p; }
    Vector3 GetPosition(int i) const { return points.at(size_t(i)); }
};
