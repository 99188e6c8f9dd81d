#include "core/sdl/SceneRenderer.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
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

// A picture with its own alpha blended over ARGB8888 pixels with SDL's
// software blitters' arithmetic for the picture's format: its MMX blitter's
// for ARGB8888, its generic one's for ABGR8888. Pixels of alpha 0 are left,
// of alpha 255 copied. Checked against SDL itself before use (PixelBlendOk).
Uint32 BlendPixel(Uint32 s, Uint32 d, bool abgr) {
    const Uint32 a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    Uint32 out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const Uint32 sc = s >> shift & 0xFFu, dc = d >> shift & 0xFFu;
        const Uint32 c = abgr ? Uint32(int(dc) + ((int(sc) - int(dc)) * int(a) >> 8)) & 0xFFu
                              : (sc * a >> 8) + (dc * (255u - a) >> 8);
        out |= c << shift;
    }
    const Uint32 da = d >> 24;
    const Uint32 oa = abgr ? (a + (da * (255u - a) >> 8)) & 0xFFu : (a * 255u >> 8) + (da * (255u - a) >> 8);
    return out | oa << 24;
}

// ABGR8888 as ARGB8888: red and blue change places.
Uint32 SwapRedBlue(Uint32 s) {
    const Uint32 rb = s & 0x00FF00FFu;
    return (s & 0xFF00FF00u) | rb << 16 | rb >> 16;
}

