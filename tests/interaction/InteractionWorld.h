/*
 * Extends CoreWorld so that a test can press an object and read back what happened. The
 * constructor puts the sounds, screens, selection and camera in place, sizes the counters and only
 * then starts chapter 0, because the map and player come into being there. A test then adds
 * objects under map() with item(), part() or hidden(), triggers them with use(), lets time pass
 * and reads sounds(), items() and keys(). Sounds from the start-up are cleared at the end, so a
 * test's list holds only its own.
 */
#pragma once
// The game world of tests/core with what using things needs around it: the
// in-game screen with its use button, tutorial popup, paper and toy row; the
// audio manager with every sound of the catalogue (so the order of sounds can
// be read back); the selection component; a main camera; and a map being
// played with a player that can ride a path.
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "core/CoreWorld.h"
#include "interaction/Items.h"
#include "interaction/SelectionManager.h"
#include "platform/Camera.h"
#include "platform/PathMover.h"
#include "platform/TweenSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/FixedTouchField.h"
#include "ui/GamePlayUI.h"
#include "ui/UIManager.h"
#include "ui/WinFullChapterUI.h"
#include "ui/WinUI.h"

class InteractionWorld : public CoreWorld {
public:
    AudioManager* audio = nullptr;
    GamePlayUI* ui = nullptr;
    UIManager* uiManager = nullptr;
    SelectionManager* sel = nullptr;
    eng::GameObject* useButton = nullptr;
    eng::GameObject* lookPad = nullptr;
    eng::GameObject* camera = nullptr;
    // Items point at these materials and textures by address, so a test can tell a shared material
    // from an item's own copy by comparing pointers.
    eng::Material lampShared;
    eng::Material bodyShared;
    eng::Texture green, red, black;

    InteractionWorld() {
        // The builder has to be replaced before PlayChapter below, which creates the player. It
        // takes the core player and adds the parts a ride needs, linking each to PlayerMovement by
        // hand.
        templates.builders["player"] = [] {
            auto p = buildPlayer();
            auto* pm = p->getComponent<PlayerMovement>();
            pm->pathMover = p->addComponent<eng::PathMover>();
            pm->controller = p->addComponent<eng::CharacterController>();
            pm->capsuleCollider = p->addComponent<eng::CapsuleCollider>();
            return p;
        };
        eng::GameObject* a = world.createObject("Audio");
        audio = a->addComponent<AudioManager>();
        // Each name gets its own source and its own Sound, pushed in the same pass, so one index
        // means the same sound in both lists. Sources do not play on awake, which would put sounds
        // no test asked for into the record.
        for (const char* name : PreConsts::kSoundCatalogue) {
            auto* src = world.createObject(name, a)->addComponent<eng::AudioSource>();
            src->playOnAwake = false;
            audio->audioSourceOncePlay.push_back(src);
            audio->sounds.push_back(Sound(name, nullptr, false));
        }

        eng::GameObject* uiRoot = world.createObject("UI");
        uiManager = uiRoot->addComponent<UIManager>();
        eng::GameObject* screen = world.createObject("GamePlay", uiRoot);
        // Each screen is switched off before its component is added, so that it does not come up
        // before the game shows it.
        screen->setActive(false);
        ui = screen->addComponent<GamePlayUI>();
        uiManager->gamePlay = ui;
        eng::GameObject* win = world.createObject("Win", uiRoot);
        win->setActive(false);
        uiManager->winUI = win->addComponent<WinUI>();
        eng::GameObject* winFull = world.createObject("WinFull", uiRoot);
        winFull->setActive(false);
        uiManager->winFullChapterUI = winFull->addComponent<WinFullChapterUI>();
        ui->popupTutorialUse = hidden("PopupTutorialUse", screen);
        ui->paperMap1 = hidden("PaperMap1", screen);
        eng::GameObject* joy = world.createObject("Joystick", screen);
        ui->floatingJoystick = joy->addComponent<eng::FloatingJoystick>();
        lookPad = world.createObject("TouchField", screen);
        ui->fixedTouchField = lookPad->addComponent<FixedTouchField>();
        useButton = hidden("BtnUse", screen);
        // Two toys, matching the two entries of dataItemFutile below; image and count text share
        // an index, so both lists must grow together.
        for (int i = 0; i < 2; ++i) {
            eng::GameObject* toy = world.createObject("Toy" + std::to_string(i), screen);
            ui->itemFutile.push_back(toy->addComponent<eng::Image>());
            ui->txtItemFutile.push_back(world.createObject("Count", toy)->addComponent<eng::Text>());
        }

        eng::GameObject* s = world.createObject("Selection");
        sel = s->addComponent<SelectionManager>();
        sel->usePlayerBtn = useButton;
        sel->lookPad = lookPad;

        camera = world.createObject("Main Camera");
        camera->setTag("MainCamera");
        camera->addComponent<eng::Camera>();

        // items() and keys() index these lists unchecked: kinds run from 0 to 8 and key ids from 0
        // to 3.
        gc->theNumberOfItems.resize(9);
        gc->numberKeys.resize(4);
        gm->dataItemFutile = {{0, 0}, {1, 0}};
        Prefs::TUTORIAL = 1;
        // Has to follow everything above, since starting the chapter uses the screens, the builder
        // and the lists. One frame then lets the new objects start before the sound record is
        // emptied.
        gc->PlayChapter(0);
        frames(1);
        audio->clearPlayedSounds();
    }

    eng::GameObject* hidden(const std::string& name, eng::GameObject* parent) {
        eng::GameObject* o = world.createObject(name, parent);
        o->setActive(false);
        return o;
    }

    // A usable object on the map: tagged, with a renderer whose second
    // material is its lamp, a box collider, and the Items class T.
    template <class T = Items>
    T* item(const std::string& name, StatusItem status, eng::Vec3 at = {0, 1, 5}) {
        // Needs a map being played, and the object becomes its child, so it goes away with the
        // map.
        eng::GameObject* o = world.createObject(name, &map()->gameObject());
        o->setTag("Items");
        o->transform().setPosition(at);
        auto* r = o->addComponent<eng::MeshRenderer>();
        // Slot 0 is the body and slot 1 the lamp. Both are set as shared materials, so recolouring
        // one item must first give it a copy.
        r->setSharedMaterial(0, &bodyShared);
        r->setSharedMaterial(1, &lampShared);
        auto* box = o->addComponent<eng::BoxCollider>();
        T* it = o->addComponent<T>();
        it->statusItem = status;
        it->changeColorElevator = r;
        it->boxCollider = box;
        it->textureGreen.ptr = &green;
        it->textureRed.ptr = &red;
        it->textureBlack.ptr = &black;
        return it;
    }
    // A moving part under the map, for doors and lifts.
    eng::Transform* part(const std::string& name, eng::Vec3 local) {
        eng::GameObject* o = world.createObject(name, &map()->gameObject());
        o->transform().setLocalPosition(local);
        return &o->transform();
    }

    // Uses `it` as if the view rested on it.
    void use(Items& it) {
        // The selection is set and used with no step between, so no update of the world can choose
        // another object first, wherever the camera points.
        sel->_selection = &it.transform();
        sel->Shoot();
    }
    // Copied into a vector so that order and repeats can be compared with a literal list; it holds
    // what was played since the last clearPlayedSounds().
    std::vector<std::string> sounds() const { return {audio->playedSounds().begin(), audio->playedSounds().end()}; }
    int items(int kind) const { return gc->theNumberOfItems[static_cast<size_t>(kind)].number; }
    int keys(int id) const { return gc->numberKeys[static_cast<size_t>(id)].number; }
};
