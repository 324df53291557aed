/*
 * Hands in one egg per use and pays out when the last one arrives. ReleaseEggsBirds starts a
 * routine that takes an egg from the table entry for typeItem, spawns a copy beside the nest and
 * slides it in; the arrival callback then lowers quantityToReach. Two counters drive this: number
 * is the stock that a use spends, quantityToReach is what the nest still lacks. The box collider
 * is off from the use until the arrival, which keeps hand-ins one at a time.
 */
#include "interaction/Egg.h"

#include "audio/AudioManager.h"
#include "core/GameController.h"
#include "core/PreConsts.h"
#include "platform/ComponentRegistry.h"
#include "platform/TweenSystem.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "ui/GamePlayUI.h"
#include "ui/UIManager.h"

ENG_REGISTER_COMPONENT(Egg);

void Egg::fields(eng::FieldVisitor& f) {
    Items::fields(f);
    f("handKey", handKey);
}

void Egg::ReleaseEggsBirds() {
    Items::ReleaseEggsBirds();
    startRoutine(IeSetActiveEggs());
}

namespace {

void playOther(const char* name) {
    if (AudioManager* a = AudioManager::ins.get()) a->PlayOther(name);
}

// Returns nullptr without a game controller or for a kind outside the table, so callers need no
// range check of their own.
TheNumberOfItems* entryOf(int32_t kind) {
    GameController* gc = GameController::ins.get();
    if (!gc || kind < 0 || static_cast<size_t>(kind) >= gc->theNumberOfItems.size()) return nullptr;
    return &gc->theNumberOfItems[static_cast<size_t>(kind)];
}

}  // namespace

eng::Routine Egg::IeSetActiveEggs() {
    const int32_t kind = static_cast<int32_t>(typeItem);
    TheNumberOfItems* e = entryOf(kind);
    if (!e || e->number <= 0) {
        playOther(PreConsts::AUDIO_NOTOPENDOORKEY);
        co_return;
    }
    playOther(PreConsts::AUDIO_SendEgg);
    // Spent before the first wait, so the counter on screen drops at once and the same egg cannot
    // be used twice.
    e->number -= 1;
    if (UIManager::ins && UIManager::ins->gamePlay) UIManager::ins->gamePlay->UpdateItemRight(kind);
    if (auto* c = boxCollider.get()) c->setEnabled(false);
    eng::GameObject* egg = nullptr;
    if (!e->itemPrefab.empty()) {
        const eng::Vec3 at = transform().position() + eng::Vec3{0.25f, 0, 0};
        egg = world().instantiate(e->itemPrefab, at, eng::eulerToQuat({90, 0, 0}));
    }
    eng::Ref<eng::GameObject> eggRef(egg);
    if (egg) {
        if (auto* s = egg->getComponentInChildren<eng::SphereCollider>(true)) s->setEnabled(false);
        egg->transform().setLocalScale(egg->transform().localScale() * 0.6f);
        egg->setTag(PreConsts::TAG_UNTAGGED);
    }
    co_await eng::waitSeconds(0.2);
    eng::Ref<Egg> self(this);
    // Runs after the waits, so it holds references and the kind, and looks the entry up afresh
    // instead of keeping the pointer from above.
    auto arrived = [self, eggRef, kind] {
        Egg* me = self.get();
        TheNumberOfItems* entry = entryOf(kind);
        if (!me || !entry) return;
        entry->quantityToReach -= 1;
        if (eng::GameObject* g = eggRef.get()) me->world().destroy(g);
        if (auto* c = me->boxCollider.get()) c->setEnabled(true);
        // With quantityToReach at 3, arrivals leave 2, 1 and 0, and the third one goes on to the
        // reward and shuts the collider again.
        if (entry->quantityToReach != 0) return;
        if (auto* c = me->boxCollider.get()) c->setEnabled(false);
        if (eng::GameObject* o = me->setAciveObj.get()) o->setActive(false);
        if (GameController* gc = GameController::ins.get()) gc->showRewards = true;
        playOther(PreConsts::AUDIO_CollectKey);
        if (eng::GameObject* hand = me->handKey.get()) {
            hand->setActive(true);
            me->world().tweens().move(hand->transform(), hand->transform().position() + eng::Vec3{3, 0, 0}, 1).setOwner(me);
        }
    };
    // From a nest at x = 10 the egg starts at 10.25 and ends at 8.75. Without an egg object the
    // same callback runs after the same 0.3 seconds, so the hand-in still counts.
    if (eng::GameObject* g = eggRef.get())
        world().tweens().move(g->transform(), g->transform().position() + eng::Vec3{-1.5f, 0, 0}, 0.3).setOwner(this).onComplete(arrived);
    else
        callLater(0.3, arrived);
}