void BlendPixels(const Uint32* src, Uint32* dst, int count, bool abgr) {
    int i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi32(255);
    const __m128i ff = _mm_set1_epi16(0x00FF);
    const __m128i alphaLane = _mm_set_epi16(0xFF, 0, 0, 0, 0xFF, 0, 0, 0);
    // Two pixels in 16-bit lanes (B, G, R, A each).
    auto two = [&](__m128i s, __m128i d) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
        const __m128i rest = _mm_xor_si128(a, ff);  // 255 - a
        if (!abgr)
            return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, _mm_or_si128(a, alphaLane)), 8),
                                 _mm_srli_epi16(_mm_mullo_epi16(d, rest), 8));
        // d + ((s - d) * a >> 8), modulo 256: bits 8 to 15 of the product.
        const __m128i colour =
            _mm_and_si128(_mm_add_epi16(d, _mm_srli_epi16(_mm_mullo_epi16(_mm_sub_epi16(s, d), a), 8)), ff);
        const __m128i alpha = _mm_and_si128(_mm_add_epi16(a, _mm_srli_epi16(_mm_mullo_epi16(d, rest), 8)), ff);
        return _mm_or_si128(_mm_andnot_si128(alphaLane, colour), _mm_and_si128(alphaLane, alpha));
    };
    for (; i + 4 <= count; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i alpha = _mm_srli_epi32(s, 24);
        const __m128i none = _mm_cmpeq_epi32(alpha, zero);
        if (_mm_movemask_epi8(none) == 0xFFFF) continue;
        if (abgr) {
            const __m128i rb = _mm_and_si128(s, _mm_set1_epi32(0x00FF00FF));
            s = _mm_or_si128(_mm_andnot_si128(_mm_set1_epi32(0x00FF00FF), s),
                             _mm_or_si128(_mm_slli_epi32(rb, 16), _mm_srli_epi32(rb, 16)));
        }
        const __m128i whole = _mm_cmpeq_epi32(alpha, full);
        if (_mm_movemask_epi8(whole) == 0xFFFF) {  // the inside of a picture: a copy
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i mixed = _mm_packus_epi16(two(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                                               two(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
        const __m128i out = _mm_or_si128(_mm_and_si128(whole, s), _mm_andnot_si128(whole, mixed));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_or_si128(_mm_and_si128(none, d), _mm_andnot_si128(none, out)));
    }
#endif
    for (; i < count; ++i) dst[i] = BlendPixel(abgr ? SwapRedBlue(src[i]) : src[i], dst[i], abgr);
}

// x / 255 for x up to 255 * 255, exactly.
inline Uint32 Div255(Uint32 x) { return (x + 1 + (x >> 8)) >> 8; }

// Where SDL's scaled blit reads from and writes to for a copy of `src` at
// `dst` inside `clip`: its own arithmetic, in doubles, rounded as it rounds.
bool ScaledRects(const SDL_Rect& src, const SDL_Rect& dst, int texW, int texH, const SDL_Rect& clip, SDL_Rect* fromOut,
                 SDL_Rect* toOut) {
    const double sw = double(dst.w) / src.w, sh = double(dst.h) / src.h;
    double dx0 = dst.x, dy0 = dst.y, dx1 = dx0 + dst.w, dy1 = dy0 + dst.h;
    double sx0 = src.x, sy0 = src.y, sx1 = sx0 + src.w, sy1 = sy0 + src.h;
    if (sx0 < 0) dx0 -= sx0 * sw, sx0 = 0;
    if (sx1 > texW) dx1 -= (sx1 - texW) * sw, sx1 = texW;
    if (sy0 < 0) dy0 -= sy0 * sh, sy0 = 0;
    if (sy1 > texH) dy1 -= (sy1 - texH) * sh, sy1 = texH;
    dx0 -= clip.x, dx1 -= clip.x, dy0 -= clip.y, dy1 -= clip.y;
    if (dx0 < 0) sx0 -= dx0 / sw, dx0 = 0;
    if (dx1 > clip.w) sx1 -= (dx1 - clip.w) / sw, dx1 = clip.w;
    if (dy0 < 0) sy0 -= dy0 / sh, dy0 = 0;
    if (dy1 > clip.h) sy1 -= (dy1 - clip.h) / sh, dy1 = clip.h;
    dx0 += clip.x, dx1 += clip.x, dy0 += clip.y, dy1 += clip.y;
    SDL_Rect from{int(std::round(sx0)), int(std::round(sy0)), int(std::round(sx1 - sx0)), int(std::round(sy1 - sy0))};
    SDL_Rect to{int(std::round(dx0)), int(std::round(dy0)), int(std::round(dx1 - dx0)), int(std::round(dy1 - dy0))};
    const SDL_Rect whole{0, 0, texW, texH};
    SDL_IntersectRect(&whole, &from, fromOut);
    SDL_IntersectRect(&clip, &to, toOut);
    return toOut->w > 0 && toOut->h > 0 && fromOut->w > 0 && fromOut->h > 0;
}

// A stretched copy, tinted by `tint`, blended onto ARGB8888 pixels as SDL's
// generic scaled blitter does it: nearest pixel from the middle of each step,
// tint, then the colour times its alpha over the rest. Checked against SDL
// itself before use (ScaledBlendOk).
void BlendScaled(const Uint32* pixels, int texW, int texH, bool abgr, const SDL_Rect& src, const SDL_Rect& dst,
                 const SDL_Rect& clip, SDL_Color tint, Uint32* out, size_t outPitch, std::vector<int>* columns) {
    SDL_Rect from{}, to{};
    if (!ScaledRects(src, dst, texW, texH, clip, &from, &to)) return;
    const int incy = (from.h << 16) / to.h, incx = (from.w << 16) / to.w;
    columns->resize(size_t(to.w));
    Uint32 posx = Uint32(incx / 2);
    for (int x = 0; x < to.w; ++x, posx += Uint32(incx)) (*columns)[size_t(x)] = from.x + int(posx >> 16);
    const Uint32 mod[3] = {tint.b, tint.g, tint.r};
    const bool white = tint.r == 255 && tint.g == 255 && tint.b == 255;  // c * 255 / 255 is c
    Uint32 posy = Uint32(incy / 2);
    for (int y = 0; y < to.h; ++y, posy += Uint32(incy)) {
        const Uint32* row = pixels + size_t(from.y + int(posy >> 16)) * size_t(texW);
        Uint32* d = out + size_t(to.y + y) * outPitch + size_t(to.x);
        for (int x = 0; x < to.w; ++x) {
            const Uint32 s = abgr ? SwapRedBlue(row[(*columns)[size_t(x)]]) : row[(*columns)[size_t(x)]];
            const Uint32 a = Div255((s >> 24) * tint.a);
            if (a == 0) continue;
            if (a == 255 && white) {  // an untinted opaque pixel is copied
                d[x] = s;
                continue;
            }
            const Uint32 dp = d[x];
            Uint32 o = 0;
            for (int k = 0; k < 3; ++k) {
                Uint32 c = s >> (8 * k) & 0xFFu;
                if (!white) c = Div255(c * mod[k]);
                if (a < 255) c = Div255(c * a);
                o |= (c + Div255((255 - a) * (dp >> (8 * k) & 0xFFu))) << (8 * k);
            }
            o |= (a + Div255((255 - a) * (dp >> 24))) << 24;
            d[x] = o;
        }
    }
}

// Each row's first and last pixel that shows (alpha above 0).
std::vector<std::pair<int, int>> ShowingRows(const std::vector<Uint32>& pixels, int w, int h) {
    std::vector<std::pair<int, int>> rows(size_t(h), {0, 0});
    for (size_t y = 0; y < rows.size(); ++y) {
        const Uint32* row = pixels.data() + y * size_t(w);
        int x0 = 0, x1 = w;
        while (x0 < x1 && (row[x0] >> 24) == 0) ++x0;
        while (x1 > x0 && (row[x1 - 1] >> 24) == 0) --x1;
        rows[y] = {x0, x1};
    }
    return rows;
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer)
    : renderer_(renderer), textures_(renderer), texts_(renderer) {
    if (renderer_) SetRenderer(renderer_);
}

void SceneRenderer::SetRenderer(SDL_Renderer* renderer) {
    renderer_ = renderer;
    textures_.SetRenderer(renderer);
    texts_.SetRenderer(renderer);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // Redrawing only what changed pays off where every pixel is drawn by the
    // processor; a GPU draws the whole frame for less than the bookkeeping.
    SDL_RendererInfo info{};
    software_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    processor_ = software_;
    targets_ = software_ && (info.flags & SDL_RENDERER_TARGETTEXTURE);
}

void SceneRenderer::SetRasterisedByProcessor(bool on) {
    SDL_RendererInfo info{};
    processor_ = software_ || on;
    targets_ = processor_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE);
    Invalidate();
}

SceneRenderer::~SceneRenderer() {
    DropTurned();
    if (screen_) SDL_DestroyTexture(screen_);
    if (strip_) SDL_DestroyTexture(strip_);
}

bool SceneRenderer::Draw() {
    ++frameNumber_;
    SDL_GetRendererOutputSize(renderer_, &outW_, &outH_);
    // A few pixels per screen pixel: the pictures of one scene and the panels
    // it opens fit, while what an old scene left is evicted.
    textures_.SetByteBudget(std::max<size_t>(size_t(48) << 20, size_t(outW_) * size_t(outH_) * 4 * 6));
    textures_.MarkFrame(frameNumber_);
    // Kept turns go when not drawn for a while.
    if (turns_.size() > 4096) {
        DropTurned();
    }
    if (frameNumber_ % 120 == 0) {
        std::erase_if(copies_, [this](auto& entry) {
            if (entry.second.lastUsed + 120 >= frameNumber_) return false;
            copyBytes_ -= entry.second.pixels.size() * 4;
            return true;
        });
    }
    if (frameNumber_ % 120 == 0 && !turns_.empty()) {
        std::erase_if(turns_, [this](auto& entry) {
            const Turn& t = entry.second;
            if (t.lastUsed + 120 >= frameNumber_) return false;
            if (t.texture) {
                SDL_DestroyTexture(t.texture);
                turnBytes_ -= size_t(t.w) * size_t(t.h) * 4 + t.pixels.size() * 4;
            }
            return true;
        });
    }
    textures_.Hold(true);
    texts_.Hold(true);
    frame_.Clear();
    recording_ = true;
    DrawWorld();
    DrawUI();
    DrawAdsOverlay();
    recording_ = false;
    const bool drawn = Flush();
    stats_.drawn = drawn;
    if (drawn) ++stats_.framesDrawn;
    textures_.Hold(false);
    texts_.Hold(false);
    // The first frame of a new scene: what only the old one drew goes.
    const void* scene = Engine::exists() ? static_cast<const void*>(Engine::current().activeScene()) : nullptr;
    if (scene != lastScene_) {
        lastScene_ = scene;
        textures_.DropUnusedSince(frameNumber_);
        textures_.DropKeptOfEarlierScenes();
        texts_.StopKeepingBefore(textsPreparedFor_);
        finishes_.clear();
        DropTurned();
        DropCopies();
        parts_.clear();
    }
    return drawn;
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
    Invalidate();  // drawn past the kept frame
}

bool SceneRenderer::Resolve(const Frame& f, Command& c) {
    if (c.text >= 0) {
        const int t = c.text;
        c.text = -1;
        if (size_t(t) >= f.texts.size() || !ResolveText(f.texts[size_t(t)], c)) return false;
        c.serial = SerialOf(c.texture);
        return true;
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
    c.serial = SerialOf(c.texture);
    if (c.kind == K::Copy) {
        c.hasSrc = true;
        c.src = {0, 0, std::max(1, int(std::lround(float(raster.width) * c.fill))), raster.height};
        c.dst.w *= c.fill;
    }
    // Turned or flipped copies leave transparent corners: those always blend.
    c.blend = raster.opaque && c.color.a == 255 && straight ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (c.kind == K::CopyEx && c.angle != 0.0 && software_) Turned(c);
    return true;
}

uint64_t SceneRenderer::SerialOf(SDL_Texture* texture) {
    if (!texture) return 0;
    if (void* kept = SDL_GetTextureUserData(texture)) return uint64_t(reinterpret_cast<uintptr_t>(kept));
    const uintptr_t serial = ++lastSerial_;
    SDL_SetTextureUserData(texture, reinterpret_cast<void*>(serial));
    return serial;
}

size_t SceneRenderer::TurnKeyHash::operator()(const TurnKey& k) const {
    size_t h = std::hash<uint64_t>{}(k.serial);
    // Pairs are packed in 64 bits on every target: size_t is 32 bits in the browser.
    auto mix = [&h](uint64_t v) { h ^= size_t(v + 0x9E3779B97F4A7C15ull) + (h << 6) + (h >> 2); };
    mix(std::hash<double>{}(k.angle));
    mix(uint64_t(uint32_t(k.w)) << 32 | uint32_t(k.h));
    mix(std::hash<float>{}(k.cx) ^ (std::hash<float>{}(k.cy) << 1));
    mix(uint64_t(uint32_t(k.src.w)) << 32 | uint32_t(k.src.h) | uint64_t(k.flip) << 62);
    return h;
}

void SceneRenderer::DropTurned() {
    for (auto& [key, turn] : turns_)
        if (turn.texture) SDL_DestroyTexture(turn.texture);
    turns_.clear();
    turnBytes_ = 0;
}

bool SceneRenderer::PixelBlendOk(Uint32 format) {
    if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_ABGR8888) return false;
    if (!outputSurface_ || outputSurface_->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    int& known = format == SDL_PIXELFORMAT_ARGB8888 ? blendArgbOk_ : blendAbgrOk_;
    if (known >= 0) return known == 1;
    // Every source channel value over destination values a few apart, of
    // every alpha, at alphas across the range: through SDL's blit and ours.
    known = 0;
    constexpr Uint32 kRows = 32;
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 256, kRows, 32, format);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, 256, kRows, 32, SDL_PIXELFORMAT_ARGB8888);
    std::vector<Uint32> ours(size_t(256) * kRows);
    bool same = src && dst && SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND) == 0;
    const bool abgr = format == SDL_PIXELFORMAT_ABGR8888;
    auto row = [](SDL_Surface* s, Uint32 y) {
        return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * Uint32(s->pitch));
    };
    for (const Uint32 a : {0u, 1u, 37u, 128u, 254u, 255u}) {
        if (!same) break;
        for (Uint32 y = 0; y < kRows; ++y) {
            const Uint32 d = y * 255 / (kRows - 1);
            for (Uint32 x = 0; x < 256; ++x) {
                const Uint32 r = x, g = 255 - x, b = x ^ d;
                row(src, y)[x] = a << 24 | (abgr ? b << 16 | g << 8 | r : r << 16 | g << 8 | b);
                row(dst, y)[x] = ours[y * 256 + x] = d << 24 | d << 16 | (255 - d) << 8 | x;
            }
            BlendPixels(row(src, y), ours.data() + y * 256, 256, abgr);
        }
        same = SDL_BlitSurface(src, nullptr, dst, nullptr) == 0;
        for (Uint32 y = 0; y < kRows && same; ++y) same = std::memcmp(row(dst, y), ours.data() + y * 256, 256 * 4) == 0;
    }
    if (src) SDL_FreeSurface(src);
    if (dst) SDL_FreeSurface(dst);
    known = same ? 1 : 0;
    return same;
}

