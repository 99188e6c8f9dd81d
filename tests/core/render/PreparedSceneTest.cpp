#include <string>

#include "core/sdl/SceneRenderer.h"
#include "tests/core/render/RenderFixture.h"

namespace {

class PreparedSceneTest : public RenderTest {};

// A scene loaded in the background has the pictures it will show rasterised
// on workers while it loads; its first frame only takes them.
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
        hidden->sceneObject()->SetActive(false);  // shown later, if ever: not prepared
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
    EXPECT_EQ(textures.preparedCount(), 1u);
    const size_t rasters = textures.rasterCount();
    load->activationAllowed = true;
    Frames(2);
    EXPECT_EQ(Scenes::activeScene()->name(), "Coming");
    EXPECT_EQ(textures.preparedCount(), 0u) << "taken by the first frame";
    EXPECT_EQ(textures.rasterCount(), rasters + 2) << "only the two pages are rasterised on the first frame";
    EXPECT_EQ(backend->PixelAt(10, 10), 0x806040u);
}

}  // namespace
