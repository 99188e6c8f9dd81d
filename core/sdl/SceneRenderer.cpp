#include "core/sdl/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "core/ads/AdsService.h"
#include "core/Engine.h"
#include "core/EngineInternal.h"

namespace {

Uint8 channel(float v) { return Uint8(std::lround(math::Clamp01(v) * 255.f)); }

Color multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

SDL_Color toColor(Color c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

SDL_FRect toSdl(const Rect& r) { return {r.x, r.y, r.width, r.height}; }

// Local scale of the object and its ancestors below the root canvas: texts
// grow with a scaled panel as its rectangle does.
float uiScaleY(const SceneObject* go, const Canvas* root) {
    float s = 1.f;
    for (const Transform* t = go->transform(); t; t = t->parent()) {
        if (root && t->sceneObject() == root->sceneObject()) break;
        s *= std::fabs(t->localScale().y);
    }
    return s;
}

template <class F>
void forEachActive(SceneObject* go, F&& f) {
    if (!go->isActive()) return;
    f(go);
    for (Transform* child : go->transform()->children()) forEachActive(child->sceneObject(), f);
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer)
    : renderer_(renderer), textures_(renderer), texts_(renderer) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // Redrawing only what changed pays off where every pixel is drawn by the
    // processor; a GPU draws the whole frame for less than the bookkeeping.
    SDL_RendererInfo info{};
    software_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    targets_ = software_ && (info.flags & SDL_RENDERER_TARGETTEXTURE);
}

SceneRenderer::~SceneRenderer() {
    if (screen_) SDL_DestroyTexture(screen_);
    if (strip_) SDL_DestroyTexture(strip_);
}

void SceneRenderer::Draw() {
    ++frameNumber_;
    SDL_GetRendererOutputSize(renderer_, &outW_, &outH_);
    // A few pixels per screen pixel: the pictures of one scene and the panels
    // it opens fit, while what an old scene left is evicted.
    textures_.SetByteBudget(std::max<size_t>(size_t(48) << 20, size_t(outW_) * size_t(outH_) * 4 * 6));
    textures_.MarkFrame(frameNumber_);
    textures_.Hold(true);
    texts_.Hold(true);
    frame_.Clear();
    recording_ = true;
    DrawWorld();
    DrawUI();
    DrawAdsOverlay();
    recording_ = false;
    Flush();
    textures_.Hold(false);
    texts_.Hold(false);
    // The first frame of a new scene: what only the old one drew goes.
    const void* scene = Engine::exists() ? static_cast<const void*>(Engine::current().activeScene()) : nullptr;
    if (scene != lastScene_) {
        lastScene_ = scene;
        textures_.DropUnusedSince(frameNumber_);
        finishes_.clear();
    }
}

TextureCache::Finish SceneRenderer::ChooseFinish(const Sprite& sprite, int rw, int rh,
                                                 const TextureCache::Finish& wanted) {
    if (finishes_.size() > 4096) finishes_.clear();
    const size_t key = sprite.contentHash() ^ (size_t(rw) * 0x9E3779B97F4A7C15ull) ^ (size_t(rh) << 20);
    FinishUse& use = finishes_[key];
    if (use.changing) return {};
    if (use.frame != 0 && use.frame + 1 >= frameNumber_ && !(use.finish == wanted)) {
        use.changing = true;
        return {};
    }
    use.finish = wanted;
    use.frame = frameNumber_;
    return wanted;
}

TextureCache::Raster SceneRenderer::FinishedRaster(const Sprite& sprite, int rw, int rh, SDL_FRect* dst,
                                                   SDL_Color* color, bool finishable) {
    // The renderer cuts a drawn size to whole pixels: so does the finish.
    const TextureCache::Finish wanted{int(dst->w), int(dst->h), *color};
    // SDL_image keeps the picture's aspect inside rw x rh: a raster of
    // another aspect comes out smaller and is stretched when drawn.
    const Vector2 own = sprite.pixelSize();
    const float k = std::min(float(rw) / own.x, float(rh) / own.y);
    const bool ownAspect = std::fabs(own.x * k - float(rw)) < 1.f && std::fabs(own.y * k - float(rh)) < 1.f;
    const bool plain = ownAspect && wanted.width == rw && wanted.height == rh && color->r == 255 &&
                       color->g == 255 && color->b == 255 && color->a == 255;
    if (finishable && !plain && wanted.width > 0 && wanted.height > 0) {
        const TextureCache::Finish finish = ChooseFinish(sprite, rw, rh, wanted);
        if (finish.width > 0) {
            const TextureCache::Raster r = textures_.GetRaster(sprite, rw, rh, finish);
            if (r.texture && r.width == finish.width && r.height == finish.height) {
                dst->w = float(finish.width);
                dst->h = float(finish.height);
                *color = {255, 255, 255, 255};
                return r;
            }
        }
    }
    return textures_.GetRaster(sprite, rw, rh);
}

void SceneRenderer::Record(const Command& c) {
    if (recording_) {
        frame_.commands.push_back(c);
        return;
    }
    // A single pass called on its own draws at once.
    Frame one;
    one.commands.push_back(c);
    if (!Resolve(frame_, one.commands[0])) return;
    if (c.kind == Command::Kind::Geometry) {
        one.vertices.assign(frame_.vertices.begin() + c.firstVertex,
                            frame_.vertices.begin() + c.firstVertex + c.vertexCount);
        one.indices.assign(frame_.indices.begin() + c.firstIndex, frame_.indices.begin() + c.firstIndex + c.indexCount);
        one.commands[0].firstVertex = 0;
        one.commands[0].firstIndex = 0;
        frame_.Clear();
    }
    Execute(one, nullptr);
    screenValid_ = false;  // drawn past the kept frame
}

bool SceneRenderer::Resolve(const Frame& f, Command& c) {
    if (c.text >= 0) {
        const int t = c.text;
        c.text = -1;
        return size_t(t) < f.texts.size() && ResolveText(f.texts[size_t(t)], c);
    }
    if (!c.sprite) return true;
    const Sprite& sprite = *c.sprite;
    c.sprite = nullptr;
    using K = Command::Kind;
    // Turned and flipped copies go through SDL's own stretch, and a partly
    // filled image shows part of its raster: only straight, whole ones are finished.
    const bool straight = c.kind == K::Copy || (c.angle == 0.0 && c.flip == 0);
    const TextureCache::Raster raster =
        FinishedRaster(sprite, c.rasterW, c.rasterH, &c.dst, &c.color, straight && c.fill >= 1.f);
    c.texture = raster.texture;
    if (!raster.texture) return false;
    if (c.kind == K::Copy) {
        c.hasSrc = true;
        c.src = {0, 0, std::max(1, int(std::lround(float(raster.width) * c.fill))), raster.height};
        c.dst.w *= c.fill;
    }
    // Turned or flipped copies leave transparent corners: those always blend.
    c.blend = raster.opaque && c.color.a == 255 && straight ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    return true;
}

void SceneRenderer::Execute(const Frame& f, const SDL_Rect* area) {
    using K = Command::Kind;
    const bool whole =
        !area || (area->x <= 0 && area->y <= 0 && area->x + area->w >= outW_ && area->y + area->h >= outH_);
    for (size_t i = 0; i < f.commands.size(); ++i) {
        const Command& c = f.commands[i];
        if (!whole) {
            const SDL_Rect box = Box(f, c);
            if (!SDL_HasIntersection(&box, area)) continue;
        }
        switch (c.kind) {
        case K::Clear:
            SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, 255);
            if (whole) {
                SDL_RenderClear(renderer_);
            } else {
                // A clear takes the whole target whatever the clip: fill only the area.
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                SDL_RenderFillRect(renderer_, area);
            }
            break;
        case K::Fill:
            if (c.blend == SDL_BLENDMODE_BLEND && BlendFill(c)) break;
            SDL_SetRenderDrawBlendMode(renderer_, c.blend);
            SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
            SDL_RenderFillRectF(renderer_, &c.dst);
            break;
        case K::Copy:
        case K::CopyEx:
            SDL_SetTextureBlendMode(c.texture, c.blend);
            SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
            SDL_SetTextureAlphaMod(c.texture, c.color.a);
            if (c.kind == K::Copy) SDL_RenderCopyF(renderer_, c.texture, c.hasSrc ? &c.src : nullptr, &c.dst);
            else
                SDL_RenderCopyExF(renderer_, c.texture, c.hasSrc ? &c.src : nullptr, &c.dst, c.angle, &c.center,
                                  SDL_RendererFlip(c.flip));
            break;
        case K::Nothing:
            break;
        case K::Geometry:
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(renderer_, nullptr, f.vertices.data() + c.firstVertex, int(c.vertexCount),
                               f.indices.data() + c.firstIndex, int(c.indexCount));
            break;
        }
    }
}