bool SceneRenderer::BlendableByUs(const Command& c) {
    return c.turnedPixels && c.turnedRows && c.blend == SDL_BLENDMODE_BLEND && c.color.r == 255 && c.color.g == 255 &&
           c.color.b == 255 && c.color.a == 255;
}

bool SceneRenderer::BlendTurnedInPlace(const Command& c, const SDL_Rect* area) {
    if (!BlendableByUs(c) || !incrementalOn_) return false;
    SDL_Surface* s = outputSurface_;
    if (!s || s->w != outW_ || s->h != outH_ || SDL_GetRenderTarget(renderer_) != nullptr) return false;
    const SDL_Rect at{int(c.dst.x) - c.turnedX, int(c.dst.y) - c.turnedY, c.turnedW, c.turnedH};
    BlendRowsInPlace(c.turnedPixels, c.turnedRows, c.turnedAbgr, at, area);
    return true;
}

void SceneRenderer::BlendRowsInPlace(const Uint32* pixels, const std::pair<int, int>* rows, bool abgr,
                                     const SDL_Rect& at, const SDL_Rect* area) {
    SDL_Surface* s = outputSurface_;
    const SDL_Rect screen{0, 0, outW_, outH_};
    SDL_Rect clip{};
    SDL_Rect cut{};
    if (!SDL_IntersectRect(&screen, area ? area : &screen, &clip) || !SDL_IntersectRect(&at, &clip, &cut)) return;
    SDL_RenderFlush(renderer_);  // what was queued before lands first
    for (int y = cut.y; y < cut.y + cut.h; ++y) {
        const std::pair<int, int> shows = rows[y - at.y];
        const int x0 = std::max(cut.x, at.x + shows.first), x1 = std::min(cut.x + cut.w, at.x + shows.second);
        if (x1 <= x0) continue;
        const Uint32* from = pixels + size_t(y - at.y) * size_t(at.w) + size_t(x0 - at.x);
        Uint32* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + size_t(y) * size_t(s->pitch)) + x0;
        BlendPixels(from, to, x1 - x0, abgr);
    }
}

const SceneRenderer::Pixels* SceneRenderer::CopyPixels(const Command& c, Uint32 format, int tw, int th) {
    // Its pixels are read back once it has been drawn in two frames: most
    // pictures are drawn once and kept in the frame.
    Pixels& p = copies_[c.serial];
    if (p.lastUsed != frameNumber_) ++p.frames;
    p.lastUsed = frameNumber_;
    if (p.pixels.empty()) {
        if (p.frames < 2 || p.failed || copyBytes_ + size_t(tw) * size_t(th) * 4 > (size_t(48) << 20)) return nullptr;
        if (!ReadBack(c.texture, format, tw, th, &p.pixels)) {
            p.failed = true;
            return nullptr;
        }
        p.rows = ShowingRows(p.pixels, tw, th);
        p.abgr = format == SDL_PIXELFORMAT_ABGR8888;
        copyBytes_ += p.pixels.size() * 4;
    }
    return &p;
}

bool SceneRenderer::BlendCopyInPlace(const Command& c, const SDL_Rect* area) {
    // A plain copy of a picture with its own alpha, untinted, at its own size.
    if (!c.texture || c.serial == 0 || c.blend != SDL_BLENDMODE_BLEND || c.color.r != 255 || c.color.g != 255 ||
        c.color.b != 255 || c.color.a != 255 || !targets_ || !incrementalOn_)
        return false;
    SDL_Surface* s = outputSurface_;
    if (!s || s->w != outW_ || s->h != outH_ || SDL_GetRenderTarget(renderer_) != nullptr) return false;
    Uint32 format = 0;
    int tw = 0, th = 0;
    if (SDL_QueryTexture(c.texture, &format, nullptr, &tw, &th) != 0) return false;
    if (c.hasSrc && (c.src.x != 0 || c.src.y != 0 || c.src.w != tw || c.src.h != th)) return false;
    if (int(c.dst.w) != tw || int(c.dst.h) != th || !PixelBlendOk(format)) return false;
    const Pixels* p = CopyPixels(c, format, tw, th);
    if (!p) return false;
    // Placed where SDL's software renderer places a copy: its corner cut to whole pixels.
    BlendRowsInPlace(p->pixels.data(), p->rows.data(), p->abgr, SDL_Rect{int(c.dst.x), int(c.dst.y), tw, th}, area);
    return true;
}

bool SceneRenderer::ScaledBlendOk(Uint32 format) {
    if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_ABGR8888) return false;
    if (!outputSurface_ || outputSurface_->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    int& known = format == SDL_PIXELFORMAT_ARGB8888 ? scaledArgbOk_ : scaledAbgrOk_;
    if (known >= 0) return known == 1;
    // A small picture of every alpha stretched and shrunk, cropped, clipped
    // and tinted by SDL's own software renderer and by us, over the same
    // pixels.
    known = 0;
    constexpr int kW = 96, kH = 64, kTw = 23, kTh = 17;
    const bool abgr = format == SDL_PIXELFORMAT_ABGR8888;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = out ? SDL_CreateSoftwareRenderer(out) : nullptr;
    SDL_Texture* t = r ? SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STATIC, kTw, kTh) : nullptr;
    std::vector<Uint32> pic(size_t(kTw) * kTh), ours(size_t(kW) * kH), columns;
    std::vector<int> cols;
    for (int i = 0; i < kTw * kTh; ++i) {
        const Uint32 a = Uint32(i * 37 % 256), x = Uint32(i * 11 % 256), y = Uint32(i * 5 % 256);
        pic[size_t(i)] = (i % 7 == 0 ? 0u : i % 5 == 0 ? 255u : a) << 24 | x << 16 | (255 - x) << 8 | y;
    }
    bool same = t && SDL_UpdateTexture(t, nullptr, pic.data(), kTw * 4) == 0 &&
                SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND) == 0 &&
                SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest) == 0;
    struct Case {
        SDL_Rect src;
        SDL_FRect dst;
        SDL_Rect clip;
        SDL_Color tint;
    };
    const Case cases[] = {
        {{0, 0, kTw, kTh}, {3.7f, 2.2f, 61.6f, 40.9f}, {0, 0, kW, kH}, {255, 255, 255, 255}},
        {{0, 0, kTw, kTh}, {10.f, 9.f, 17.f, 11.f}, {0, 0, kW, kH}, {255, 255, 255, 160}},
        {{2, 3, 15, 11}, {5.5f, 1.f, 80.f, 55.f}, {17, 9, 41, 23}, {250, 120, 7, 201}},
        {{0, 0, kTw, kTh}, {0.f, 0.f, 95.f, 63.f}, {31, 0, 3, 64}, {255, 255, 255, 1}},
        {{1, 0, 21, kTh}, {40.f, 20.f, 29.f, 19.f}, {45, 21, 50, 40}, {99, 255, 255, 255}},
    };
    for (const Case& k : cases) {
        if (!same) break;
        for (int i = 0; i < kW * kH; ++i) {
            const Uint32 v = Uint32(i * 13 % 256), w = Uint32(i * 3 % 256);
            ours[size_t(i)] = static_cast<Uint32*>(out->pixels)[i] = w << 24 | v << 16 | w << 8 | (255 - v);
        }
        SDL_SetTextureColorMod(t, k.tint.r, k.tint.g, k.tint.b);
        SDL_SetTextureAlphaMod(t, k.tint.a);
        SDL_RenderSetClipRect(r, &k.clip);
        same = SDL_RenderCopyF(r, t, &k.src, &k.dst) == 0;
        SDL_RenderFlush(r);
        const SDL_Rect at{int(k.dst.x), int(k.dst.y), int(k.dst.w), int(k.dst.h)};
        BlendScaled(pic.data(), kTw, kTh, abgr, k.src, at, k.clip, k.tint, ours.data(), kW, &cols);
        same = same && out->pitch == kW * 4 && std::memcmp(out->pixels, ours.data(), ours.size() * 4) == 0;
    }
    if (t) SDL_DestroyTexture(t);
    if (r) SDL_DestroyRenderer(r);
    if (out) SDL_FreeSurface(out);
    known = same ? 1 : 0;
    return same;
}

