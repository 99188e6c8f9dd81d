/*
 * Maps between screen pixels and world units for an orthographic view, finds the main camera,
 * turns SVG text into sprites and measures sprites in the world. The camera conversions ask Screen
 * for the surface size on each call, so they follow a resize without state of their own. Loading
 * runs from Load, which keeps its result for the rest of the run, through FromSvg to ParseSvgSize,
 * which scans the text with two local helpers.
 */
#include "core/render/Render.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "core/platform/Assets.h"
#include "core/platform/Log.h"
#include "core/Engine.h"
#include "core/EngineInternal.h"

// --- Screen ------------------------------------------------------------------

int Screen::width() { return Engine::exists() ? Engine::current().screenWidth() : 1920; }
// Width and height fall back together to a 16:9 surface: at orthographicSize 5, halfWidth() then
// gives 5 * 1920 / 1080 = 8.89.
int Screen::height() { return Engine::exists() ? Engine::current().screenHeight() : 1080; }

// --- Camera ------------------------------------------------------------------

Camera* Camera::main() {
    if (!Engine::exists()) return nullptr;
    // Searched afresh on each call. An inactive object or a disabled camera is passed over rather
    // than ending the search, so a later tagged camera can still be found; callers must expect
    // nullptr.
    for (Scene* scene : Engine::current().liveScenes()) {
        for (const auto& go : EngineAccess::objects(scene)) {
            if (!go->HasTag(Camera::mainTag) || !go->isActiveInTree()) continue;
            if (Camera* cam = go->Find<Camera>(); cam && cam->enabled()) return cam;
        }
    }
    return nullptr;
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }

float Camera::halfWidth() const {
    // A surface of height 0 counts as one pixel high, which keeps the division finite.
    const float h = float(std::max(1, pixelHeight()));
    return orthographicSize * float(pixelWidth()) / h;
}

Vector3 Camera::ScreenToWorld(Vector3 p) const {
    // Only the camera's position is read, not its rotation or scale. With a 1920 x 1080 surface,
    // size 5 and the camera at (0, 0, -10), the top-right corner (1920, 0, 10) gives x = 0.5 * 2 *
    // 8.89 = 8.89, y = 0.5 * 2 * 5 = 5 and z = 0.
    const Vector3 c = transform()->position();
    const float w = float(std::max(1, pixelWidth()));
    const float h = float(std::max(1, pixelHeight()));
    const float x = c.x + (p.x / w - 0.5f) * 2.f * halfWidth();
    const float y = c.y + (0.5f - p.y / h) * 2.f * orthographicSize;
    return {x, y, c.z + p.z};
}

// The shift is added in pixels after the projection, so ScreenToWorld undoes WorldToScreen but not
// this while drawShift is non-zero.
Vector3 Camera::DrawnAt(Vector3 p) const {
    const Vector3 s = WorldToScreen(p);
    return {s.x + drawShift.x, s.y + drawShift.y, s.z};
}

Vector3 Camera::WorldToScreen(Vector3 p) const {
    const Vector3 c = transform()->position();
    const float w = float(std::max(1, pixelWidth()));
    const float h = float(std::max(1, pixelHeight()));
    const float hw = halfWidth();
    // A view without a positive extent has no scale to divide by; that coordinate becomes 0.
    const float x = hw > 0.f ? ((p.x - c.x) / (2.f * hw) + 0.5f) * w : 0.f;
    const float y = orthographicSize > 0.f ? (0.5f - (p.y - c.y) / (2.f * orthographicSize)) * h : 0.f;
    return {x, y, p.z - c.z};
}

// --- Sprite ------------------------------------------------------------------

namespace {

// The attributes of the first <svg ...> element, in order.
std::map<std::string, std::string> svgAttributes(const std::string& svg) {
    std::map<std::string, std::string> out;
    size_t pos = svg.find("<svg");
    // An element whose name merely starts with "svg" is skipped: the tag must be followed by
    // whitespace or '>'.
    while (pos != std::string::npos && pos + 4 < svg.size() &&
           !std::isspace(static_cast<unsigned char>(svg[pos + 4])) && svg[pos + 4] != '>')
        pos = svg.find("<svg", pos + 4);
    if (pos == std::string::npos) return out;
    size_t i = pos + 4;
    while (i < svg.size() && svg[i] != '>') {
        while (i < svg.size() && std::isspace(static_cast<unsigned char>(svg[i]))) ++i;
        const size_t nameStart = i;
        while (i < svg.size() && (std::isalnum(static_cast<unsigned char>(svg[i])) || svg[i] == '-' ||
                                  svg[i] == ':' || svg[i] == '_'))
            ++i;
        const std::string name = svg.substr(nameStart, i - nameStart);
        while (i < svg.size() && std::isspace(static_cast<unsigned char>(svg[i]))) ++i;
        if (name.empty() || i >= svg.size() || svg[i] != '=') {
            if (name.empty()) ++i;  // a stray character such as '/': step over it
            continue;
        }
        ++i;
        while (i < svg.size() && std::isspace(static_cast<unsigned char>(svg[i]))) ++i;
        // An unquoted value is not stored: in width=100 the digits are scanned next as a name
        // without '=', so the map gets no width.
        if (i >= svg.size() || (svg[i] != '"' && svg[i] != '\'')) continue;
        const char quote = svg[i++];
        const size_t end = svg.find(quote, i);
        // A value that is never closed ends the scan; the attributes gathered so far still count.
        if (end == std::string::npos) break;
        out[name] = svg.substr(i, end - i);
        i = end + 1;
    }
    return out;
}

// A length in px ("120", "120px"); other units and percentages are refused.
bool pxLength(const std::string& text, float* out) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const float v = std::strtof(begin, &end);
    if (end == begin) return false;
    std::string rest(end);
    rest.erase(std::remove_if(rest.begin(), rest.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
               rest.end());
    if (!rest.empty() && rest != "px") return false;
    // Written as !(v > 0) so that NaN is refused along with zero and negatives; isfinite refuses
    // "inf" and numbers too large for a float.
    if (!(v > 0.f) || !std::isfinite(v)) return false;
    *out = v;
    return true;
}
}  // namespace