bool SceneRenderer::BlendFill(const Command& c) {
    // SDL's software renderer blends a filled rectangle pixel by pixel; a
    // copy of an opaque strip of the colour at the fill's alpha blends with
    // its fast surface-alpha blitter, within a level of the same colours.
    if (!software_ || outW_ <= 0) return false;
    constexpr int kStripRows = 64;
    if (!strip_ || stripW_ != outW_) {
        if (strip_) SDL_DestroyTexture(strip_);
        strip_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, outW_, kStripRows);
        stripW_ = outW_;
        stripColor_ = 0;
        if (!strip_) return false;
    }
    const Uint32 rgb = 0xFF000000u | Uint32(c.color.r) << 16 | Uint32(c.color.g) << 8 | Uint32(c.color.b);
    if (rgb != stripColor_) {
        std::vector<Uint32> pixels(size_t(outW_) * kStripRows, rgb);
        if (SDL_UpdateTexture(strip_, nullptr, pixels.data(), outW_ * 4) != 0) return false;
        stripColor_ = rgb;
    }
    SDL_SetTextureBlendMode(strip_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(strip_, 255, 255, 255);
    SDL_SetTextureAlphaMod(strip_, c.color.a);
    // Whole pixels, cut as the renderer cuts a filled rectangle.
    const int x = int(c.dst.x), y = int(c.dst.y);
    const int w = std::min(std::max(int(c.dst.w), 1), outW_), h = std::max(int(c.dst.h), 1);
    for (int row = 0; row < h; row += kStripRows) {
        const int rows = std::min(kStripRows, h - row);
        const SDL_Rect src{0, 0, w, rows};
        const SDL_Rect dst{x, y + row, w, rows};
        SDL_RenderCopy(renderer_, strip_, &src, &dst);
    }
    return true;
}

