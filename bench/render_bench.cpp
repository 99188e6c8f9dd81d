// Drawing cost of the world pass against raw SDL copies of the same textures,
// and rasterising an SVG against drawing it from the texture cache.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "core/Engine.h"
#include "core/objects/SceneObject.h"
#include "core/render/Render.h"
#include "core/objects/Scene.h"
#include "core/headless/HeadlessBackend.h"
#include "core/sdl/SceneRenderer.h"

namespace {

// Times the world pass, plain SDL copies and SVG rasterising on one shared scene. The first call
// of world() builds an engine with a headless backend, loads the scene and runs one frame, so the
// set-up stays outside the timed loops. rawCopies() then reads the sprites and the scene's texture
// cache into a flat list, and drawRaw() replays it with SDL calls alone. The two SVG benchmarks
// borrow only the renderer and keep texture caches of their own.
constexpr int kSprites = 500;

// Falls back to a drawn circle when the file does not load, so the benchmarks run without the
// game's pictures. The circle fits the shorter side: 30 x 150 gives radius 15 around (15, 75).
std::shared_ptr<const Sprite> pictureOr(const char* file, int w, int h, const char* fill) {
    if (auto s = Sprite::Load(file)) return s;
    const std::string W = std::to_string(w), H = std::to_string(h);
    return Sprite::FromSvg(std::string("bench/") + file,
                           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + W + "\" height=\"" + H +
                               "\"><circle cx=\"" + std::to_string(w / 2) + "\" cy=\"" + std::to_string(h / 2) +
                               "\" r=\"" + std::to_string(std::min(w, h) / 2) + "\" fill=\"" + fill + "\"/></svg>");
}

// One engine with 500 sprites of five pictures on a 1280 x 720 offscreen screen.
struct World {
    Engine engine;
    // Not owned: the engine holds the backend, so this pointer is good only while `engine` lives.
    HeadlessBackend* backend = nullptr;
    std::vector<Ref<SpriteRenderer>> sprites;

