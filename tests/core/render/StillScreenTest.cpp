#include <string>

#include "core/sdl/SceneRenderer.h"
#include "core/time/Routine.h"
#include "tests/core/render/RenderFixture.h"

namespace {

// Shows a count that a routine steps once a second, as a clock does.
class SecondsCounter final : public Behaviour {
public:
    Ref<Text> label;
    void OnFirstTick() override { StartRoutine(Count()); }

private:
    Routine Count() {
        for (int n = 1;; ++n) {
            co_await WaitSeconds{1.f};
            if (Text* t = label.get()) t->text = std::to_string(n);
        }
    }
};

// A 160 x 90 screen: a backdrop sprite, a button with its own picture and a
// label that a routine changes every second.
class StillScreenTest : public RenderTest {
public:
    Button* button = nullptr;
    Text* label = nullptr;

    void SetUp() override {
        StartDrawnIn(160, 90, [this] {
            MakeCamera(1.f);
            SceneObject* backdrop = SceneObject::Create("Backdrop");
            backdrop->Add<SpriteRenderer>()->sprite = Box("#3070c0", 178, 100);
            Canvas* canvas = MakeCanvas()->Find<Canvas>();
            UiRect* b = MakeRect("Button", canvas->transform());
            b->sizeDelta = {40.f, 20.f};
            auto* picture = b->sceneObject()->Add<Image>();
            picture->sprite = Box("#e0e0e0", 40, 20);
            button = b->sceneObject()->Add<Button>();
            button->tintTarget = picture;
            UiRect* l = MakeRect("Label", canvas->transform());
            l->anchoredPosition = {0.f, 30.f};
            l->sizeDelta = {60.f, 20.f};
            label = l->sceneObject()->Add<Text>();
            label->text = "0";
            label->fontSize = 12;
            l->sceneObject()->Add<SecondsCounter>()->label = label;
        });
    }

    uint64_t drawn() const { return backend->scene().stats().framesDrawn; }
    // Runs frames until one is drawn (at most `limit`); how many were not.
    int StillFramesBeforeADrawnOne(int limit) {
        const uint64_t before = drawn();
        for (int i = 0; i < limit; ++i) {
            Frames(1);
            if (drawn() != before) return i;
        }
        return limit;
    }
    void Press(bool down) {
        const Rect r = button->Find<UiRect>()->screenRect();
        const Vector2 p{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        engine.PushPointer({down ? PointerEvent::Type::Down : PointerEvent::Type::Up, PointerDevice::Mouse, p});
    }
};

TEST_F(StillScreenTest, AStillScreenDrawsNothingUntilSomethingOnItChanges) {
    Frames(2);
    // Nothing changes for the rest of the first second: no frame is drawn.
    const uint64_t settled = drawn();
    Frames(40);
    EXPECT_EQ(drawn(), settled);
    EXPECT_FALSE(backend->scene().stats().drawn);

    // Over the next seconds a frame is drawn exactly when the routine changes
    // the label, once a second.
    int changes = 0;
    for (int i = 0; i < 64 * 2; ++i) {
        const std::string before = label->text;
        Frames(1);
        const bool changed = label->text != before;
        changes += changed;
        EXPECT_EQ(backend->scene().stats().drawn, changed) << "frame " << i << ", label " << label->text;
    }
    EXPECT_EQ(changes, 2);

    // A press tints the button: the next frame is drawn, then all is still again.
    Press(true);
    EXPECT_EQ(StillFramesBeforeADrawnOne(1), 0);
    EXPECT_EQ(StillFramesBeforeADrawnOne(5), 5);
    Press(false);
    EXPECT_EQ(StillFramesBeforeADrawnOne(1), 0);
    EXPECT_EQ(StillFramesBeforeADrawnOne(5), 5);

    // The output is what a whole draw of the same frame gives.
    const auto shown = backend->Pixels();
    backend->scene().Invalidate();
    backend->Render();
    EXPECT_TRUE(backend->scene().stats().drawn);
    EXPECT_EQ(backend->Pixels(), shown);
}

}  // namespace