bool SceneRenderer::Same(const Frame& a, size_t i, const Frame& b, size_t j) const {
    const Command& x = a.commands[i];
    const Command& y = b.commands[j];
    if (!SameCommand(x, y)) return false;
    if (x.kind != Command::Kind::Geometry) return true;
    auto sameColor = [](SDL_Color p, SDL_Color q) { return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a; };
    if (x.vertexCount != y.vertexCount || x.indexCount != y.indexCount) return false;
    for (uint32_t k = 0; k < x.vertexCount; ++k) {
        const SDL_Vertex& u = a.vertices[x.firstVertex + k];
        const SDL_Vertex& v = b.vertices[y.firstVertex + k];
        if (u.position.x != v.position.x || u.position.y != v.position.y || !sameColor(u.color, v.color)) return false;
    }
    return std::equal(a.indices.begin() + x.firstIndex, a.indices.begin() + x.firstIndex + x.indexCount,
                      b.indices.begin() + y.firstIndex);
}

// Everything but a shape's vertices.
bool SceneRenderer::SameCommand(const Command& x, const Command& y) {
    auto sameRect = [](const SDL_FRect& p, const SDL_FRect& q) {
        return p.x == q.x && p.y == q.y && p.w == q.w && p.h == q.h;
    };
    auto sameColor = [](SDL_Color p, SDL_Color q) { return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a; };
    if (x.kind != y.kind || x.blend != y.blend || x.texture != y.texture || !sameColor(x.color, y.color) ||
        !sameRect(x.dst, y.dst) || x.hasSrc != y.hasSrc || x.angle != y.angle || x.center.x != y.center.x ||
        x.center.y != y.center.y || x.flip != y.flip)
        return false;
    return !(x.hasSrc && (x.src.x != y.src.x || x.src.y != y.src.y || x.src.w != y.src.w || x.src.h != y.src.h));
}

SDL_Rect SceneRenderer::Box(const Frame& f, const Command& c) const {
    using K = Command::Kind;
    const SDL_Rect screen{0, 0, outW_, outH_};
    // Whole pixels around the shape, a margin for the renderer's rounding, cut to the screen.
    auto around = [&](float x0, float y0, float x1, float y1, float margin) -> SDL_Rect {
        if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return screen;
        const float W = float(outW_), H = float(outH_);
        const int a = int(std::floor(std::clamp(x0 - margin, 0.f, W)));
        const int b = int(std::floor(std::clamp(y0 - margin, 0.f, H)));
        const int e = int(std::ceil(std::clamp(x1 + margin, 0.f, W)));
        const int d = int(std::ceil(std::clamp(y1 + margin, 0.f, H)));
        if (e <= a || d <= b) return SDL_Rect{0, 0, 0, 0};
        return SDL_Rect{a, b, e - a, d - b};
    };
    switch (c.kind) {
    case K::Clear:
        return screen;
    case K::Nothing:
        return {0, 0, 0, 0};
    case K::Geometry: {
        if (c.vertexCount == 0) return {0, 0, 0, 0};
        float x0 = f.vertices[c.firstVertex].position.x, x1 = x0;
        float y0 = f.vertices[c.firstVertex].position.y, y1 = y0;
        for (uint32_t k = 1; k < c.vertexCount; ++k) {
            const SDL_FPoint q = f.vertices[c.firstVertex + k].position;
            x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
        }
        return around(x0, y0, x1, y1, 2.f);
    }
    case K::CopyEx:
        if (c.angle != 0.0) {
            // Turned about its centre: within the circle through its farthest corner.
            const float cx = c.dst.x + c.center.x, cy = c.dst.y + c.center.y;
            const float rx = std::max(c.center.x, c.dst.w - c.center.x), ry = std::max(c.center.y, c.dst.h - c.center.y);
            const float r = std::sqrt(rx * rx + ry * ry);
            return around(cx - r, cy - r, cx + r, cy + r, 3.f);
        }
        [[fallthrough]];
    case K::Copy:
    case K::Fill:
        return around(c.dst.x, c.dst.y, c.dst.x + std::max(c.dst.w, 1.f), c.dst.y + std::max(c.dst.h, 1.f), 1.f);
    }
    return screen;
}

