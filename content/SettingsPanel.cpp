#include "content/SettingsPanel.h"

#include "audio/SettingsController.h"
#include "content/MenuParts.h"
#include "core/objects/Scene.h"

using namespace UiKit;

namespace {

constexpr Vector2 kToggleSize{250.f, 108.f};
constexpr Color kOff = Color::Hex(0x50657D);

// A row of the panel: icon, name, and a pill that is green and reads "On"
// while on, grey and "Off" while off.
Toggle* SettingRow(Transform* card, const std::string& name, const std::string& icon, const std::string& caption,
                   float y) {
    Image* badge = Panel(card, name + "Badge", Centered({-350.f, y}, {112.f, 112.f}), Palette::ink, 56.f,
                         Palette::cardEdge, 3.f);
    Icon(badge->transform(), "Icon", icon, Centered({0.f, 0.f}, {64.f, 64.f}));
    Label(card, name + "Caption", caption, TypeScale::heading - 10,
          Place{{0.5f, 0.5f}, {0.f, 0.5f}, {-272.f, y}, {420.f, 90.f}}, Palette::text, true, TextAlign::MiddleLeft);

    SceneObject* go = Node(card, name, Centered({300.f, y}, kToggleSize));
    auto* base = go->Add<Image>();
    base->sprite = RoundedRect(kToggleSize, kToggleSize.y * 0.5f, kOff, Color::Hex(0x2A3A4E), 4.f);
    auto* toggle = go->Add<Toggle>();
    toggle->tintTarget = base;
    Image* on = Panel(go->transform(), "On", Centered({0.f, 0.f}, kToggleSize), Palette::primary, kToggleSize.y * 0.5f,
                      Color::Hex(0x23743A), 4.f);
    toggle->graphic = on->sceneObject();
    Text* state = Label(go->transform(), "State", "On", TypeScale::button + 4, Centered({0.f, 2.f}, kToggleSize),
                        Palette::text, true);
    state->outlineColor = Color::Hex(0x14202E, 0.6f);
    state->outlineWidth = 2.f;
    return toggle;
}

SceneObject* BuildSettingsPanel() {
    SceneObject* root = SceneObject::Create("SettingsPanel");
    root->Add<UiRect>()->Stretch();
    Modal modal = MenuParts::ShownModal(root->transform(), "Panel", {980.f, 600.f}, "Settings", Palette::secondary);
    auto* settings = root->Add<SettingsController>();

    Toggle* music = SettingRow(modal.card, "musicToggle", "icon_music", "Music", 95.f);
    Toggle* effects = SettingRow(modal.card, "effectToggle", "icon_sound", "Sound effects", -70.f);
    settings->musicToggle = music;
    settings->effectToggle = effects;
    music->onValueChanged.AddListener(settings, &SettingsController::SetMusicActive);
    effects->onValueChanged.AddListener(settings, &SettingsController::SetEffectActive);

    Button* close = IconButton(modal.card, "ClosePanel", "icon_close", Palette::neutral,
                               Place{{1.f, 1.f}, {0.5f, 0.5f}, {-34.f, -34.f}, {112.f, 112.f}});
    close->onClick.AddListener(settings, &SettingsController::ClosePanel);
    close->back = true;
    Label(modal.card, "Hint", "Saved at once", TypeScale::caption, Centered({0.f, -220.f}, {700.f, 50.f}),
          Palette::mutedText);
    return root;
}

}  // namespace

void RegisterSettingsPanel() { Templates::Register("SettingsPanel", BuildSettingsPanel); }
