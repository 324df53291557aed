/*
 * Mirrors the stored music, sound and sensitivity settings in the popup's controls and writes
 * changes straight back. Enabling loads the stored values into the flags, marks and slider. From
 * then on the slider is polled each frame, while the two switches act when called.
 */
#include "ui/SettingsPopup.h"

#include "audio/AudioManager.h"
#include "core/Prefs.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/ui/Slider.h"
#include "ui/PopupClose.h"

ENG_REGISTER_COMPONENT(SettingsPopup);

void SettingsPopup::fields(eng::FieldVisitor& f) {
    UIControl::fields(f);
    f("sliderSensitivity", sliderSensitivity);
    f("objMusic", objMusic);
    f("objSound", objSound);
    f("checkOnMusic", checkOnMusic);
    f("checkOnSound", checkOnSound);
}

void SettingsPopup::methods(eng::MethodVisitor& m) {
    UIControl::methods(m);
    m("SettingsMusic", this, &SettingsPopup::SettingsMusic);
    m("SettingsSound", this, &SettingsPopup::SettingsSound);
    m("HideSettings", this, &SettingsPopup::HideSettings);
}

namespace {
void showMark(const eng::Ref<eng::GameObject>& o, bool on) {
    if (eng::GameObject* g = o.get()) g->setActive(on);
}
}  // namespace

void SettingsPopup::onEnable() {
    // Any non-zero flag reads as muted here, whatever the audio made of it.
    checkOnMusic = Prefs::SAVEVOLUMEMUSIC != 0.0f;
    showMark(objMusic, !checkOnMusic);
    checkOnSound = Prefs::SAVEVOLUMESOUND != 0.0f;
    showMark(objSound, !checkOnSound);
    // The slider must take the stored value before onFrame compares the two; otherwise its old
    // position would be saved over the player's sensitivity.
    if (eng::Slider* s = sliderSensitivity.get()) s->setValue(Prefs::SAVESENDITIVITY);
}

void SettingsPopup::onFrame() {
    eng::Slider* s = sliderSensitivity.get();
    // The look reads the stored value each frame; storing only a change keeps
    // an untouched slider from rewriting the store every frame.
    if (s && Prefs::SAVESENDITIVITY != s->value) Prefs::SAVESENDITIVITY = s->value;
}

void SettingsPopup::SettingsMusic() {
    if (AudioManager* a = AudioManager::ins.get()) a->Click();
    // Each call flips the flag: from false, mute becomes true, the mark goes off, 1 is stored and
    // the audio manager is told. The choice is stored even when there is no audio manager.
    const bool mute = !checkOnMusic;
    checkOnMusic = mute;
    showMark(objMusic, !mute);
    Prefs::SAVEVOLUMEMUSIC = mute ? 1.0f : 0.0f;
    if (AudioManager* a = AudioManager::ins.get()) a->SettingsMusic(mute);
}

void SettingsPopup::SettingsSound() {
    if (AudioManager* a = AudioManager::ins.get()) a->Click();
    const bool mute = !checkOnSound;
    checkOnSound = mute;
    showMark(objSound, !mute);
    // These are the values onEnable reads back: 1 shows the switch as muted and 0 as on.
    Prefs::SAVEVOLUMESOUND = mute ? 1.0f : 0.0f;
    if (AudioManager* a = AudioManager::ins.get()) a->SettingsSound(mute);
}

void SettingsPopup::HideSettings() {
    closePopup(*this);
}