bool SceneRenderer::ClipExact(const Command& c) const {
    using K = Command::Kind;
    // A copy drawn at its own size, a fill or a clear gives the same pixels
    // inside a clip as without it. SDL stretches a scaled copy from a source
    // cut to the clip, turns a turned one as a whole, and steps a shape's
    // edges from where the clip starts: those are only exact drawn whole.
    switch (c.kind) {
    case K::Clear:
    case K::Fill:
    case K::Nothing:
        return true;
    case K::Geometry:
        return false;
    case K::CopyEx:
        if (c.angle != 0.0 || c.flip != 0) return false;
        [[fallthrough]];
    case K::Copy: {
        int w = c.src.w, h = c.src.h;
        if (!c.hasSrc && SDL_QueryTexture(c.texture, nullptr, nullptr, &w, &h) != 0) return false;
        return w == int(c.dst.w) && h == int(c.dst.h);
    }
    }
    return false;
}

namespace {

// Joins rectangles that overlap until none do.
void joinOverlapping(std::vector<SDL_Rect>& rects) {
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t a = 0; a < rects.size() && !joined; ++a)
            for (size_t b = a + 1; b < rects.size() && !joined; ++b)
                if (SDL_HasIntersection(&rects[a], &rects[b])) {
                    SDL_UnionRect(&rects[a], &rects[b], &rects[a]);
                    rects.erase(rects.begin() + std::ptrdiff_t(b));
                    joined = true;
                }
    }
}

bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

}  // namespace

std::vector<SDL_Rect> SceneRenderer::Damage(const Frame& now, const Frame& before) const {
    // A pixel comes out as last frame's when the commands touching it are
    // the same, in the same order. Commands are matched between the frames
    // in order (common start, common end, longest common run between);
    // a command left unmatched on either side marks its pixels.
    const size_t n = now.commands.size(), m = before.commands.size();
    size_t p = 0;
    while (p < n && p < m && Same(now, p, before, p)) ++p;
    size_t s = 0;
    while (s < n - p && s < m - p && Same(now, n - 1 - s, before, m - 1 - s)) ++s;
    const size_t a = n - s - p, b = m - s - p;
    std::vector<char> keptNow(a, 0), keptBefore(b, 0);
    if (a > 0 && b > 0 && a * b <= 1u << 16) {
        std::vector<uint16_t> run((a + 1) * (b + 1), 0);  // run[i][j]: longest match of now[i..], before[j..]
        auto at = [&](size_t i, size_t j) -> uint16_t& { return run[i * (b + 1) + j]; };
        for (size_t i = a; i-- > 0;)
            for (size_t j = b; j-- > 0;)
                at(i, j) = Same(now, p + i, before, p + j) ? uint16_t(at(i + 1, j + 1) + 1)
                                                          : std::max(at(i + 1, j), at(i, j + 1));
        for (size_t i = 0, j = 0; i < a && j < b;) {
            if (Same(now, p + i, before, p + j) && at(i, j) == at(i + 1, j + 1) + 1) {
                keptNow[i++] = 1;
                keptBefore[j++] = 1;
            } else if (at(i + 1, j) >= at(i, j + 1)) {
                ++i;
            } else {
                ++j;
            }
        }
    }
    std::vector<SDL_Rect> rects;
    auto mark = [&](const Frame& f, size_t i) {
        const SDL_Rect box = Box(f, f.commands[i]);
        if (box.w > 0 && box.h > 0) rects.push_back(box);
    };
    for (size_t i = 0; i < a; ++i)
        if (!keptNow[i]) mark(now, p + i);
    for (size_t j = 0; j < b; ++j)
        if (!keptBefore[j]) mark(before, p + j);
    joinOverlapping(rects);
    // A command that is only exact drawn whole, and is cut by a marked
    // rectangle, marks all of itself.
    for (bool grown = true; grown && !rects.empty();) {
        grown = false;
        for (size_t i = 0; i < n && !grown; ++i) {
            const SDL_Rect box = Box(now, now.commands[i]);
            if (box.w <= 0 || box.h <= 0) continue;
            for (const SDL_Rect& r : rects) {
                if (!SDL_HasIntersection(&box, &r) || contains(r, box) || ClipExact(now.commands[i])) continue;
                rects.push_back(box);
                joinOverlapping(rects);
                grown = true;
                break;
            }
        }
    }
    // Beyond about half the screen, one whole redraw costs less than many pieces.
    long long area = 0;
    for (const SDL_Rect& r : rects) area += (long long)r.w * r.h;
    if (area * 2 > (long long)outW_ * outH_) return {SDL_Rect{0, 0, outW_, outH_}};
    return rects;
}

