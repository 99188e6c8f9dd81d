// g++ 12.2 under the sanitizers reports a false -Wmaybe-uninitialized inside
// std::regex's std::function members (GCC bug 105562).
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "content/MenuParts.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "content/Fade.h"
#include "menus/FadeEffect.h"
#include "core/platform/Assets.h"
#include "core/platform/Log.h"
#include "core/render/Render.h"

using namespace UiKit;

namespace MenuParts {
namespace {

// A deep evening sky with a warm glow behind the centre, shared by all menus.
std::shared_ptr<const Sprite> Backdrop() {
    // Painted in order: the vertical sky, the glow over it, then a dark translucent hill along the
    // bottom edge. The glow's last stop has zero opacity, so it melts into the sky without a
    // visible rim.
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1920\" height=\"1080\" viewBox=\"0 0 1920 1080\">"
        "<defs><linearGradient id=\"sky\" x1=\"0%\" y1=\"0%\" x2=\"0%\" y2=\"100%\">"
        "<stop offset=\"0\" stop-color=\"#2D6FB0\"/><stop offset=\"0.55\" stop-color=\"#1F3F66\"/>"
        "<stop offset=\"1\" stop-color=\"#14202E\"/></linearGradient>"
        "<radialGradient id=\"glow\" cx=\"50%\" cy=\"38%\" r=\"45%\">"
        "<stop offset=\"0\" stop-color=\"#FFC83D\" stop-opacity=\"0.26\"/>"
        "<stop offset=\"0.5\" stop-color=\"#FFC83D\" stop-opacity=\"0.08\"/>"
        "<stop offset=\"1\" stop-color=\"#FFC83D\" stop-opacity=\"0\"/></radialGradient></defs>"
        "<rect width=\"1920\" height=\"1080\" fill=\"url(#sky)\"/>"
        "<rect width=\"1920\" height=\"1080\" fill=\"url(#glow)\"/>"
        "<path d=\"M0 930 C320 880 560 960 900 915 C1240 870 1560 950 1920 900 L1920 1080 L0 1080 Z\" "
        "fill=\"#10202F\" fill-opacity=\"0.7\"/></svg>";
    return Sprite::FromSvg("menu_backdrop", svg);
}

// The search resumes after the inserted text. That matters when `to` contains `from`, as with the
// id prefixes below: `id="` becomes `id="gold_`, and starting again at the same place would never
// end. `from` must not be empty, since an empty text matches everywhere.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Two decimals are all the composed pictures keep: 54 / 64 = 0.84375 is written as "0.84".
std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", double(v));
    return buf;
}

}  // namespace

SceneObject* MenuCanvas(const std::string& name) {
    SceneObject* canvas = MakeCanvas(name);
    SceneObject* back = FullScreen(canvas->transform(), "Backdrop");
    auto* image = back->Add<Image>();
    image->sprite = Backdrop();
    // The picture covers the whole canvas, so it must leave presses to the controls.
    image->takesPresses = false;
    return canvas;
}

FadeEffect* SceneFade() { return BuildFade(MakeCanvas("FadeCanvas", 100)->transform()); }

Modal ShownModal(Transform* parent, const std::string& name, Vector2 cardSize, const std::string& title,
                    Color accent) {
    Modal modal = MakeModal(parent, name, cardSize, title, accent);
    modal.root->SetActive(true);  // the dimming layer holds every press outside the card's buttons
    return modal;
}

// On a missing or malformed file the error is logged and an empty string comes back, so a composed
// picture loses that part but is still built.
std::string SvgBody(const std::string& file, const std::string& idPrefix,
                    const std::map<std::string, std::string>& recolour) {
    std::string error;
    const auto text = Assets::Read("sprites/" + file, &error);
    if (!text) {
        Log::Error(error);
        return {};
    }
    std::string svg = *text;
    const size_t open = svg.find("<svg");
    // A missing "<svg" is passed on as npos, so the one test of `openEnd` below covers both
    // failures. The tag ends at the first '>', so its attributes must not contain that character.
    const size_t openEnd = open == std::string::npos ? open : svg.find('>', open);
    const size_t close = svg.rfind("</svg>");
    if (openEnd == std::string::npos || close == std::string::npos || close < openEnd) {
        Log::Error(Assets::Path("sprites/" + file) + ": not an SVG picture");
        return {};
    }
    // For "<svg a><g/></svg>" `openEnd` is 6 and `close` is 11, which gives the 4 characters from
    // 7 on: "<g/>".
    std::string body = svg.substr(openEnd + 1, close - openEnd - 1);
    // After an erase the following text has moved to `at`, so the search goes on from the same
    // place. A comment without an end takes the rest of the body with it.
    for (size_t at = body.find("<!--"); at != std::string::npos; at = body.find("<!--", at)) {
        const size_t end = body.find("-->", at);
        body.erase(at, end == std::string::npos ? std::string::npos : end + 3 - at);
    }
    // Ids and their references must get the same prefix or fills lose their gradients. Only
    // references of the form url(#...) are renamed, so the art has to use that form.
    ReplaceAll(body, "id=\"", "id=\"" + idPrefix);
    ReplaceAll(body, "url(#", "url(#" + idPrefix);
    // The swaps run in key order, each over the result of the one before. A value that is also a
    // later key would be swapped a second time.
    for (const auto& [from, to] : recolour) ReplaceAll(body, from, to);
    return body;
}

// The translation comes first, so x and y are in the host picture's units and are not scaled. A
// source of 128 in a box of 88 gets the scale 0.69. `sourceSize` must not be zero.
std::string Placed(const std::string& body, float x, float y, float size, float sourceSize) {
    return "<g transform=\"translate(" + Num(x) + " " + Num(y) + ") scale(" + Num(size / sourceSize) + ")\">" +
           body + "</g>";
}

}  // namespace MenuParts
