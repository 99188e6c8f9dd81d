// The cost of one engine frame of a busy scene (200 behaviours, 50 dynamic
// boxes piled in a bin) against a bare Box2D step of the same boxes. The
// frame runs exactly one fixed step, so the difference is the engine's own
// work: lifecycle calls, following transforms, writing bodies back.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/objects/SceneObject.h"
#include "core/physics/Physics.h"
#include "core/objects/Scene.h"

namespace {
constexpr int kBodies = 50;
constexpr int kBehaviours = 200;
constexpr float kStep = 1.f / 50.f;
constexpr int kSettleSteps = 300;  // the pile comes to rest before timing
constexpr float kBoxSize = 0.5f;

// Stands for a game behaviour: a little work in each of its calls.
class Ticker final : public Behaviour {
public:
    int fixedSteps = 0;
    float sum = 0.f;
    void OnPhysicsStep() override { ++fixedSteps; }
    void OnTick() override { sum += transform()->localPosition().x; }
    void OnLateTick() override { sum *= 0.5f; }
};

// The bin: a floor and two walls, then a grid of boxes above it.
struct Layout {
    struct Wall {
        Vector2 centre;
        Vector2 size;
    };
    std::vector<Wall> walls{{{0.f, -0.5f}, {12.f, 1.f}}, {{-6.5f, 5.f}, {1.f, 12.f}}, {{6.5f, 5.f}, {1.f, 12.f}}};
    static Vector2 BoxAt(int i) { return {-4.5f + float(i % 10) * 1.0f, 1.f + float(i / 10) * 0.8f}; }
};

void BuildScene() {
    const Layout layout;
    for (const auto& w : layout.walls) {
        SceneObject* wall = SceneObject::Create("wall");
        wall->transform()->SetPosition(w.centre);
        wall->transform()->SetLocalScale({w.size.x, w.size.y, 1.f});  // unit boxes, as the arena walls are
        wall->Add<BoxCollider>();
    }
    for (int i = 0; i < kBodies; ++i) {
        SceneObject* box = SceneObject::Create("box");
        box->transform()->SetPosition(Layout::BoxAt(i));
        box->Add<RigidBody>();
        box->Add<BoxCollider>()->SetSize({kBoxSize, kBoxSize});
        box->Add<Ticker>();
    }
    for (int i = kBodies; i < kBehaviours; ++i) SceneObject::Create("ticker")->Add<Ticker>();
}

// The same bodies in a world of their own, set up as the engine sets its up.
std::unique_ptr<b2World> BuildRawWorld() {
    auto world = std::make_unique<b2World>(b2Vec2(0.f, -9.81f));
    world->SetAllowSleeping(false);
    const Layout layout;
    for (const auto& w : layout.walls) {
        b2BodyDef def;
        def.position = {w.centre.x, w.centre.y};
        b2PolygonShape shape;
        shape.SetAsBox(w.size.x * 0.5f, w.size.y * 0.5f);
        world->CreateBody(&def)->CreateFixture(&shape, 1.f);
    }
    for (int i = 0; i < kBodies; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        const Vector2 p = Layout::BoxAt(i);
        def.position = {p.x, p.y};
        b2PolygonShape shape;
        shape.SetAsBox(kBoxSize * 0.5f, kBoxSize * 0.5f);
        world->CreateBody(&def)->CreateFixture(&shape, 1.f / (kBoxSize * kBoxSize));  // 1 kg
    }
    return world;
}

std::unique_ptr<Engine> gEngine;
Ticker* gProbe = nullptr;
std::unique_ptr<b2World> gRaw;

void EngineFrame(benchmark::State& state) {
    if (!gEngine) {
        gEngine = std::make_unique<Engine>();
        Scenes::Register("BenchScene", BuildScene);
        gEngine->LoadFirstScene("BenchScene");
        for (int i = 0; i < kSettleSteps; ++i) gEngine->Frame(kStep);
        gProbe = gEngine->activeScene()->Find("box")->Find<Ticker>();
    }
    const int before = gProbe->fixedSteps;
    for (auto _ : state) gEngine->Frame(kStep);
    state.counters["fixed_steps_per_frame"] =
        double(gProbe->fixedSteps - before) / double(state.iterations());
}

void RawStep(benchmark::State& state) {
    if (!gRaw) {
        gRaw = BuildRawWorld();
        for (int i = 0; i < kSettleSteps; ++i) gRaw->Step(kStep, 8, 3);
    }
    for (auto _ : state) gRaw->Step(kStep, 8, 3);
    int awake = 0;
    for (b2Body* b = gRaw->GetBodyList(); b; b = b->GetNext()) awake += b->IsAwake() && b->GetType() == b2_dynamicBody;
    state.counters["awake_bodies"] = awake;
}

BENCHMARK(EngineFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(RawStep)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// Prints as usual and keeps the time per iteration of each benchmark.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> perIteration;  // microseconds
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration)
                perIteration[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
};
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto engine = reporter.perIteration.find("EngineFrame");
    const auto raw = reporter.perIteration.find("RawStep");
    if (engine != reporter.perIteration.end() && raw != reporter.perIteration.end() && raw->second > 0.0) {
        std::printf("engine frame %.2f us, raw Box2D step %.2f us, ratio %.2f (goal <= 1.5)\n", engine->second,
                    raw->second, engine->second / raw->second);
    }
    gProbe = nullptr;
    gEngine.reset();
    gRaw.reset();
    benchmark::Shutdown();
    return 0;
}