bool SceneRenderer::Covers(const Command& c) const {
    using K = Command::Kind;
    const bool flat = c.kind == K::Fill || c.kind == K::Copy || (c.kind == K::CopyEx && c.angle == 0.0 && c.flip == 0);
    // Drawn rectangles are cut to whole pixels; a cover reaches every edge however they are cut.
    return flat && c.blend == SDL_BLENDMODE_NONE && c.dst.x <= 0.f && c.dst.y <= 0.f &&
           c.dst.x + c.dst.w >= float(outW_) && c.dst.y + c.dst.h >= float(outH_);
}

void SceneRenderer::Flush() {
    Frame& f = frame_;
    // Nothing under the last opaque full-screen command shows, nor is
    // rasterised: pictures are taken from the top down to the first cover.
    size_t first = 0;
    for (size_t i = f.commands.size(); i-- > 0;) {
        if (!Resolve(f, f.commands[i])) f.commands[i].kind = Command::Kind::Nothing;
        if (Covers(f.commands[i])) {
            first = i;
            break;
        }
    }
    // What lies under still belongs to the scene: its textures are kept.
    for (size_t i = 0; i < first; ++i)
        if (const Sprite* sprite = f.commands[i].sprite) textures_.Touch(sprite->contentHash());
    f.commands.erase(f.commands.begin(), f.commands.begin() + std::ptrdiff_t(first));
    std::erase_if(f.commands, [](const Command& c) { return c.kind == Command::Kind::Nothing; });
    stats_.commands = int(f.commands.size());
    stats_.skipped = int(first);

    // A texture destroyed since may have left its address to a new one:
    // then nothing recorded before can be trusted to match.
    const size_t destroyed = destroyedTextures();
    const SDL_Rect screen{0, 0, outW_, outH_};
    if (!incremental() || outW_ <= 0 || outH_ <= 0) {
        Execute(f, nullptr);
        stats_.rects = 1;
        stats_.redrawn = (long long)outW_ * outH_;
        // Drawn on an output that keeps it, the frame is the one to go on
        // from; a frame kept in a texture stays what that texture shows.
        if (software_ && outputKeepsPixels_) KeepDrawn(destroyed);
        return;
    }
    // Where the output does not keep its pixels from frame to frame, the
    // frame is kept in a texture of its own and copied out.
    SDL_Texture* target = nullptr;
    if (!outputKeepsPixels_) {
        if (!screen_ || screenW_ != outW_ || screenH_ != outH_) {
            if (screen_) SDL_DestroyTexture(screen_);
            screen_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, outW_, outH_);
            screenW_ = outW_;
            screenH_ = outH_;
            screenValid_ = false;
        }
        if (!screen_ || SDL_SetRenderTarget(renderer_, screen_) != 0) {
            SDL_SetRenderTarget(renderer_, nullptr);
            targets_ = false;  // no texture to keep the frame in: draw every frame whole
            Execute(f, nullptr);
            return;
        }
        target = screen_;
    }
    const bool whole = !screenValid_ || destroyed != lastDestroyed_ || lastW_ != outW_ || lastH_ != outH_;
    const std::vector<SDL_Rect> rects = whole ? std::vector<SDL_Rect>{screen} : Damage(f, last_);
    stats_.rects = int(rects.size());
    stats_.redrawn = 0;
    for (const SDL_Rect& r : rects) {
        SDL_RenderSetClipRect(renderer_, &r);
        Execute(f, &r);
        stats_.redrawn += (long long)r.w * r.h;
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (target) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_SetTextureBlendMode(target, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer_, target, nullptr, nullptr);
    }
    KeepDrawn(destroyed);
}

void SceneRenderer::KeepDrawn(size_t destroyed) {
    screenValid_ = true;
    lastW_ = outW_;
    lastH_ = outH_;
    lastDestroyed_ = destroyed;
    std::swap(last_, frame_);
}

void SceneRenderer::FillRect(SDL_FRect r, Color c) {
    if (c.a <= 0.f || r.w <= 0.f || r.h <= 0.f) return;
    Command cmd;
    cmd.kind = Command::Kind::Fill;
    cmd.color = toColor(c);
    // An opaque fill blends to the very same pixels, only faster.
    cmd.blend = cmd.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    cmd.dst = r;
    Record(cmd);
}

// --- world ---------------------------------------------------------------

