#include <string>

#include "core/sdl/SceneRenderer.h"
#include "tests/core/render/RenderFixture.h"

namespace {

class PreparedSceneTest : public RenderTest {};

// A scene loaded in the background has the pictures it will show rasterised
// on workers while it loads; its first frame only takes them. Its hidden
// panel's wait, kept, until the panel opens or the scene goes.
TEST_F(PreparedSceneTest, ALoadingScenesPicturesAreReadyByItsFirstFrame) {
    StartDrawnIn(320, 180, [] {
        MakeCamera();
        MakeCanvas();
    });
    Scenes::Register("Coming", [] {
        MakeCamera();
        Canvas* canvas = MakeCanvas()->Find<Canvas>();
        UiRect* back = MakeRect("Backdrop", canvas->transform());
        back->Stretch();
        back->sceneObject()->Add<Image>()->sprite = Box("#806040", 320, 180);
        UiRect* hidden = MakeRect("HiddenPanel", canvas->transform());
        hidden->sizeDelta = {200.f, 100.f};
        hidden->sceneObject()->Add<Image>()->sprite = Box("#204080", 200, 100);
        hidden->sceneObject()->SetActive(false);  // shown later, if ever
        // Two pictures in one place: the scene shows one of them once it
        // runs, so neither is made ahead.
        for (const char* fill : {"#c03030", "#30c030"}) {
            UiRect* page = MakeRect(std::string("Page") + fill, canvas->transform());
            page->sizeDelta = {120.f, 90.f};
            page->sceneObject()->Add<Image>()->sprite = Box(fill, 120, 90);
        }
    });
    Frames(2);
    TextureCache& textures = backend->scene().textures();
    const std::shared_ptr<SceneLoad> load = Scenes::LoadAsync("Coming");
    load->activationAllowed = false;
    Frames(3);
    EXPECT_EQ(textures.preparedCount(), 2u);
    const size_t rasters = textures.rasterCount();
    load->activationAllowed = true;
    Frames(2);
    EXPECT_EQ(Scenes::activeScene()->name(), "Coming");
    EXPECT_EQ(textures.preparedCount(), 1u) << "the backdrop taken by the first frame";
    EXPECT_EQ(textures.rasterCount(), rasters + 2) << "only the two pages are rasterised on the first frame";
    EXPECT_EQ(backend->PixelAt(10, 10), 0x806040u);

    Frames(int(TextureCache::preparedFrames) + 10);
    EXPECT_EQ(textures.preparedCount(), 1u) << "the panel's kept past the time others would be";
    Scenes::activeScene()->Find("HiddenPanel")->SetActive(true);
    Frames(1);
    EXPECT_EQ(textures.preparedCount(), 0u);
    EXPECT_EQ(textures.rasterCount(), rasters + 2) << "the panel opens without rasterising";
    EXPECT_EQ(backend->PixelAt(145, 90), 0x204080u);
}

// A scene left before its hidden panel opened leaves no prepared picture behind.
TEST_F(PreparedSceneTest, AHiddenPanelsPictureGoesWithItsScene) {
    StartDrawnIn(320, 180, [] { MakeCamera(); });
    Scenes::Register("WithPanel", [] {
        MakeCamera();
        UiRect* hidden = MakeRect("HiddenPanel", MakeCanvas()->transform());
        hidden->sizeDelta = {200.f, 100.f};
        hidden->sceneObject()->Add<Image>()->sprite = Box("#204080", 200, 100);
        hidden->sceneObject()->SetActive(false);
    });
    Scenes::Register("Plain", [] { MakeCamera(); });
    Scenes::LoadAsync("WithPanel");
    Frames(5);
    EXPECT_EQ(Scenes::activeScene()->name(), "WithPanel");
    EXPECT_EQ(backend->scene().textures().preparedCount(), 1u);
    Scenes::LoadAsync("Plain");
    Frames(5);
    EXPECT_EQ(Scenes::activeScene()->name(), "Plain");
    EXPECT_EQ(backend->scene().textures().preparedCount(), 0u);
}

// A hidden panel's texts are rendered while its scene loads and stay until
// it opens, past the sweeps that take texts not drawn for a while.
TEST_F(PreparedSceneTest, AHiddenPanelsTextsWaitForItToOpen) {
    StartDrawnIn(320, 180, [] { MakeCamera(); });
    Scenes::Register("WithPanel", [] {
        MakeCamera();
        UiRect* panel = MakeRect("HiddenPanel", MakeCanvas()->transform());
        panel->sizeDelta = {400.f, 100.f};
        Text* title = panel->sceneObject()->Add<Text>();
        title->text = "Paused";
        title->outlineWidth = 2.f;
        title->outlineColor = Color::black();
        panel->sceneObject()->SetActive(false);
    });
    Scenes::LoadAsync("WithPanel");
    Frames(5);
    ASSERT_EQ(Scenes::activeScene()->name(), "WithPanel");
    TextCache& texts = backend->scene().texts();
    const size_t prepared = texts.size();
    EXPECT_EQ(prepared, 2u) << "the glyphs and their outline";
    Frames(int(TextCache::unusedFrames) * 2 + 5);
    EXPECT_EQ(texts.size(), prepared);
    Scenes::activeScene()->Find("HiddenPanel")->SetActive(true);
    Frames(1);
    EXPECT_EQ(texts.size(), prepared) << "the panel opens without rendering";
    EXPECT_EQ(backend->scene().stats().commands, 3) << "the clear and both texts";
}

}  // namespace