bool SceneRenderer::BlendScaledInPlace(const Command& c, const SDL_Rect* area) {
    // A stretched copy of a picture with its own alpha, tinted or not.
    (void)area;  // the renderer's clip is what SDL clips to
    if (!c.texture || c.serial == 0 || c.blend != SDL_BLENDMODE_BLEND || !targets_ || !incrementalOn_) return false;
    SDL_Surface* s = outputSurface_;
    if (!s || s->w != outW_ || s->h != outH_ || SDL_GetRenderTarget(renderer_) != nullptr) return false;
    Uint32 format = 0;
    int tw = 0, th = 0;
    if (SDL_QueryTexture(c.texture, &format, nullptr, &tw, &th) != 0) return false;
    SDL_ScaleMode mode{};
    if (SDL_GetTextureScaleMode(c.texture, &mode) != 0 || mode != SDL_ScaleModeNearest) return false;
    float sx = 0.f, sy = 0.f;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    SDL_Rect view{};
    SDL_RenderGetViewport(renderer_, &view);
    if (sx != 1.f || sy != 1.f || view.x != 0 || view.y != 0) return false;
    const SDL_Rect whole{0, 0, tw, th};
    SDL_Rect src = whole;
    if (c.hasSrc && !SDL_IntersectRect(&c.src, &whole, &src)) return false;
    // Placed as SDL's software renderer places it: each figure cut to a whole pixel.
    const SDL_Rect at{int(c.dst.x), int(c.dst.y), int(c.dst.w), int(c.dst.h)};
    // At its own size it is an unscaled blit; reaching past the output, SDL
    // stretches it into a picture of its own first.
    if ((at.w == src.w && at.h == src.h) || at.w <= 0 || at.h <= 0) return false;
    if (at.x < 0 || at.y < 0 || at.x + at.w > s->w || at.y + at.h > s->h) return false;
    if (!ScaledBlendOk(format)) return false;
    const Pixels* p = CopyPixels(c, format, tw, th);
    if (!p) return false;
    SDL_Rect clip{0, 0, s->w, s->h};
    if (SDL_RenderIsClipEnabled(renderer_)) {
        SDL_Rect set{};
        SDL_RenderGetClipRect(renderer_, &set);
        const SDL_Rect screen = clip;
        if (!SDL_IntersectRect(&screen, &set, &clip)) return true;  // nothing of it shows
    }
    SDL_RenderFlush(renderer_);  // what was queued before lands first
    BlendScaled(p->pixels.data(), tw, th, p->abgr, src, at, clip, c.color, static_cast<Uint32*>(s->pixels),
                size_t(s->pitch) / 4, &columns_);
    return true;
}

bool SceneRenderer::ReadBack(SDL_Texture* texture, Uint32 format, int w, int h, std::vector<Uint32>* pixels) {
    // Copied as it is onto a target of its own format, and read from there.
    SDL_Texture* target = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) return false;
    SDL_RenderFlush(renderer_);
    SDL_Texture* was = SDL_GetRenderTarget(renderer_);
    SDL_Rect clip{};
    SDL_RenderGetClipRect(renderer_, &clip);
    bool ok = SDL_SetRenderTarget(renderer_, target) == 0;
    if (ok) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        // Its own pixels, whatever tint the copy at hand gives it.
        Uint8 r = 255, g = 255, b = 255, a = 255;
        SDL_GetTextureColorMod(texture, &r, &g, &b);
        SDL_GetTextureAlphaMod(texture, &a);
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        pixels->resize(size_t(w) * size_t(h));
        ok = SDL_RenderCopy(renderer_, texture, nullptr, nullptr) == 0 &&
             SDL_RenderReadPixels(renderer_, nullptr, format, pixels->data(), w * 4) == 0;
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(texture, r, g, b);
        SDL_SetTextureAlphaMod(texture, a);
    }
    SDL_SetRenderTarget(renderer_, was);
    if (clip.w > 0 && clip.h > 0) SDL_RenderSetClipRect(renderer_, &clip);
    SDL_DestroyTexture(target);
    if (!ok) pixels->clear();
    return ok;
}