void SceneRenderer::DrawWorld() {
    Camera* cam = Camera::main();
    const Color bg = cam ? cam->backgroundColor : Color::black();
    Command clear;
    clear.kind = Command::Kind::Clear;
    clear.color = {channel(bg.r), channel(bg.g), channel(bg.b), 255};
    Record(clear);
    if (!cam || !Engine::exists()) return;

    struct Item {
        int order;
        const Behaviour* what;
        bool line;
    };
    std::vector<Item> items;
    for (Scene* scene : Engine::current().liveScenes()) {
        for (const auto& go : EngineAccess::objects(scene)) {
            if (!go->isActiveInTree()) continue;
            for (const auto& c : go->components()) {
                if (auto* sr = dynamic_cast<const SpriteRenderer*>(c.get()); sr && sr->enabled())
                    items.push_back({sr->drawOrder, sr, false});
                else if (auto* lr = dynamic_cast<const LineRenderer*>(c.get()); lr && lr->enabled())
                    items.push_back({lr->drawOrder, lr, true});
            }
        }
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.order < b.order; });
    for (const Item& it : items) {
        if (it.line) DrawLine(static_cast<const LineRenderer&>(*it.what), *cam);
        else DrawSprite(static_cast<const SpriteRenderer&>(*it.what), *cam);
    }
}

void SceneRenderer::DrawSprite(const SpriteRenderer& sr, const Camera& cam) {
    if (!sr.sprite || sr.color.a <= 0.f || cam.orthographicSize <= 0.f) return;
    const Sprite& sprite = *sr.sprite;
    const Transform* t = sr.transform();
    const Vector3 scale = t->worldScale();
    const float W = float(cam.pixelWidth()), H = float(cam.pixelHeight());
    const float perUnit = H / (2.f * cam.orthographicSize);
    const float w = std::fabs(sprite.size().x * scale.x) * perUnit;
    const float h = std::fabs(sprite.size().y * scale.y) * perUnit;
    const Vector3 p = cam.DrawnAt(t->position());
    // Off screen however it is turned: skip before rasterising anything.
    const float reach = w + h;
    if (p.x + reach < 0.f || p.x - reach > W || p.y + reach < 0.f || p.y - reach > H) return;
    const int rw = TextureCache::RasterSize(w), rh = TextureCache::RasterSize(h);
    if (rw <= 0 || rh <= 0) return;
    const bool flipH = sr.flipX != (scale.x < 0.f);
    const bool flipV = scale.y < 0.f;
    // Pivot from the top-left corner of the drawn rectangle (screen y down).
    const float px = (flipH ? 1.f - sprite.pivot.x : sprite.pivot.x) * w;
    const float py = (flipV ? sprite.pivot.y : 1.f - sprite.pivot.y) * h;
    const int flip = (flipH ? SDL_FLIP_HORIZONTAL : 0) | (flipV ? SDL_FLIP_VERTICAL : 0);
    Command cmd;
    cmd.kind = Command::Kind::CopyEx;
    cmd.dst = {p.x - px, p.y - py, w, h};
    // World angles turn counter-clockwise; SDL's turn clockwise on a y-down screen.
    cmd.angle = -double(t->rotation().angleZ());
    cmd.center = {px, py};
    cmd.flip = flip;
    cmd.color = toColor(sr.color);
    // Rasterised when the frame is drawn, and only if it shows.
    cmd.sprite = &sprite;
    cmd.rasterW = rw;
    cmd.rasterH = rh;
    Record(cmd);
}

void SceneRenderer::DrawLine(const LineRenderer& lr, const Camera& cam) {
    if (lr.points.size() < 2 || lr.color.a <= 0.f || cam.orthographicSize <= 0.f) return;
    const float perUnit = float(cam.pixelHeight()) / (2.f * cam.orthographicSize);
    const float half = std::max(0.5f, lr.width * perUnit * 0.5f);
    const SDL_Color col{channel(lr.color.r), channel(lr.color.g), channel(lr.color.b), channel(lr.color.a)};
    std::vector<SDL_Vertex>& v = frame_.vertices;
    std::vector<int>& idx = frame_.indices;
    const size_t v0 = v.size(), i0 = idx.size();
    auto vertex = [&](float x, float y) {
        v.push_back({{x, y}, col, {0.f, 0.f}});
        return int(v.size() - v0) - 1;
    };
    std::vector<SDL_FPoint> pts;
    for (const Vector3& w : lr.points) {
        const Vector3 s = cam.DrawnAt(w);
        pts.push_back({s.x, s.y});
    }
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const float dx = pts[i + 1].x - pts[i].x, dy = pts[i + 1].y - pts[i].y;
        const float len = std::sqrt(dx * dx + dy * dy);
        if (len < 1e-4f) continue;
        const float nx = -dy / len * half, ny = dx / len * half;
        const int a = vertex(pts[i].x + nx, pts[i].y + ny), b = vertex(pts[i].x - nx, pts[i].y - ny);
        const int c = vertex(pts[i + 1].x + nx, pts[i + 1].y + ny), d = vertex(pts[i + 1].x - nx, pts[i + 1].y - ny);
        idx.insert(idx.end(), {a, b, c, b, d, c});
    }
    // Round joints where segments meet, so a bent line has no notch.
    if (half >= 1.5f) {
        constexpr int kSides = 10;
        for (size_t i = 1; i + 1 < pts.size(); ++i) {
            const int centre = vertex(pts[i].x, pts[i].y);
            for (int k = 0; k < kSides; ++k) {
                const float a0 = float(k) / kSides * 6.2831853f, a1 = float(k + 1) / kSides * 6.2831853f;
                const int p0 = vertex(pts[i].x + std::cos(a0) * half, pts[i].y + std::sin(a0) * half);
                const int p1 = vertex(pts[i].x + std::cos(a1) * half, pts[i].y + std::sin(a1) * half);
                idx.insert(idx.end(), {centre, p0, p1});
            }
        }
    }
    if (idx.size() == i0) {
        v.resize(v0);
        return;
    }
    Command cmd;
    cmd.kind = Command::Kind::Geometry;
    cmd.firstVertex = uint32_t(v0);
    cmd.vertexCount = uint32_t(v.size() - v0);
    cmd.firstIndex = uint32_t(i0);
    cmd.indexCount = uint32_t(idx.size() - i0);
    Record(cmd);
}

