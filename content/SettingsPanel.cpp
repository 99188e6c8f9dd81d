/*
 * Builds the settings panel from a function registered under the panel's name. A
 * SettingsController on the root gets each toggle twice: as a field it can reach, and as a
 * listener that calls its setter on a change. Sound settings fill the left column and play
 * settings the right. In a browser page the space under the sound rows also holds buttons to back
 * up and restore progress, which moves the hint elsewhere.
 */
#include "content/SettingsPanel.h"

#include "audio/ProgressBackupButtons.h"
#include "audio/SettingsController.h"
#include "content/MenuParts.h"
#include "core/objects/Scene.h"
#include "core/platform/BrowserPage.h"

using namespace UiKit;

namespace {

constexpr Vector2 kToggleSize{250.f, 108.f};
constexpr Color kOff = Color::Hex(0x50657D);

// A row of the panel: icon, name, and a pill that is green and reads "On"
// while on, grey and "Off" while off.
// `x` is the row's centre across the card.
Toggle* SettingRow(Transform* card, const std::string& name, const std::string& icon, const std::string& caption,
                   float x, float y) {
    // Across the card the row runs from x - 382, the badge's left edge, to x + 395, the pill's
    // right edge. With centres at -420 and 420 the columns span -802 to -25 and 38 to 815, inside
    // the card's half width of 860.
    Image* badge = Panel(card, name + "Badge", Centered({x - 330.f, y}, {104.f, 104.f}), Palette::ink, 52.f,
                         Palette::cardEdge, 3.f);
    Icon(badge->transform(), "Icon", icon, Centered({0.f, 0.f}, {60.f, 60.f}));
    Label(card, name + "Caption", caption, TypeScale::heading - 14,
          Place{{0.5f, 0.5f}, {0.f, 0.5f}, {x - 262.f, y}, {400.f, 90.f}}, Palette::text, true, TextAlign::MiddleLeft);

    SceneObject* go = Node(card, name, Centered({x + 270.f, y}, kToggleSize));
    auto* base = go->Add<Image>();
    // The grey "off" pill is always there as the base; the green one of the same size lies over it
    // and is what the toggle gets as its graphic.
    base->sprite = RoundedRect(kToggleSize, kToggleSize.y * 0.5f, kOff, Color::Hex(0x2A3A4E), 4.f);
    auto* toggle = go->Add<Toggle>();
    toggle->tintTarget = base;
    Image* on = Panel(go->transform(), "On", Centered({0.f, 0.f}, kToggleSize), Palette::primary, kToggleSize.y * 0.5f,
                      Color::Hex(0x23743A), 4.f);
    toggle->graphic = on->sceneObject();
    // A child of the row's toggle and not of the green pill, so the word stays visible when that
    // pill is hidden. It is made after the pill to lie on top of it.
    Text* state = Label(go->transform(), "State", "On", TypeScale::button + 4, Centered({0.f, 2.f}, kToggleSize),
                        Palette::text, true);
    state->outlineColor = Color::Hex(0x14202E, 0.6f);
    state->outlineWidth = 2.f;
    return toggle;
}

// In a browser's page, where no shell can export or import the progress: the
// two buttons under the sound rows, with a line for what they came to.
void ProgressRows(SceneObject* root, Transform* card, float x) {
    // The behaviour sits on the panel's root beside the settings controller, while its buttons and
    // message are on the card.
    auto* buttons = root->Add<ProgressBackupButtons>();
    // At this height the first button's top is at -58, below the last sound pill, which ends at
    // -39. The second button ends at -287, which leaves room for the message line at -330.
    const Vector2 size{600.f, 104.f};
    Button* backup =
        TextButton(card, "backupButton", "Back up progress", Palette::secondary, Centered({x, -110.f}, size));
    Button* restore =
        TextButton(card, "restoreButton", "Restore progress", Palette::secondary, Centered({x, -235.f}, size));
    backup->onClick.AddListener(buttons, &ProgressBackupButtons::BackUpProgress);
    restore->onClick.AddListener(buttons, &ProgressBackupButtons::ChooseBackup);
    buttons->backupButton = backup;
    buttons->restoreButton = restore;
    // Starts empty and spans both columns, since it is centred on the card and not on `x`.
    buttons->progressMessage =
        Label(card, "progressMessage", "", TypeScale::caption, Centered({0.f, -330.f}, {1600.f, 50.f}), Palette::text);
}

SceneObject* BuildSettingsPanel() {
    SceneObject* root = SceneObject::Create("SettingsPanel");
    root->Add<UiRect>()->Stretch();
    // The modal is already shown when the panel is built, so a copy needs no further step to open
    // its card.
    Modal modal = MenuParts::ShownModal(root->transform(), "Panel", {1720.f, 780.f}, "Settings", Palette::secondary);
    auto* settings = root->Add<SettingsController>();

    // Sound on the left; hands and eyes on the right.
    const float left = -420.f, right = 420.f;
    Label(modal.card, "SoundHeading", "Sound", TypeScale::caption, Centered({left, 230.f}, {700.f, 50.f}),
          Palette::mutedText);
    Label(modal.card, "PlayHeading", "Hands and eyes", TypeScale::caption, Centered({right, 230.f}, {700.f, 50.f}),
          Palette::mutedText);
    Toggle* music = SettingRow(modal.card, "musicToggle", "icon_music", "Music", left, 140.f);
    Toggle* effects = SettingRow(modal.card, "effectToggle", "icon_sound", "Sound effects", left, 15.f);
    settings->musicToggle = music;
    settings->effectToggle = effects;
    music->onValueChanged.AddListener(settings, &SettingsController::SetMusicActive);
    effects->onValueChanged.AddListener(settings, &SettingsController::SetEffectActive);

    // Member pointers tie a row's toggle to its controller field and its setter, so the loop below
    // can wire the options alike. A setter paired with the wrong field would still compile, as the
    // types are the same.
    struct Option {
        const char* name;
        const char* icon;
        const char* caption;
        Ref<Toggle> SettingsController::*field;
        void (SettingsController::*action)(bool);
    };
    const Option options[] = {
        {"aimOnRightToggle", "icon_aim_right", "Aim on the right", &SettingsController::aimOnRightToggle,
         &SettingsController::SetAimOnRight},
        {"aimGuideToggle", "icon_aim_guide", "Aim guide", &SettingsController::aimGuideToggle,
         &SettingsController::SetAimGuide},
        {"screenShakeToggle", "icon_shake", "Screen shake", &SettingsController::screenShakeToggle,
         &SettingsController::SetScreenShake},
        {"highContrastToggle", "icon_contrast", "High-contrast rings", &SettingsController::highContrastToggle,
         &SettingsController::SetHighContrast},
    };
    // The rows fall at 140, 15, -110 and -235, the first two level with the sound rows. A fifth at
    // -360 would not fit: its pill would reach -414, past the card's lower edge at -390.
    float y = 140.f;
    for (const Option& o : options) {
        Toggle* toggle = SettingRow(modal.card, o.name, o.icon, o.caption, right, y);
        settings->*o.field = toggle;
        toggle->onValueChanged.AddListener(settings, o.action);
        y -= 125.f;
    }

    Button* close = IconButton(modal.card, "ClosePanel", "icon_close", Palette::neutral,
                               Place{{1.f, 1.f}, {0.5f, 0.5f}, {-34.f, -34.f}, {112.f, 112.f}});
    close->onClick.AddListener(settings, &SettingsController::ClosePanel);
    close->back = true;
    // The backup buttons and their message take the lower left of the card, where the hint would
    // collide with the message line. In a browser page it therefore stands between the two
    // headings.
    if (BrowserPage::present()) {
        ProgressRows(root, modal.card, left);
        Label(modal.card, "Hint", "Saved at once", TypeScale::caption, Centered({0.f, 230.f}, {300.f, 50.f}),
              Palette::mutedText);
    } else {
        Label(modal.card, "Hint", "Saved at once", TypeScale::caption, Centered({left, -320.f}, {700.f, 50.f}),
              Palette::mutedText);
    }
    return root;
}

}  // namespace

// Callers ask for the panel by this text, so renaming it here means renaming it there.
void RegisterSettingsPanel() { Templates::Register("SettingsPanel", BuildSettingsPanel); }