void Sprite::PrepareToDraw(Vector2 pixels) const {
    if (!Engine::exists()) return;
    if (Backend* backend = Engine::current().backend()) backend->PreparePicture(*this, pixels.x, pixels.y);
}

bool Sprite::ParseSvgSize(const std::string& svg, Vector2* size) {
    const auto attrs = svgAttributes(svg);
    float w = 0.f, h = 0.f;
    const auto wi = attrs.find("width");
    const auto hi = attrs.find("height");
    if (wi != attrs.end() && hi != attrs.end() && pxLength(wi->second, &w) && pxLength(hi->second, &h)) {
        *size = {w, h};
        return true;
    }
    // Reached when either attribute is missing or refused, so width="100%" with viewBox="0 0
    // 64,32" gives 64 x 32. The extraction overwrites any width already parsed, and *size is
    // written only on success.
    const auto vb = attrs.find("viewBox");
    if (vb == attrs.end()) return false;
    std::string box = vb->second;
    std::replace(box.begin(), box.end(), ',', ' ');
    std::istringstream in(box);
    float x = 0.f, y = 0.f;
    if (!(in >> x >> y >> w >> h) || !(w > 0.f) || !(h > 0.f) || !std::isfinite(w) || !std::isfinite(h))
        return false;
    *size = {w, h};
    return true;
}

std::shared_ptr<const Sprite> Sprite::FromSvg(const std::string& key, const std::string& svg,
                                              float pixelsPerUnit) {
    Vector2 size;
    if (!Sprite::ParseSvgSize(svg, &size)) {
        Log::Error("Sprite " + key + ": the SVG gives no width and height");
        return nullptr;
    }
    // size() divides by this value, so zero, negatives and NaN are replaced by the default scale.
    if (!(pixelsPerUnit > 0.f)) pixelsPerUnit = 100.f;
    return std::make_shared<const Sprite>(key, svg, size, pixelsPerUnit);
}

std::shared_ptr<const Sprite> Sprite::Load(const std::string& file, float pixelsPerUnit) {
    // Sprites are immutable, so every load of one file shares one object.
    static std::map<std::pair<std::string, float>, std::shared_ptr<const Sprite>> loaded;
    const std::string path = Assets::Path("sprites/" + file);
    const auto cacheKey = std::make_pair(path, pixelsPerUnit);
    // The scale is part of the key, so one file at two scales gives two sprites. Placeholders are
    // kept too: a file that failed is not read again at that scale, even if it appears later.
    if (auto it = loaded.find(cacheKey); it != loaded.end()) return it->second;
    std::string error;
    std::shared_ptr<const Sprite> sprite;
    static std::set<std::string> reported;  // one line per file, whatever the scales asked for
    if (const auto svg = Assets::Read("sprites/" + file, &error)) sprite = FromSvg("sprites/" + file, *svg, pixelsPerUnit);
    else if (reported.insert(file).second) Log::Error("Sprite " + file + ": " + error);
    if (!sprite) {
        // A missing picture shows as a loud magenta square, logged once, so
        // that the scene still builds and the gap is plain to see.
        static const std::string placeholder =
            "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
            "<rect width='100' height='100' fill='#ff00ff'/>"
            "<path d='M0 0L100 100M100 0L0 100' stroke='#000' stroke-width='8'/></svg>";
        sprite = FromSvg("missing:" + file, placeholder, pixelsPerUnit);
    }
    loaded[cacheKey] = sprite;
    return sprite;
}

// --- SpriteRenderer ----------------------------------------------------------

Bounds SpriteRenderer::bounds() const {
    const Transform* t = transform();
    if (!sprite) return {t->position(), Vector3::zero()};
    const Vector2 s = sprite->size();
    float x0 = -sprite->pivot.x * s.x, x1 = (1.f - sprite->pivot.x) * s.x;
    const float y0 = -sprite->pivot.y * s.y, y1 = (1.f - sprite->pivot.y) * s.y;
    if (flipX) {
        // Mirrored about the pivot.
        const float left = -x1;
        x1 = -x0;
        x0 = left;
    }
    // The limits start inverted so that the first corner replaces both. All four corners are
    // needed because a rotation can make any of them the outermost: a 2 x 1 sprite turned by 90
    // degrees has bounds of 1 x 2.
    Vector3 lo{1e30f, 1e30f, 0.f}, hi{-1e30f, -1e30f, 0.f};
    for (const Vector3 corner : {Vector3{x0, y0}, Vector3{x1, y0}, Vector3{x0, y1}, Vector3{x1, y1}}) {
        const Vector3 w = t->TransformPoint(corner);
        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), w.z};
        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), w.z};
    }
    return {{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, t->position().z}, {hi.x - lo.x, hi.y - lo.y, 0.f}};
}