void SceneRenderer::Turned(Command& c) {
    // SDL's software renderer turns the whole-pixel size of the copy about
    // its centre and blits the result at the whole-pixel corner: turned once
    // into a texture, at a whole-pixel offset, and copied from there, the
    // pixels are the same.
    const int w = int(c.dst.w), h = int(c.dst.h);
    if (w <= 0 || h <= 0 || c.blend != SDL_BLENDMODE_BLEND) return;
    int tw = 0, th = 0;
    Uint32 format = 0;
    if (SDL_QueryTexture(c.texture, &format, nullptr, &tw, &th) != 0) return;
    const SDL_Rect src = c.hasSrc ? c.src : SDL_Rect{0, 0, tw, th};
    const TurnKey key{c.serial, src, w, h, c.flip, c.angle, c.center.x, c.center.y};
    auto found = turns_.find(key);
    if (found == turns_.end()) {
        // Seen once: drawn as it is. An arrow in flight turns anew every frame.
        Turn seen;
        seen.lastUsed = frameNumber_;
        turns_.emplace(key, std::move(seen));
        return;
    }
    Turn& turn = found->second;
    turn.lastUsed = frameNumber_;
    if (!turn.texture) {
        // Room for the turned rectangle however SDL rounds its bounds.
        const double a = c.angle * 3.14159265358979323846 / 180.0;
        const double cs = std::cos(a), sn = std::sin(a);
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        for (int k = 0; k < 4; ++k) {
            const double px = (k & 1 ? w : 0) - c.center.x, py = (k & 2 ? h : 0) - c.center.y;
            for (double sign : {1.0, -1.0}) {
                const double x = c.center.x + px * cs - sign * py * sn, y = c.center.y + sign * px * sn + py * cs;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        }
        constexpr int kMargin = 4;
        turn.x = kMargin - int(std::floor(x0));
        turn.y = kMargin - int(std::floor(y0));
        turn.w = int(std::ceil(x1)) + turn.x + kMargin;
        turn.h = int(std::ceil(y1)) + turn.y + kMargin;
        const size_t bytes = size_t(turn.w) * size_t(turn.h) * 4;
        if (turnBytes_ + 2 * bytes > (size_t(48) << 20)) return;  // drawn as it is
        // SDL turns the picture itself only when it needs neither a stretch,
        // a crop nor a conversion; else a copy of it made in ARGB8888. The
        // turn is kept in the format it comes out in, which decides how its
        // alpha is blended.
        const bool own = src.x == 0 && src.y == 0 && src.w == w && src.h == h && src.w == tw && src.h == th &&
                         SDL_BITSPERPIXEL(format) == 32 && SDL_PIXELLAYOUT(format) == SDL_PACKEDLAYOUT_8888 &&
                         SDL_ISPIXELFORMAT_ALPHA(format);
        SDL_Texture* target = SDL_CreateTexture(renderer_, own ? format : Uint32(SDL_PIXELFORMAT_ARGB8888),
                                                SDL_TEXTUREACCESS_TARGET, turn.w, turn.h);
        if (!target) return;
        SDL_Texture* was = SDL_GetRenderTarget(renderer_);
        if (SDL_SetRenderTarget(renderer_, target) != 0) {
            SDL_DestroyTexture(target);
            SDL_SetRenderTarget(renderer_, was);
            return;
        }
        // Copied as it is onto a clear texture: the turned pixels themselves.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(c.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(c.texture, 255);
        const SDL_FRect at{float(turn.x), float(turn.y), float(w), float(h)};
        SDL_RenderCopyExF(renderer_, c.texture, &src, &at, c.angle, &c.center, SDL_RendererFlip(c.flip));
        // Its pixels too, where they can be blended straight onto the output.
        const Uint32 made = own ? format : Uint32(SDL_PIXELFORMAT_ARGB8888);
        if (outputSurface_ && PixelBlendOk(made)) {
            turn.pixels.resize(size_t(turn.w) * size_t(turn.h));
            turn.abgr = made == SDL_PIXELFORMAT_ABGR8888;
            if (SDL_RenderReadPixels(renderer_, nullptr, made, turn.pixels.data(), turn.w * 4) != 0) turn.pixels = {};
            // A turned arrow fills a thin slant of its square.
            if (!turn.pixels.empty()) turn.rows = ShowingRows(turn.pixels, turn.w, turn.h);
        }
        SDL_SetRenderTarget(renderer_, was);
        SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
        turn.texture = target;
        turnBytes_ += bytes + turn.pixels.size() * 4;
    }
    c.turned = turn.texture;
    c.turnedX = turn.x;
    c.turnedY = turn.y;
    c.turnedW = turn.w;
    c.turnedH = turn.h;
    c.turnedPixels = turn.pixels.empty() ? nullptr : turn.pixels.data();
    c.turnedRows = turn.rows.empty() ? nullptr : turn.rows.data();
    c.turnedAbgr = turn.abgr;
}

void SceneRenderer::Execute(const Frame& f, const SDL_Rect* area, size_t begin, size_t end) {
    using K = Command::Kind;
    const bool whole =
        !area || (area->x <= 0 && area->y <= 0 && area->x + area->w >= outW_ && area->y + area->h >= outH_);
    for (size_t i = begin; i < end; ++i) {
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
            if ((c.kind == K::Copy || (c.angle == 0.0 && c.flip == 0 && !c.turned)) &&
                (BlendCopyInPlace(c, area) || BlendScaledInPlace(c, area))) {
                break;
            } else if (c.kind == K::Copy) {
                SDL_RenderCopyF(renderer_, c.texture, c.hasSrc ? &c.src : nullptr, &c.dst);
            } else if (c.turned && BlendTurnedInPlace(c, area)) {
                break;
            } else if (c.turned) {
                SDL_SetTextureColorMod(c.turned, c.color.r, c.color.g, c.color.b);
                SDL_SetTextureAlphaMod(c.turned, c.color.a);
                const SDL_Rect at{int(c.dst.x) - c.turnedX, int(c.dst.y) - c.turnedY, c.turnedW, c.turnedH};
                SDL_RenderCopy(renderer_, c.turned, nullptr, &at);
            } else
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
    if (x.kind != y.kind || x.blend != y.blend || x.serial != y.serial || !sameColor(x.color, y.color) ||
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
        if (c.turned) {
            // Drawn as a plain copy of its kept turn: that rectangle and no more.
            const float x = float(int(c.dst.x) - c.turnedX), y = float(int(c.dst.y) - c.turnedY);
            return around(x, y, x + float(c.turnedW), y + float(c.turnedH), 0.f);
        }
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
        if (c.turned) return true;  // a plain copy of its kept turn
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

bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

long long areaOf(const SDL_Rect& r) { return (long long)r.w * r.h; }

// What of `r` lies outside `cut`: up to four rectangles, those above and
// below it full width, those beside it as tall as the cut.
void subtract(const SDL_Rect& r, const SDL_Rect& cut, std::vector<SDL_Rect>& out) {
    SDL_Rect in{};
    if (!SDL_IntersectRect(&r, &cut, &in)) {
        out.push_back(r);
        return;
    }
    if (in.y > r.y) out.push_back({r.x, r.y, r.w, in.y - r.y});
    if (in.y + in.h < r.y + r.h) out.push_back({r.x, in.y + in.h, r.w, r.y + r.h - in.y - in.h});
    if (in.x > r.x) out.push_back({r.x, in.y, in.x - r.x, in.h});
    if (in.x + in.w < r.x + r.w) out.push_back({in.x + in.w, in.y, r.x + r.w - in.x - in.w, in.h});
}

// The marked rectangles made disjoint: two that overlap become their
// bounding box where that is no larger than the two apart, else the later
// gives up what the earlier covers. The bounding boxes alone would join a
// moving board, a drifting cloud and a word beside them into a block of
// screen most of which did not change.
void disjoin(std::vector<SDL_Rect>& rects) {
    std::vector<SDL_Rect> out, todo(rects.rbegin(), rects.rend());
    while (!todo.empty()) {
        const SDL_Rect r = todo.back();
        todo.pop_back();
        const auto hit =
            std::find_if(out.begin(), out.end(), [&r](const SDL_Rect& o) { return SDL_HasIntersection(&r, &o); });
        if (hit == out.end()) {
            out.push_back(r);
            continue;
        }
        SDL_Rect joined{};
        SDL_UnionRect(&r, &*hit, &joined);
        if (areaOf(joined) <= areaOf(r) + areaOf(*hit)) {
            out.erase(hit);
            todo.push_back(joined);
        } else {
            subtract(r, *hit, todo);
        }
    }
    rects = std::move(out);
}

// Adds `box` to disjoint rectangles so that one of them holds it whole:
// those it meets are joined to it where that is cheap or they hold such a
// box themselves (`whole`), else they give up what it covers.
void addWhole(std::vector<SDL_Rect>& rects, std::vector<char>& whole, SDL_Rect box) {
    for (bool again = true; again;) {
        again = false;
        for (size_t i = 0; i < rects.size(); ++i) {
            if (!SDL_HasIntersection(&box, &rects[i])) continue;
            SDL_Rect joined{};
            SDL_UnionRect(&box, &rects[i], &joined);
            const bool join = whole[i] || areaOf(joined) <= areaOf(box) + areaOf(rects[i]);
            const SDL_Rect other = rects[i];
            rects.erase(rects.begin() + std::ptrdiff_t(i));
            whole.erase(whole.begin() + std::ptrdiff_t(i));
            if (join) {
                box = joined;
            } else {
                std::vector<SDL_Rect> pieces;
                subtract(other, box, pieces);
                rects.insert(rects.end(), pieces.begin(), pieces.end());
                whole.insert(whole.end(), pieces.size(), 0);
            }
            again = true;
            break;
        }
    }
    rects.push_back(box);
    whole.push_back(1);
}

}  // namespace

std::vector<SDL_Rect> SceneRenderer::Damage(const Frame& now, size_t n, const Frame& before, size_t m) const {
    // A pixel comes out as last frame's when the commands touching it are
    // the same, in the same order. Commands are matched between the frames
    // in order (common start, common end, longest common run between);
    // a command left unmatched on either side marks its pixels.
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
    disjoin(rects);
    // A command that is only exact drawn whole, and is cut by a marked
    // rectangle, marks all of itself, in one rectangle.
    std::vector<char> whole(rects.size(), 0);
    for (bool grown = true; grown && !rects.empty();) {
        grown = false;
        for (size_t i = 0; i < n && !grown; ++i) {
            const SDL_Rect box = Box(now, now.commands[i]);
            if (box.w <= 0 || box.h <= 0 || ClipExact(now.commands[i])) continue;
            const bool cut = std::any_of(rects.begin(), rects.end(), [&box](const SDL_Rect& r) {
                return SDL_HasIntersection(&box, &r) && !contains(r, box);
            });
            if (!cut) continue;
            addWhole(rects, whole, box);
            grown = true;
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

bool SceneRenderer::Flush() {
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
    stats_.fromBase = 0;
    stats_.skipped = int(first);
    stats_.turned = int(std::count_if(f.commands.begin(), f.commands.end(), [](const Command& c) { return c.turned; }));
    stats_.turnedByUs = int(std::count_if(f.commands.begin(), f.commands.end(), BlendableByUs));

    const size_t n = f.commands.size();
    const SDL_Rect screen{0, 0, outW_, outH_};
    const bool sameOutput = lastW_ == outW_ && lastH_ == outH_;
    if (!incremental() || outW_ <= 0 || outH_ <= 0) {
        // Where the whole frame is drawn every time, a frame that is the one
        // shown still need not be drawn at all.
        if (incrementalOn_ && shownValid_ && sameOutput && n == last_.commands.size() && SameRun(f, 0, last_, 0, n)) {
            stats_.rects = 0;
            stats_.redrawn = 0;
            std::swap(last_, frame_);
            return false;
        }
        Execute(f, nullptr);
        stats_.rects = 1;
        stats_.redrawn = (long long)outW_ * outH_;
        stats_.veiled = false;
        // Drawn on an output that keeps it, the frame is the one to go on
        // from; a frame kept in a texture stays what that texture shows.
        if (processor_ && (underSaved_ || (!keptInOutput_ && keptValid_))) {
            // The frame beneath a veil, or in a texture, stays what was kept.
            shownValid_ = false;
        } else if (processor_ && outputKeepsPixels_) {
            KeepDrawn(n);
            keptValid_ = true;
            keptInOutput_ = true;
            shownValid_ = true;
        } else {
            KeepDrawn(0);
            keptValid_ = false;
            shownValid_ = true;
        }
        return true;
    }
    const size_t veil = Veil(f);
    const bool veiled = veil < n;
    if (veiled && outputSurface_ && outputKeepsPixels_) return FlushVeiledInPlace(f, veil, sameOutput);
    if (underSaved_ && hadVeil_ && shownValid_ && keptInOutput_ && outputKeepsPixels_) {
        // The veil holds: the output shows the last frame whole, veil and all,
        // and goes on from there as from any frame.
        underSaved_ = false;
        lastUnder_ = last_.commands.size();
    } else if (underSaved_) {
        // The veil has gone: the output takes the frame that was beneath it.
        underSaved_ = false;
        shownValid_ = false;
        if (outputSurface_ && under_.size() == size_t(outW_) * size_t(outH_) && outputSurface_->w == outW_ &&
            outputSurface_->h == outH_) {
            SDL_RenderFlush(renderer_);
            CopyUnder(screen, true);
        } else {
            keptValid_ = false;
        }
    }
    // Where the output does not keep its pixels from frame to frame, or a
    // veil lies over the frame, the frame is kept in a texture of its own
    // and copied out.
    const bool inTexture = !outputKeepsPixels_ || veiled;
    if (inTexture && !EnsureScreenTexture()) {
        targets_ = false;  // no texture to keep the frame in: draw every frame whole
        Execute(f, nullptr);
        KeepDrawn(0);
        keptValid_ = false;
        shownValid_ = false;
        return true;
    }
    if (inTexture && keptInOutput_) keptValid_ = false;  // the texture holds nothing yet
    if (!inTexture && !keptInOutput_ && keptValid_) {
        // The veil has gone: the output goes on from the kept frame.
        SDL_SetTextureBlendMode(screen_, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer_, screen_, nullptr, nullptr);
        shownValid_ = false;
    }
    keptInOutput_ = !inTexture;
    const bool whole = !keptValid_ || !sameOutput;
    std::vector<SDL_Rect> rects = whole ? std::vector<SDL_Rect>{screen} : Damage(f, veil, last_, lastUnder_);
    const size_t lastOver = last_.commands.size() - lastUnder_;
    const bool sameOver = n - veil == lastOver && SameRun(f, veil, last_, lastUnder_, lastOver);
    stats_.redrawn = 0;
    stats_.veiled = veiled;
    stats_.fromBase = 0;
    if (!inTexture && !rects.empty() && BuildBase(f, veil)) rects = {screen};  // drawn whole, the base first
    stats_.rects = int(rects.size());
    if (rects.empty() && shownValid_ && sameOver) {
        KeepDrawn(veil);
        return false;
    }
    if (inTexture) SDL_SetRenderTarget(renderer_, screen_);
    const size_t base = inTexture ? 0 : Base(f, veil);
    stats_.fromBase = int(base);
    for (const SDL_Rect& r : rects) {
        SDL_RenderSetClipRect(renderer_, &r);
        if (base > 0) CopyBase(r);
        Execute(f, &r, base, veil);
        stats_.redrawn += (long long)r.w * r.h;
    }
    baseBuilt_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (inTexture) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_SetTextureBlendMode(screen_, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer_, screen_, nullptr, nullptr);
        Execute(f, nullptr, veil, n);
    }
    KeepDrawn(veil);
    keptValid_ = true;
    shownValid_ = true;
    return true;
}

namespace {

// One colour at alpha `a` blended over every pixel of `from` into `to`, as
// SDL's surface-alpha blitter blends a copy (d + ((s - d) * a >> 8) per
// channel, floored, opaque result), so the pixels are the very ones a
// translucent fill gives.
#if defined(__x86_64__) && defined(__GNUC__)
// Eight pixels at a time where the processor has AVX2 (the pass is as fast
// as a copy then); the same arithmetic as below.
__attribute__((target("avx2"))) size_t BlendOverWide(const Uint32* from, Uint32* to, size_t count, SDL_Color c) {
    const short r = short(c.r), g = short(c.g), b = short(c.b);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i src = _mm256_set_epi16(0, r, g, b, 0, r, g, b, 0, r, g, b, 0, r, g, b);
    const __m256i alpha = _mm256_set1_epi16(short(c.a));
    const __m256i low = _mm256_set1_epi16(0x00FF);
    const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u));
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
        const __m256i lo = _mm256_unpacklo_epi8(d, zero), hi = _mm256_unpackhi_epi8(d, zero);
        const __m256i lo2 = _mm256_and_si256(
            _mm256_add_epi16(lo, _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(src, lo), alpha), 8)), low);
        const __m256i hi2 = _mm256_and_si256(
            _mm256_add_epi16(hi, _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(src, hi), alpha), 8)), low);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), _mm256_or_si256(_mm256_packus_epi16(lo2, hi2), opaque));
    }
    return i;
}
bool HasWideVectors() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

