/*
 * Draws small scenes off screen and compares single pixels, or whole frames, with what the layout
 * predicts. A test builds its scene in the start callback, runs Frames to draw it, and then reads
 * colours from the backend as 0xRRGGBB. Probe points are worked out from the camera's scale for
 * world objects and from the canvas scale for UI. The last test also writes a frame to a PNG and
 * reads it back.
 */
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "core/platform/Log.h"
#include "core/render/Showcase.h"
#include "tests/core/render/RenderFixture.h"

namespace {

constexpr unsigned kSky = 0x102030;

SceneObject* MakeSprite(const std::string& fill, Vector3 pos, int order, int w = 100, int h = 100) {
    SceneObject* go = SceneObject::Create("Sprite");
    go->transform()->SetPosition(pos);
    auto* sr = go->Add<SpriteRenderer>();
    sr->sprite = RenderTest::Box(fill, w, h);
    sr->drawOrder = order;
    return go;
}

// 400 x 200 pixels, camera size 1: 100 pixels per world unit, origin at (200, 100).
TEST_F(RenderTest, WorldSpritesLandWhereTheCameraPutsThemInSortingOrder) {
    StartDrawnIn(400, 200, [] {
        MakeCamera(1.f)->Find<Camera>()->backgroundColor = Color::Hex(kSky);
        // Its centre is pixel 250, so it covers x 200 to 300 and overlaps the red square's 150 to
        // 250 between 200 and 250.
        MakeSprite("#0000ff", {0.5f, 0.f, 0.f}, 1);  // made first, drawn last
        MakeSprite("#ff0000", {0.f, 0.f, 0.f}, 0);
        // Centred on pixel 60. Lying flat it would cover x 10 to 110 and y 90 to 110; turned
        // upright it covers x 50 to 70 and y 50 to 150.
        SceneObject* bar = MakeSprite("#00ff00", {-1.4f, 0.f, 0.f}, 0, 100, 20);
        bar->transform()->SetLocalRotation(Quaternion::AngleZ(90.f));  // now upright
        SceneObject* faint = MakeSprite("#ffffff", {1.5f, 0.5f, 0.f}, 0, 40, 40);
        faint->Find<SpriteRenderer>()->color = Color(1.f, 1.f, 1.f, 0.f);
    });
    Frames(1);
    struct Probe {
        int x, y;
        unsigned rgb;
        const char* what;
    };
    // The points are picked to tell right from nearly right. (240, 100) lies in both squares, so
    // its colour shows the drawing order. (60, 60) is inside the bar only when it is upright, and
    // (40, 100) only when it is flat. (350, 50) is the centre of the transparent sprite, where the
    // sky must remain.
    const Probe probes[] = {
        {190, 100, 0xFF0000, "centre, left of the blue square"},
        {160, 60, 0xFF0000, "inside the red square"},
        {240, 100, 0x0000FF, "blue square over red, by sorting order"},
        {290, 140, 0x0000FF, "blue square's lower right"},
        {310, 100, kSky, "right of the blue square"},
        {200, 40, kSky, "above the squares"},
        {60, 60, 0x00FF00, "upright bar, high end"},
        {40, 100, kSky, "left of the upright bar"},
        {350, 50, kSky, "a fully transparent sprite"},
    };
    for (const Probe& p : probes) EXPECT_EQ(backend->PixelAt(p.x, p.y), p.rgb) << p.what;
}

TEST_F(RenderTest, LineIsDrawnThroughItsWorldPoints) {
    StartDrawnIn(400, 200, [] {
        MakeCamera(1.f)->Find<Camera>()->backgroundColor = Color::Hex(kSky);
        SceneObject* go = SceneObject::Create("String");
        auto* line = go->Add<LineRenderer>();
        line->width = 0.1f;  // 10 px
        line->color = Color::Hex(0xFFFF00);
        // In pixels the points are (100, 50), (100, 150) and (300, 150).
        line->points = {{-1.f, 0.5f, 0.f}, {-1.f, -0.5f, 0.f}, {1.f, -0.5f, 0.f}};
    });
    Frames(1);
    EXPECT_EQ(backend->PixelAt(100, 100), 0xFFFF00u);  // first segment, vertical
    EXPECT_EQ(backend->PixelAt(250, 150), 0xFFFF00u);  // second, horizontal
    // The corner is at y 150 and half the width is 5 pixels, so the line must have ended by 160.
    EXPECT_EQ(backend->PixelAt(100, 160), kSky);       // past the corner
    // Halfway between the first and last points: a line that skipped the middle one would pass
    // through here.
    EXPECT_EQ(backend->PixelAt(200, 100), kSky);
}

// 960 x 540: canvas scale 0.5. The UI draws over the world, children over parents.
TEST_F(RenderTest, UiImagesDrawOverTheWorldWithFillAndTint) {
    StartDrawnIn(960, 540, [] {
        MakeCamera(5.f)->Find<Camera>()->backgroundColor = Color::Hex(kSky);
        // 2000 pixels are 20 units, more than the view's 17.8 by 10. Its high order counts among
        // world sprites and must not lift it over the UI.
        MakeSprite("#ff0000", {0.f, 0.f, 0.f}, 100, 2000, 2000);  // covers the view
        SceneObject* cv = MakeCanvas();
        UiRect* panel = MakeRect("Panel", cv->transform());
        panel->Place({0.f, 1.f}, {0.f, 1.f}, {0.f, 0.f}, {400.f, 200.f});  // pixels 0..200 x 0..100
        panel->sceneObject()->Add<Image>()->color = Color::Hex(0x00FF00);
        UiRect* half = MakeRect("Half", panel->transform());
        half->Stretch();
        Image* fill = half->sceneObject()->Add<Image>();
        fill->sprite = Box("#ffffff", 40, 20);
        fill->color = Color::Hex(0x0000FF);
        // Half of the 200-pixel panel: blue up to x 100, the green parent beyond.
        fill->fillAmount = 0.5f;
        UiRect* off = MakeRect("Hidden", panel->transform());
        off->Stretch();
        off->sceneObject()->Add<Image>()->color = Color::white();
        // A stretched white image made after the fill: if inactive objects were drawn, it would
        // turn both panel probes white.
        off->sceneObject()->SetActive(false);
        // A disabled button's graphic is drawn in its disabled tint.
        UiRect* b = MakeRect("Button", cv->transform());
        b->Place({1.f, 0.f}, {1.f, 0.f}, {0.f, 0.f}, {200.f, 200.f});  // pixels 860..960 x 440..540
        auto* button = b->sceneObject()->Add<Button>();
        Image* look = b->sceneObject()->Add<Image>();
        // The button tints the image named here, so the link must be set for the disabled colour
        // to show.
        button->tintTarget = look;
        button->interactable = false;
        button->disabledColor = Color(0.5f, 0.5f, 0.5f, 1.f);
    });
    Frames(1);
    EXPECT_EQ(backend->PixelAt(50, 50), 0x0000FFu);   // the filled half
    EXPECT_EQ(backend->PixelAt(150, 50), 0x00FF00u);  // the panel shows beside it
    EXPECT_EQ(backend->PixelAt(400, 300), 0xFF0000u); // the world below the UI
    // 0.5 * 255 rounds to 128, which is 0x80 in each channel.
    EXPECT_EQ(backend->PixelAt(900, 500), 0x808080u);
}

TEST_F(RenderTest, TextIsDrawnInsideItsRectangleByAlignment) {
    StartDrawnIn(960, 540, [] {
        MakeCamera(5.f)->Find<Camera>()->backgroundColor = Color::black();
        SceneObject* cv = MakeCanvas();
        UiRect* r = MakeRect("Label", cv->transform());
        r->Place({0.f, 1.f}, {0.f, 1.f}, {0.f, 0.f}, {1000.f, 200.f});  // pixels 0..500 x 0..100
        Text* t = r->sceneObject()->Add<Text>();
        t->text = "MMMM";
        t->fontSize = 120;
        t->alignment = TextAlign::MiddleRight;
    });
    Frames(1);
    int lit = 0, litLeft = 0, litOutside = 0;
    // Looking at every second pixel in both directions is enough to find glyphs and reads a
    // quarter of the frame.
    for (int y = 0; y < 540; y += 2)
        for (int x = 0; x < 960; x += 2) {
            // The colour is compared as one number, so red weighs most; that works for grey shades
            // on black, and it drops the faint edges of glyphs.
            if (backend->PixelAt(x, y) < 0x808080u) continue;
            const bool inside = x < 500 && y < 100;
            ++(inside ? lit : litOutside);
            if (inside && x < 250) ++litLeft;
        }
    // Without this the two zero checks below would also pass if no text were drawn.
    EXPECT_GT(lit, 200);
    EXPECT_EQ(litOutside, 0);
    EXPECT_EQ(litLeft, 0);  // right-aligned: the left half stays empty
}

// An outlined word drawn as one picture looks as its outline and glyphs
// drawn apart do, within the rounding of blending twice: the same place, the
// same colours. (Faded, it fades as a whole: its outline no longer shows
// through its glyphs.)
TEST_F(RenderTest, AnOutlinedWordAsOnePictureLooksAsItsTwoLayersDo) {
    Text* word = nullptr;
    // The pointer is captured by reference so that the test can change the same word between two
    // frames.
    StartDrawnIn(480, 160, [&word] {
        MakeCamera(5.f)->Find<Camera>()->backgroundColor = Color::Hex(0x4080C0);
        SceneObject* cv = MakeCanvas();
        UiRect* r = MakeRect("Word", cv->transform());
        r->Place({0.f, 1.f}, {0.f, 1.f}, {0.f, 0.f}, {960.f, 320.f});
        word = r->sceneObject()->Add<Text>();
        word->text = "+10";
        word->fontSize = 200;
        word->bold = true;
        word->color = Color::Hex(0xFFC83D);
        word->outlineColor = Color::Hex(0x5A3A00);
        word->outlineWidth = 8.f;
    });
    // The same object is drawn both ways, so place, font and colours are equal and a difference
    // can come only from the way of drawing.
    word->onePicture = false;
    Frames(1);
    const std::vector<unsigned> apart = backend->Pixels();
    word->onePicture = true;
    Frames(1);
    const std::vector<unsigned> one = backend->Pixels();
    // The loop indexes both frames by one counter, so unequal sizes must stop the test here.
    ASSERT_EQ(apart.size(), one.size());
    int changed = 0, far = 0;
    for (size_t i = 0; i < one.size(); ++i) {
        changed += apart[i] != 0x4080C0u ? 1 : 0;
        // The shifts pick blue, green and red in turn. Comparing channels apart matters: a
        // difference of 1 in red alone would be 65536 in the packed number.
        for (const int shift : {0, 8, 16}) {
            const int a = int(apart[i] >> shift & 0xFFu), b = int(one[i] >> shift & 0xFFu);
            // Up to 3 steps of 255 are allowed for rounding, and not one channel of one pixel may
            // exceed that.
            far += std::abs(a - b) > 3 ? 1 : 0;
        }
    }
    EXPECT_GT(changed, 500);  // the word is there
    EXPECT_EQ(far, 0);
}

TEST_F(RenderTest, ShowcaseRendersWithoutErrorsAndSavesAPng) {
    RegisterShowcaseScene();
    auto b = std::make_unique<HeadlessBackend>(1920, 1080);
    // The engine takes ownership two lines below, so the plain pointer for reading pixels must be
    // taken before the move.
    backend = b.get();
    engine.SetBackend(std::move(b));
    // Capturing starts before the scene loads, so problems reported while loading count too.
    Log::StartCapture();
    ASSERT_TRUE(engine.LoadFirstScene("Showcase"));
    Frames(3);
    // The variable lets a person choose where the picture goes; unset or empty, it goes to the
    // test's temporary folder.
    const char* env = std::getenv("ARCHERY_SHOWCASE_PNG");
    const std::string path = env && *env ? env : ::testing::TempDir() + "showcase.png";
    std::string error;
    EXPECT_TRUE(backend->SaveScreenshot(path, &error)) << error;
    const auto lines = Log::captured();
    Log::StopCapture();
    // The message is evaluated only if the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(lines.empty()) << lines.front();
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    // A PNG begins with a byte that is not text, followed by these three letters, hence the offset
    // of 1.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    // Read back, the file holds exactly the frame's pixels, fully opaque.
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // The loader picks a pixel format to suit the file; converting gives one known layout, with
    // alpha in the top byte.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(argb, nullptr);
    ASSERT_EQ(argb->w, 1920);
    ASSERT_EQ(argb->h, 1080);
    std::vector<unsigned> read;
    bool opaque = true;
    for (int y = 0; y < argb->h; ++y)
        for (int x = 0; x < argb->w; ++x) {
            // The pitch is a row's length in bytes and may include padding, so rows are stepped by
            // pitch / 4 and not by the width.
            const Uint32 px = static_cast<const Uint32*>(argb->pixels)[size_t(y) * size_t(argb->pitch / 4) + size_t(x)];
            opaque = opaque && (px >> 24) == 0xFFu;
            // Alpha was checked apart and is masked off, because the backend's pixels are plain
            // 0xRRGGBB.
            read.push_back(px & 0xFFFFFFu);
        }
    SDL_FreeSurface(argb);
    EXPECT_TRUE(opaque);
    // A plain comparison: EXPECT_EQ would try to print the contents of two lists of 2,073,600
    // pixels on failure.
    EXPECT_TRUE(read == backend->Pixels());
    if (!env) std::remove(path.c_str());

    std::string bad;
    // A folder that does not exist must give a false result with a reason.
    EXPECT_FALSE(backend->SaveScreenshot("/no-such-dir/x.png", &bad));
    EXPECT_FALSE(bad.empty());
}

}  // namespace