    World() {
        auto b = std::make_unique<HeadlessBackend>(1280, 720);
        backend = b.get();
        engine.SetBackend(std::move(b));
        // The callback keeps `this`, so a World must stay where it was built; the static in
        // world() sees to that.
        Scenes::Register("Bench", [this] {
            SceneObject* cam = SceneObject::Create("Camera");
            cam->tag = Camera::mainTag;
            cam->transform()->SetPosition({0.f, 0.f, -10.f});
            cam->Add<Camera>()->orthographicSize = 5.f;
            const std::shared_ptr<const Sprite> pics[] = {
                pictureOr("target.svg", 30, 150, "#E23C3C"), pictureOr("bird.svg", 80, 64, "#2F7FE0"),
                pictureOr("arrow.svg", 150, 24, "#704214"), pictureOr("coin.svg", 96, 96, "#FFC83D"),
                pictureOr("blocker.svg", 50, 220, "#888888")};
            for (int i = 0; i < kSprites; ++i) {
                SceneObject* go = SceneObject::Create("S");
                // A fixed scatter over the view, some turned and faded.
                const float x = std::fmod(float(i) * 3.7f, 17.f) - 8.5f;
                // Both remainders centre on the origin and stay inside the camera's 10 units of
                // height: sprite 5 lands at x 18.5 - 17 - 8.5 = -7 and y 9.5 - 9 - 4.5 = -4.
                const float y = std::fmod(float(i) * 1.9f, 9.f) - 4.5f;
                go->transform()->SetPosition({x, y, 0.f});
                go->transform()->SetLocalRotation(Quaternion::AngleZ(float(i % 7) * 15.f));
                auto* sr = go->Add<SpriteRenderer>();
                sr->sprite = pics[i % 5];
                sr->drawOrder = i % 3;
                sr->color = Color(1.f, 1.f, 1.f, i % 4 == 0 ? 0.6f : 1.f);
                sprites.push_back(sr);
            }
        });
        engine.LoadFirstScene("Bench");
        engine.Frame(1.f / 60.f);  // rasterises every picture once
    }
};

World& world() {
    static World w;
    return w;
}

// What the world pass draws, worked out once: texture, rectangle, angle.
struct RawCopy {
    SDL_Texture* texture;
    SDL_FRect dst;
    // The turning point counts from the top left corner of `dst`, not of the screen.
    SDL_FPoint centre;
    double angle;
    Uint8 alpha;
};

std::vector<RawCopy> rawCopies() {
    // Must come before Camera::main(), because building the world is what creates the camera.
    World& w = world();
    const Camera& cam = *Camera::main();
    std::vector<RawCopy> out;
    // The 720 pixel screen shows twice the orthographic size of 5, so a unit is 72 pixels.
    const float perUnit = 720.f / 10.f;
    for (const auto& ref : w.sprites) {
        const SpriteRenderer& sr = *ref;
        const float pw = sr.sprite->size().x * perUnit, ph = sr.sprite->size().y * perUnit;
        SDL_Texture* t = w.backend->scene().textures().Get(*sr.sprite, TextureCache::RasterSize(pw),
                                                           TextureCache::RasterSize(ph));
        const Vector3 p = cam.WorldToScreen(sr.transform()->position());
        // SDL turns clockwise for positive angles, hence the minus sign. Alpha 0.6 becomes 153.
        out.push_back({t, {p.x - pw / 2, p.y - ph / 2, pw, ph}, {pw / 2, ph / 2},
                       -double(sr.transform()->rotation().angleZ()), Uint8(std::lround(sr.color.a * 255.f))});
    }
    return out;
}

void drawRaw(SDL_Renderer* r, const std::vector<RawCopy>& copies) {
    SDL_SetRenderDrawColor(r, 111, 183, 232, 255);
    SDL_RenderClear(r);
    for (const RawCopy& c : copies) {
        // Colour and alpha stay set on a texture, and sprites of one picture can share it, so both
        // are set again before each copy; otherwise a faded sprite would fade the next one.
        SDL_SetTextureColorMod(c.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(c.texture, c.alpha);
        SDL_RenderCopyExF(r, c.texture, nullptr, &c.dst, c.angle, &c.centre, SDL_FLIP_NONE);
    }
}

void BM_WorldPass500Sprites(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) w.backend->scene().DrawWorld();
}
BENCHMARK(BM_WorldPass500Sprites)->Unit(benchmark::kMillisecond);

void BM_Raw500Copies(benchmark::State& state) {
    // Built before the loop, so texture lookups and camera maths are not counted in the raw
    // figure.
    const auto copies = rawCopies();
    SDL_Renderer* r = world().backend->renderer();
    for (auto _ : state) drawRaw(r, copies);
}
BENCHMARK(BM_Raw500Copies)->Unit(benchmark::kMillisecond);

// Both in one loop, interleaved, so that the ratio compares like with like.
void BM_WorldPassOverRaw(benchmark::State& state) {
    World& w = world();
    const auto copies = rawCopies();
    SDL_Renderer* r = w.backend->renderer();
    using Clock = std::chrono::steady_clock;
    // From here on `world` is this sum and hides the function, so world() has to be called above.
    double world = 0.0, raw = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        w.backend->scene().DrawWorld();
        // Ends the first span and starts the second, leaving no untimed gap between them.
        const auto t1 = Clock::now();
        drawRaw(r, copies);
        const auto t2 = Clock::now();
        world += std::chrono::duration<double>(t1 - t0).count();
        raw += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["world_ms"] = world / n * 1e3;
    state.counters["raw_ms"] = raw / n * 1e3;
    // A ratio of the totals, not a mean of ratios: 0.4 s over 0.2 s gives 2.
    state.counters["ratio"] = raw > 0.0 ? world / raw : 0.0;
}
BENCHMARK(BM_WorldPassOverRaw)->Unit(benchmark::kMillisecond)->Iterations(200);

// The bow picture at 240 px: rasterised anew each time, or taken from the cache.
void BM_SvgRasterise(benchmark::State& state) {
    auto sprite = pictureOr("bow.svg", 70, 240, "#A0522D");
    TextureCache cache(world().backend->renderer(), 4);
    for (auto _ : state) {
        // Empties the cache so that the next Get has to rasterise; the time of clearing is
        // therefore included. The scene's own textures are untouched.
        cache.Clear();
        benchmark::DoNotOptimize(cache.Get(*sprite, 70, 240));
    }
}
BENCHMARK(BM_SvgRasterise)->Unit(benchmark::kMicrosecond);

void BM_SvgFromCacheAndDraw(benchmark::State& state) {
    auto sprite = pictureOr("bow.svg", 70, 240, "#A0522D");
    SDL_Renderer* r = world().backend->renderer();
    TextureCache cache(r, 4);
    const SDL_FRect dst{100.f, 100.f, 70.f, 240.f};
    for (auto _ : state) {
        // The first pass finds an empty cache and rasterises; later passes measure the lookup and
        // the copy.
        SDL_Texture* t = cache.Get(*sprite, 70, 240);
        SDL_RenderCopyF(r, t, nullptr, &dst);
    }
    state.counters["rasterised"] = double(cache.rasterCount());
}
BENCHMARK(BM_SvgFromCacheAndDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

// Supplies main(), which runs the benchmarks registered above.
BENCHMARK_MAIN();