void BlendOver(const Uint32* from, Uint32* to, size_t count, SDL_Color c) {
    const int a = c.a, sr = c.r, sg = c.g, sb = c.b;
    size_t i = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    if (HasWideVectors()) i = BlendOverWide(from, to, count, c);
#endif
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i src = _mm_set_epi16(0, short(sr), short(sg), short(sb), 0, short(sr), short(sg), short(sb));
    const __m128i alpha = _mm_set1_epi16(short(a));
    const __m128i low = _mm_set1_epi16(0x00FF);
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    // The low 16 bits of the product, shifted without sign, then added
    // modulo 256: the same byte as the floored quotient.
    auto two = [&](__m128i d) {
        const __m128i diff = _mm_mullo_epi16(_mm_sub_epi16(src, d), alpha);
        return _mm_and_si128(_mm_add_epi16(d, _mm_srli_epi16(diff, 8)), low);
    };
    for (; i + 4 <= count; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i out = _mm_packus_epi16(two(_mm_unpacklo_epi8(d, zero)), two(_mm_unpackhi_epi8(d, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_or_si128(out, opaque));
    }
#endif
    auto channel = [a](Uint32 d, int s) { return Uint32(int(d) + (((s - int(d)) * a) >> 8)) & 0xFFu; };
    for (; i < count; ++i) {
        const Uint32 d = from[i];
        to[i] = 0xFF000000u | channel((d >> 16) & 0xFFu, sr) << 16 | channel((d >> 8) & 0xFFu, sg) << 8 |
                channel(d & 0xFFu, sb);
    }
}

}  // namespace

void SceneRenderer::CopyUnder(const SDL_Rect& r, bool toOutput) {
    SDL_Surface* s = outputSurface_;
    for (int y = r.y; y < r.y + r.h; ++y) {
        Uint32* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + size_t(y) * size_t(s->pitch)) + r.x;
        Uint32* kept = under_.data() + size_t(y) * size_t(outW_) + size_t(r.x);
        if (toOutput) std::memcpy(out, kept, size_t(r.w) * 4);
        else std::memcpy(kept, out, size_t(r.w) * 4);
    }
}

bool SceneRenderer::FlushVeiledInPlace(const Frame& f, size_t veil, bool sameOutput) {
    SDL_Surface* s = outputSurface_;
    const SDL_Rect screen{0, 0, outW_, outH_};
    const size_t n = f.commands.size();
    bool whole = !keptValid_ || !sameOutput || !keptInOutput_ || s->w != outW_ || s->h != outH_;
    std::vector<SDL_Rect> rects = whole ? std::vector<SDL_Rect>{screen} : Damage(f, veil, last_, lastUnder_);
    const size_t lastOver = last_.commands.size() - lastUnder_;
    const bool sameOver = n - veil == lastOver && SameRun(f, veil, last_, lastUnder_, lastOver);
    stats_.redrawn = 0;
    stats_.veiled = true;
    if (underSaved_ && rects.empty() && shownValid_ && sameOver) {
        stats_.rects = 0;
        KeepDrawn(veil);
        return false;
    }
    // A scene coming in under its fade settles beneath it: its base is made there.
    if (!rects.empty() && BuildBase(f, veil)) {
        rects = {screen};
        whole = true;
    }
    stats_.rects = int(rects.size());
    // The frame beneath, brought up to date on the output where it changed
    // and kept: where a veil lay already, the output first takes back what
    // was beneath it; on the first veiled frame it shows the last frame.
    const bool resumed = underSaved_ && !whole;
    under_.resize(size_t(outW_) * size_t(outH_));
    SDL_RenderFlush(renderer_);
    const size_t base = Base(f, veil);
    stats_.fromBase = int(base);
    if (resumed && base == 0)
        for (const SDL_Rect& r : rects) CopyUnder(r, true);
    for (const SDL_Rect& r : rects) {
        SDL_RenderSetClipRect(renderer_, &r);
        if (base > 0) CopyBase(r);
        Execute(f, &r, base, veil);
        stats_.redrawn += (long long)r.w * r.h;
    }
    baseBuilt_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderFlush(renderer_);
    if (resumed)
        for (const SDL_Rect& r : rects) CopyUnder(r, false);
    underSaved_ = true;
    // The veil over all of it, then what lies on the veil. A first veiled
    // frame keeps each row beneath as it goes, while the row is at hand.
    for (int y = 0; y < outH_; ++y) {
        Uint32* kept = under_.data() + size_t(y) * size_t(outW_);
        Uint32* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + size_t(y) * size_t(s->pitch));
        if (!resumed) std::memcpy(kept, out, size_t(outW_) * 4);
        BlendOver(kept, out, size_t(outW_), f.commands[veil].color);
    }
    Execute(f, nullptr, veil + 1, n);
    KeepDrawn(veil);
    keptValid_ = true;
    keptInOutput_ = true;
    shownValid_ = true;
    return true;
}