// --- user interface --------------------------------------------------------

void SceneRenderer::DrawUI() {
    for (Canvas* canvas : UiSystem::rootCanvases()) {
        // A selectable's state tints its target graphic as it is drawn; the
        // graphic's own colour stays what the game set.
        std::unordered_map<const UiGraphic*, Color> tints;
        forEachActive(canvas->sceneObject(), [&](SceneObject* go) {
            for (UiControl* s : go->FindAll<UiControl>())
                if (s->enabled())
                    if (const UiGraphic* g = s->tintTarget.get()) tints[g] = s->stateColor();
        });
        forEachActive(canvas->sceneObject(), [&](SceneObject* go) {
            for (const auto& c : go->components()) {
                auto* g = dynamic_cast<const UiGraphic*>(c.get());
                if (!g || !g->enabled()) continue;
                const auto it = tints.find(g);
                const Color tint = it == tints.end() ? Color::white() : it->second;
                if (auto* image = dynamic_cast<const Image*>(g)) DrawImage(*image, tint);
                else if (auto* text = dynamic_cast<const Text*>(g)) DrawText(*text, tint);
            }
        });
    }
}

void SceneRenderer::DrawImage(const Image& image, Color tint) {
    const UiRect* rt = image.Find<UiRect>();
    if (!rt) return;
    const Color c = multiply(image.color, tint);
    const float fill = math::Clamp01(image.fillAmount);
    if (c.a <= 0.f || fill <= 0.f) return;
    SDL_FRect dst = toSdl(rt->screenRect());
    if (!image.sprite) {
        FillRect({dst.x, dst.y, dst.w * fill, dst.h}, c);
        return;
    }
    const Vector2 ps = image.sprite->pixelSize();
    if (image.preserveAspect && ps.x > 0.f && ps.y > 0.f && dst.w > 0.f && dst.h > 0.f) {
        const float k = std::min(dst.w / ps.x, dst.h / ps.y);
        const float w = ps.x * k, h = ps.y * k;
        dst = {dst.x + (dst.w - w) * 0.5f, dst.y + (dst.h - h) * 0.5f, w, h};
    }
    const int rw = TextureCache::RasterSize(dst.w), rh = TextureCache::RasterSize(dst.h);
    if (rw <= 0 || rh <= 0) return;
    Command cmd;
    cmd.kind = Command::Kind::Copy;
    cmd.dst = dst;
    cmd.color = toColor(c);
    cmd.sprite = image.sprite.get();
    cmd.rasterW = rw;
    cmd.rasterH = rh;
    cmd.fill = fill;
    Record(cmd);
}

void SceneRenderer::DrawText(const Text& text, Color tint) {
    const UiRect* rt = text.Find<UiRect>();
    if (!rt || text.text.empty()) return;
    const Canvas* canvas = nullptr;
    for (const Transform* t = text.transform(); t; t = t->parent())
        if (Canvas* c = t->sceneObject()->Find<Canvas>()) canvas = c;
    const float k = (canvas ? canvas->scaleFactor() : 1.f) * uiScaleY(text.sceneObject(), canvas);
    const int px = int(std::lround(float(text.fontSize) * k));
    const int outline = text.outlineWidth > 0.f && text.outlineColor.a > 0.f
                            ? std::max(1, int(std::lround(text.outlineWidth * k)))
                            : 0;
    DrawTextIn(text.text, text.font, text.bold, px, text.alignment, toSdl(rt->screenRect()),
               multiply(text.color, tint), outline, multiply(text.outlineColor, tint));
}

