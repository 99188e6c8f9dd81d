#include <vector>

#include "core/sdl/SceneRenderer.h"
#include "tests/core/render/RenderFixture.h"

namespace {

// An arrow-like picture: long, thin, with a translucent fletching, so that a
// turn's edges and alpha both show.
std::shared_ptr<const Sprite> Shaft() {
    return Sprite::FromSvg("test/shaft", R"(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="12">)"
                                         R"(<rect x="0" y="4" width="60" height="4" fill="#804020"/>)"
                                         R"(<polygon points="0,0 12,6 0,12" fill="#30a0f0" fill-opacity="0.6"/></svg>)");
}

class TurnedCopyTest : public RenderTest {};

// A turned picture drawn again at the same angle and size is copied from a
// turn kept from its first drawing, or blended from its pixels by the
// processor: the pixels are those of SDL's own turn, wherever the copy lands
// and however it is tinted.
TEST_F(TurnedCopyTest, ACopyFromAKeptTurnGivesThePixelsOfSdlsOwnTurn) {
    std::vector<SceneObject*> heads;
    StartDrawnIn(200, 120, [&heads] {
        MakeCamera(1.f);
        SceneObject* backdrop = SceneObject::Create("Backdrop");
        backdrop->Add<SpriteRenderer>()->sprite = Box("#f0e0c0", 230, 130);
        const float angles[] = {17.f, -33.5f, 90.f, 151.f, -4.f};
        for (int i = 0; i < 5; ++i) {
            SceneObject* go = SceneObject::Create("Head" + std::to_string(i));
            // Off whole pixels, one partly off screen.
            go->transform()->SetPosition({-1.3f + 0.61f * float(i), 0.37f - 0.23f * float(i), 0.f});
            go->transform()->SetLocalRotation(Quaternion::AngleZ(angles[i]));
            auto* sr = go->Add<SpriteRenderer>();
            sr->sprite = Shaft();
            sr->drawOrder = 1;
            if (i == 3) sr->color = Color(1.f, 0.8f, 0.8f, 0.7f);
            // Drawn at its raster's size (turned as it is) or stretched first.
            if (i == 2) go->transform()->SetLocalScale({1.37f, 1.21f, 1.f});
            heads.push_back(go);
        }
    });
    Frames(2);  // the scene's first frame, then the first seen: turned by SDL as it is drawn
    EXPECT_EQ(backend->scene().stats().turned, 0);
    const std::vector<unsigned> bySdl = backend->Pixels();
    backend->scene().Invalidate();
    Frames(1);
    EXPECT_EQ(backend->scene().stats().turned, 5);
#if defined(__x86_64__)
    // Where our blend is SDL's own, the untinted ones are blended by it.
    EXPECT_EQ(backend->scene().stats().turnedByUs, 4);
#endif
    EXPECT_EQ(backend->Pixels(), bySdl);

    // Moved by a fraction of a pixel and by whole ones, still the same turn.
    for (SceneObject* go : heads) go->transform()->SetPosition(go->transform()->position() + Vector3{0.0137f, -0.05f, 0.f});
    Frames(1);
    EXPECT_EQ(backend->scene().stats().turned, 5);
    const std::vector<unsigned> moved = backend->Pixels();
    backend->scene().Invalidate();
    Frames(1);
    EXPECT_EQ(backend->Pixels(), moved) << "whole";
    backend->scene().ReleaseCaches();  // drops the kept turns with the pictures
    Frames(1);
    EXPECT_EQ(backend->scene().stats().turned, 0);
    EXPECT_EQ(backend->Pixels(), moved);
}

}  // namespace