bool SceneRenderer::BaseUsable() const {
    const SDL_Surface* s = outputSurface_;
    return s && outputKeepsPixels_ && s->w == outW_ && s->h == outH_ && s->format->format == SDL_PIXELFORMAT_ARGB8888;
}

size_t SceneRenderer::Base(const Frame& f, size_t under) {
    if (baseCount_ == 0) return 0;
    if (!BaseUsable() || baseW_ != outW_ || baseH_ != outH_ || under < baseCount_ ||
        !SameRun(f, 0, baseFrame_, 0, baseCount_)) {
        baseCount_ = 0;
        return 0;
    }
    return baseCount_;
}

bool SceneRenderer::BuildBase(const Frame& f, size_t under) {
    // The start of the list shared with the last frame.
    size_t p = 0;
    while (p < under && p < lastUnder_ && Same(f, p, last_, p)) ++p;
    stableFrames_ = p == lastPrefix_ ? stableFrames_ + 1 : 0;
    lastPrefix_ = p;
    const bool current = baseCount_ > 0 && baseCount_ <= p && SameRun(f, 0, baseFrame_, 0, baseCount_);
    // Worth one whole redraw: at least two pictures, unchanged for half a
    // second, and more of them than the base holds now.
    if (!BaseUsable() || p < 2 || p >= under || stableFrames_ < 30 || (current && p <= baseCount_)) return false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    Execute(f, nullptr, 0, p);
    SDL_RenderFlush(renderer_);
    base_.resize(size_t(outW_) * size_t(outH_));
    SDL_Surface* s = outputSurface_;
    for (int y = 0; y < outH_; ++y)
        std::memcpy(base_.data() + size_t(y) * size_t(outW_),
                    static_cast<const Uint8*>(s->pixels) + size_t(y) * size_t(s->pitch), size_t(outW_) * 4);
    baseFrame_ = f;
    baseCount_ = p;
    baseW_ = outW_;
    baseH_ = outH_;
    baseBuilt_ = true;
    return true;
}

void SceneRenderer::CopyBase(const SDL_Rect& r) {
    if (baseBuilt_) return;  // drawn this frame: the output holds it already
    SDL_RenderFlush(renderer_);
    SDL_Surface* s = outputSurface_;
    for (int y = r.y; y < r.y + r.h; ++y)
        std::memcpy(static_cast<Uint8*>(s->pixels) + size_t(y) * size_t(s->pitch) + size_t(r.x) * 4,
                    base_.data() + size_t(y) * size_t(outW_) + size_t(r.x), size_t(r.w) * 4);
}

bool SceneRenderer::EnsureScreenTexture() {
    if (!screen_ || screenW_ != outW_ || screenH_ != outH_) {
        if (screen_) SDL_DestroyTexture(screen_);
        screen_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, outW_, outH_);
        screenW_ = outW_;
        screenH_ = outH_;
        if (!keptInOutput_) keptValid_ = false;
    }
    if (!screen_ || SDL_SetRenderTarget(renderer_, screen_) != 0) {
        SDL_SetRenderTarget(renderer_, nullptr);
        return false;
    }
    SDL_SetRenderTarget(renderer_, nullptr);
    return true;
}

size_t SceneRenderer::Veil(const Frame& f) {
    const size_t n = f.commands.size();
    // The top-most translucent fill over the whole screen; a veil only while
    // it changes (a fade), for a still one (a panel's dim) is drawn once
    // into the kept frame and then costs nothing.
    size_t i = n;
    while (i-- > 0) {
        const Command& c = f.commands[i];
        if (c.kind == Command::Kind::Fill && c.blend == SDL_BLENDMODE_BLEND && c.dst.x <= 0.f && c.dst.y <= 0.f &&
            c.dst.x + c.dst.w >= float(outW_) && c.dst.y + c.dst.h >= float(outH_))
            break;
    }
    if (i >= n) {
        hadVeil_ = false;
        return n;
    }
    const SDL_Color c = f.commands[i].color;
    const bool changing = !hadVeil_ || c.r != lastVeil_.r || c.g != lastVeil_.g || c.b != lastVeil_.b || c.a != lastVeil_.a;
    hadVeil_ = true;
    lastVeil_ = c;
    return changing ? i : n;
}

bool SceneRenderer::SameRun(const Frame& a, size_t i, const Frame& b, size_t j, size_t count) const {
    for (size_t k = 0; k < count; ++k)
        if (!Same(a, i + k, b, j + k)) return false;
    return true;
}

void SceneRenderer::KeepDrawn(size_t under) {
    lastW_ = outW_;
    lastH_ = outH_;
    lastUnder_ = under;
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

SceneRenderer::Part SceneRenderer::PartOf(const Component* c) {
    // By the object's slot; a component in the slot of a destroyed one has
    // another generation.
    const ObjectId id = c->id();
    if (id.slot >= parts_.size()) parts_.resize(size_t(id.slot) + 1 + parts_.size() / 2);
    KnownPart& known = parts_[id.slot];
    if (known.generation == id.generation && id.generation != 0) return known.part;
    Part part = Part::Other;
    if (dynamic_cast<const SpriteRenderer*>(c)) part = Part::Sprite;
    else if (dynamic_cast<const LineRenderer*>(c)) part = Part::Line;
    else if (dynamic_cast<const Image*>(c)) part = Part::Image;
    else if (dynamic_cast<const Text*>(c)) part = Part::Text;
    else if (dynamic_cast<const UiControl*>(c)) part = Part::Control;
    else if (dynamic_cast<const UiRect*>(c)) part = Part::Rect;
    else if (dynamic_cast<const Canvas*>(c)) part = Part::Canvas;
    known = {id.generation, part};
    return part;
}

std::vector<Canvas*> SceneRenderer::RootCanvases() {
    std::vector<Canvas*> out;
    if (!Engine::exists()) return out;
    auto canvasOf = [this](const SceneObject* go) -> Canvas* {
        for (const auto& c : go->components())
            if (PartOf(c.get()) == Part::Canvas) return static_cast<Canvas*>(c.get());
        return nullptr;
    };
    for (Scene* scene : Engine::current().liveScenes()) {
        for (const auto& go : EngineAccess::objects(scene)) {
            Canvas* canvas = canvasOf(go.get());
            if (!canvas || !canvas->isRunning()) continue;
            bool root = true;
            for (const Transform* t = go->transform()->parent(); t && root; t = t->parent())
                root = canvasOf(t->sceneObject()) == nullptr;
            if (root) out.push_back(canvas);
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->drawOrder < b->drawOrder; });
    return out;
}

const UiRect* SceneRenderer::RectOf(const SceneObject* go) {
    for (const auto& c : go->components())
        if (PartOf(c.get()) == Part::Rect) return static_cast<const UiRect*>(c.get());
    return nullptr;
}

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
                const Part part = PartOf(c.get());
                if (part == Part::Sprite) {
                    auto* sr = static_cast<const SpriteRenderer*>(c.get());
                    if (sr->enabled()) items.push_back({sr->drawOrder, sr, false});
                } else if (part == Part::Line) {
                    auto* lr = static_cast<const LineRenderer*>(c.get());
                    if (lr->enabled()) items.push_back({lr->drawOrder, lr, true});
                }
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
    const Vector3 p = sr.steady ? cam.WorldToScreen(t->position()) : cam.DrawnAt(t->position());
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
    for (Canvas* canvas : RootCanvases()) {
        // A selectable's state tints its target graphic as it is drawn; the
        // graphic's own colour stays what the game set.
        std::unordered_map<const UiGraphic*, Color> tints;
        forEachActive(canvas->sceneObject(), [&](SceneObject* go) {
            for (const auto& c : go->components())
                if (PartOf(c.get()) == Part::Control)
                    if (auto* s = static_cast<const UiControl*>(c.get()); s->enabled())
                        if (const UiGraphic* g = s->tintTarget.get()) tints[g] = s->stateColor();
        });
        forEachActive(canvas->sceneObject(), [&](SceneObject* go) {
            for (const auto& c : go->components()) {
                const Part part = PartOf(c.get());
                if (part != Part::Image && part != Part::Text) continue;
                auto* g = static_cast<const UiGraphic*>(c.get());
                if (!g->enabled()) continue;
                const auto it = tints.find(g);
                const Color tint = it == tints.end() ? Color::white() : it->second;
                if (part == Part::Image) DrawImage(*static_cast<const Image*>(g), tint);
                else DrawText(*static_cast<const Text*>(g), tint, canvas);
            }
        });
    }
}