void SceneRenderer::DrawTextIn(const std::string& text, const std::string& font, bool bold, int px,
                               TextAlign align, SDL_FRect rect, Color color, int outline, Color outlineColor) {
    if (px <= 0 || (color.a <= 0.f && outline == 0)) return;
    const int a = int(align);
    TextRequest t;
    t.text = text;
    t.font = font;
    t.bold = bold;
    t.px = px;
    t.col = a % 3;  // TextAlign runs upper, middle, lower; left, centre, right
    t.row = a / 3;
    t.align = t.col == 0 ? TextCache::Align::Left : t.col == 1 ? TextCache::Align::Center : TextCache::Align::Right;
    t.wrap = std::max(0, int(rect.w));
    t.rect = rect;
    // Rendered only if it shows: a text under an opaque cover (a scene's
    // first frames under its fade) costs nothing.
    auto record = [&](int outlineWidth, Color c) {
        t.outline = outlineWidth;
        Command cmd;
        cmd.kind = Command::Kind::Copy;
        cmd.color = toColor(c);
        if (recording_) {
            cmd.text = int(frame_.texts.size());
            frame_.texts.push_back(t);
        } else if (!ResolveText(t, cmd)) {
            return;
        }
        Record(cmd);
    };
    if (outline > 0) record(outline, outlineColor);
    if (color.a > 0.f) record(0, color);
}

bool SceneRenderer::ResolveText(const TextRequest& t, Command& c) {
    // The glyphs place the text; an outline is `outline` pixels larger on every side.
    const TextCache::Rendered fill = texts_.Get(t.text, t.font, t.bold, t.px, 0, t.wrap, t.align);
    if (!fill.texture) return false;
    const float fw = float(fill.w), fh = float(fill.h);
    const SDL_FRect& r = t.rect;
    const float x = t.col == 0 ? r.x : t.col == 1 ? r.x + (r.w - fw) * 0.5f : r.x + r.w - fw;
    const float y = t.row == 0 ? r.y : t.row == 1 ? r.y + (r.h - fh) * 0.5f : r.y + r.h - fh;
    if (t.outline == 0) {
        c.texture = fill.texture;
        c.dst = {std::round(x), std::round(y), fw, fh};
        return true;
    }
    const TextCache::Rendered out = texts_.Get(t.text, t.font, t.bold, t.px, t.outline, t.wrap + 2 * t.outline, t.align);
    if (!out.texture) return false;
    c.texture = out.texture;
    c.dst = {std::round(x) - float(t.outline), std::round(y) - float(t.outline), float(out.w), float(out.h)};
    return true;
}

// --- advertisement overlay -----------------------------------------------

void SceneRenderer::DrawAdsOverlay() {
    const AdsOverlayView v = AdsService::overlay();
    if (!v.visible) return;
    int W = 0, H = 0;
    SDL_GetRendererOutputSize(renderer_, &W, &H);
    const float w = float(W), h = float(H);
    const float unit = std::min(w / 1920.f, h / 1080.f);
    FillRect({0.f, 0.f, w, h}, Color(0.03f, 0.03f, 0.06f, 0.96f));
    // The "video": a framed picture area with a progress bar under it.
    const SDL_FRect video{w * 0.2f, h * 0.18f, w * 0.6f, h * 0.5f};
    FillRect(video, Color::Hex(0x24324A));
    const float shown = math::Clamp01(1.f - v.secondsLeft / AdsService::videoSeconds);
    FillRect({video.x, video.y + video.h + 12.f * unit, video.w, 10.f * unit}, Color::Hex(0x3A3F48));
    FillRect({video.x, video.y + video.h + 12.f * unit, video.w * shown, 10.f * unit}, Color::Hex(0xFFC83D));
    const auto px = [unit](float size) { return std::max(1, int(std::lround(size * unit))); };
    DrawTextIn("ADVERTISEMENT", "", true, px(84.f), TextAlign::MiddleCenter, video, Color::white(), 0, Color::clear());
    const int seconds = int(std::ceil(std::max(0.f, v.secondsLeft) - 1e-4f));
    DrawTextIn("Ends in " + std::to_string(seconds) + " s", "", false, px(48.f), TextAlign::UpperCenter,
               {0.f, video.y + video.h + 40.f * unit, w, 80.f * unit}, Color(1.f, 1.f, 1.f, 0.85f), 0,
               Color::clear());
    if (!v.skipVisible) return;
    const SDL_FRect skip{v.skipX, v.skipY, v.skipW, v.skipH};
    FillRect(skip, v.skipPressed ? Color::Hex(0x9A9A9A) : Color::Hex(0xEDEDED));
    DrawTextIn("Skip", "", true, px(56.f), TextAlign::MiddleCenter, skip, Color::Hex(0x1A1A1A), 0, Color::clear());
}
