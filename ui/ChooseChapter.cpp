/*
 * Dresses a chapter button as locked or open and starts its map when pressed. setUnlocked changes
 * the look and the button's enabled state together, and PlayChapter relies on that, making no lock
 * check of its own. Once the map has started, its index goes from the controller to the play
 * screen for the first counters.
 */
#include "ui/ChooseChapter.h"

#include "audio/AudioManager.h"
#include "core/GameController.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/GamePlayUI.h"
#include "ui/UIManager.h"

ENG_REGISTER_COMPONENT(ChooseChapter);

void ChooseChapter::fields(eng::FieldVisitor& f) {
    f("idChapter", idChapter);
    f("lockChapter", lockChapter);
    f("imgLock", imgLock);
    f("imgMap", imgMap);
    f("txtChapter", txtChapter);
    f("imgPassed", imgPassed);
}

void ChooseChapter::methods(eng::MethodVisitor& m) { m("PlayChapter", this, &ChooseChapter::PlayChapter); }

void ChooseChapter::setUnlocked(bool unlocked) {
    const eng::Color shade = unlocked ? eng::Color::white() : eng::Color{0.3f, 0.3f, 0.3f, 1};
    if (eng::Button* b = getComponent<eng::Button>()) b->setEnabled(unlocked);
    if (eng::GameObject* o = lockChapter.get()) o->setActive(!unlocked);
    // While locked, the button's own picture turns fully transparent (alpha 0), whereas the map
    // picture and label only darken to 0.3.
    if (eng::Image* own = getComponent<eng::Image>()) own->color = unlocked ? eng::Color::white() : eng::Color{1, 1, 1, 0};
    if (eng::Image* i = imgMap.get()) i->color = shade;
    if (eng::Text* t = txtChapter.get()) t->color = shade;
    if (eng::GameObject* o = imgLock.get()) o->setActive(!unlocked);
}

void ChooseChapter::PlayChapter() {
    if (AudioManager* a = AudioManager::ins.get()) a->Click();
    GameController* gc = GameController::ins.get();
    if (!gc) return;
    gc->PlayChapter(idChapter);
    // The map is started before the screen opens: the level events read its index.
    UIManager* ui = UIManager::ins.get();
    if (!ui) return;
    ui->ShowUI(MenuUI::GamePlay);
    // Comes last because the counters are read from the controller's records, which must belong to
    // the map just started.
    if (GamePlayUI* g = ui->gamePlay.get()) g->UpdateItemFirst(gc->numLevel);
}