namespace {
// Where an image draws its picture, as DrawImage places it.
SDL_FRect ImageRect(const Image& image, const UiRect& rt) {
    SDL_FRect dst = toSdl(rt.screenRect());
    const Vector2 ps = image.sprite ? image.sprite->pixelSize() : Vector2{};
    if (image.preserveAspect && ps.x > 0.f && ps.y > 0.f && dst.w > 0.f && dst.h > 0.f) {
        const float k = std::min(dst.w / ps.x, dst.h / ps.y);
        const float w = ps.x * k, h = ps.y * k;
        dst = {dst.x + (dst.w - w) * 0.5f, dst.y + (dst.h - h) * 0.5f, w, h};
    }
    return dst;
}
}  // namespace

void SceneRenderer::PrepareScene(Scene& scene) {
    // What is prepared for this scene's panels is kept until the next scene's.
    textures_.BeginPreparation();
    int W = 0, H = 0;
    if ((!renderer_ || SDL_GetRendererOutputSize(renderer_, &W, &H) != 0) && Engine::exists()) {
        W = Engine::current().screenWidth();
        H = Engine::current().screenHeight();
    }
    // All but the smallest: a shop's or a panel's dozens of small pictures
    // add up to tens of milliseconds too.
    const float large = float(W) * float(H) / 1024.f;
    struct Wanted {
        const Sprite* sprite;
        SDL_FRect dst;
        bool hidden;  // under an inactive object: a panel that opens later
    };
    std::vector<Wanted> wanted;
    for (const auto& go : EngineAccess::objects(&scene)) {
        const bool hidden = !go->isActiveInTree();
        // A hidden panel's texts are rendered now, while the scene loads, and
        // kept: SDL_ttf renders on this thread only.
        if (hidden)
            for (const Text* text : go->FindAll<Text>())
                if (const UiRect* rt = text->Find<UiRect>(); rt && text->enabled()) PrepareText(*text, *rt);
        for (const Image* image : go->FindAll<Image>()) {
            const UiRect* rt = image->Find<UiRect>();
            // A hidden panel's pictures may fade in from nothing: only their size counts.
            if (!image->enabled() || !image->sprite || !rt || (image->color.a <= 0.f && !hidden)) continue;
            const SDL_FRect dst = ImageRect(*image, *rt);
            const bool onScreen = dst.x < float(W) && dst.y < float(H) && dst.x + dst.w > 0.f && dst.y + dst.h > 0.f;
            if (dst.w * dst.h >= large && onScreen) wanted.push_back({image->sprite.get(), dst, hidden});
        }
    }
    textsPreparedFor_ = texts_.frame();
    // Different pictures in one and the same place are alternatives that the
    // scene picks from once it runs (a select screen's worlds): none of them
    // is made ahead, or all but one would wait unused, megabytes each.
    auto samePlace = [](const SDL_FRect& a, const SDL_FRect& b) {
        return std::lround(a.x) == std::lround(b.x) && std::lround(a.y) == std::lround(b.y) &&
               std::lround(a.w) == std::lround(b.w) && std::lround(a.h) == std::lround(b.h);
    };
    for (const Wanted& w : wanted) {
        const bool alternative = std::any_of(wanted.begin(), wanted.end(), [&](const Wanted& o) {
            return o.hidden == w.hidden && o.sprite->contentHash() != w.sprite->contentHash() &&
                   samePlace(o.dst, w.dst);
        });
        if (alternative) continue;
        textures_.Prepare(*w.sprite, TextureCache::RasterSize(w.dst.w), TextureCache::RasterSize(w.dst.h), int(w.dst.w),
                          int(w.dst.h), w.hidden);
    }
}

void SceneRenderer::DrawImage(const Image& image, Color tint) {
    const UiRect* rt = RectOf(image.sceneObject());
    if (!rt) return;
    const Color c = multiply(image.color, tint);
    const float fill = math::Clamp01(image.fillAmount);
    if (c.a <= 0.f || fill <= 0.f) return;
    if (!image.sprite) {
        const SDL_FRect r = toSdl(rt->screenRect());
        FillRect({r.x, r.y, r.w * fill, r.h}, c);
        return;
    }
    const SDL_FRect dst = ImageRect(image, *rt);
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

void SceneRenderer::DrawText(const Text& text, Color tint, const Canvas* root) {
    const UiRect* rt = RectOf(text.sceneObject());
    if (!rt || text.text.empty()) return;
    const TextSize size = SizeOf(text, root);
    DrawTextIn(text.text, text.font, text.bold, size.px, text.alignment, toSdl(rt->screenRect()),
               multiply(text.color, tint), size.outline, multiply(text.outlineColor, tint), text.onePicture);
}

SceneRenderer::TextSize SceneRenderer::SizeOf(const Text& text, const Canvas* root) {
    // The root canvas drawn is the text's outermost one.
    const float k = (root ? root->scaleFactor() : 1.f) * uiScaleY(text.sceneObject(), root);
    const int px = int(std::lround(float(text.fontSize) * k));
    const int outline = text.outlineWidth > 0.f && text.outlineColor.a > 0.f
                            ? std::max(1, int(std::lround(text.outlineWidth * k)))
                            : 0;
    return {px, outline};
}

void SceneRenderer::PrepareText(const Text& text, const UiRect& rt) {
    const Canvas* root = nullptr;
    for (const Transform* t = text.transform(); t; t = t->parent())
        if (const Canvas* c = t->sceneObject()->Find<Canvas>()) root = c;
    const TextSize size = SizeOf(text, root);
    // A word drawn as one picture in its colours is a flourish, not a panel's.
    if (size.px <= 0 || text.text.empty() || (text.onePicture && size.outline > 0)) return;
    // As DrawTextIn asks for it: aligned by column, wrapped at the rectangle's width.
    const int col = int(text.alignment) % 3;
    const auto align = col == 0   ? TextCache::Align::Left
                       : col == 1 ? TextCache::Align::Center
                                  : TextCache::Align::Right;
    const int wrap = std::max(0, int(rt.screenRect().width));
    if (text.color.a > 0.f) texts_.RenderAndKeep(text.text, text.font, text.bold, size.px, 0, wrap, align);
    if (size.outline > 0) {
        texts_.RenderAndKeep(text.text, text.font, text.bold, size.px, 0, wrap, align);  // it places the outline
        texts_.RenderAndKeep(text.text, text.font, text.bold, size.px, size.outline, wrap + 2 * size.outline, align);
    }
}

void SceneRenderer::DrawTextIn(const std::string& text, const std::string& font, bool bold, int px, TextAlign align,
                               SDL_FRect rect, Color color, int outline, Color outlineColor, bool onePicture) {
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
    if (onePicture && outline > 0) {
        if (color.a <= 0.f) return;
        t.onePicture = true;
        t.fill = toColor(color);
        t.edge = toColor(outlineColor);
        record(outline, Color(1.f, 1.f, 1.f, color.a));
        return;
    }
    if (outline > 0) record(outline, outlineColor);
    if (color.a > 0.f) record(0, color);
}

bool SceneRenderer::ResolveText(const TextRequest& t, Command& c) {
    if (t.onePicture) {
        const TextCache::Rendered both =
            texts_.GetOutlined(t.text, t.font, t.bold, t.px, t.outline, t.wrap, t.align, t.fill, t.edge);
        if (!both.texture) return false;
        // Placed as the glyphs and their outline would be drawn apart.
        const float fw = float(both.glyphsW), fh = float(both.glyphsH);
        const SDL_FRect& r = t.rect;
        const float x = t.col == 0 ? r.x : t.col == 1 ? r.x + (r.w - fw) * 0.5f : r.x + r.w - fw;
        const float y = t.row == 0 ? r.y : t.row == 1 ? r.y + (r.h - fh) * 0.5f : r.y + r.h - fh;
        c.texture = both.texture;
        c.dst = {std::round(x) - float(t.outline), std::round(y) - float(t.outline), float(both.w), float(both.h)};
        return true;
    }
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
