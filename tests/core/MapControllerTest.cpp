/*
 * Tests what MapController does on a running map: the timed intro, the colour puzzle, moves along
 * an axis, the resets after a revive and the clean-up when the map is disabled. IntroWorld adds
 * the screens, sound, cameras, doors and figures the intro works on; startIntro sets it going, and
 * the tests step the clock and compare the rig with the moment reached. Times are chosen a little
 * before or after a change, not on it. The other tests hang their own objects under the map and
 * call one method directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CoreWorld.h"
#include "audio/AudioManager.h"
#include "interaction/MiniGameChangeColor.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "platform/scene/FieldCodec.h"
#include "platform/ui/Image.h"
#include "ui/GamePlayUI.h"
#include "ui/IntroUI.h"
#include "ui/UIManager.h"

namespace {

// Closed positions of the two door leaves, local to the map. The skip test compares with them
// exactly, so the doors must be put back to these very values.
const eng::Vec3 kLeftClosed{-0.01869608f, 1.110223e-18f, -0.006f};
const eng::Vec3 kRightClosed{0.01869607f, 1.110223e-18f, -0.005999994f};

// The first map with the whole intro rig, the in-game and intro screens and
// the audio manager with the intro's sound.
class IntroWorld : public CoreWorld {
public:
    // These three are borrowed; the objects in the world own them.
    IntroUI* intro = nullptr;
    GamePlayUI* gamePlay = nullptr;
    AudioManager* audio = nullptr;

    IntroWorld() {
        // The base constructor has already registered a plain map0. No map has been started yet,
        // so this one takes its place in time.
        templates.builders["map0"] = [] { return buildIntroMap(); };
        eng::GameObject* ui = world.createObject("UI");
        auto* mgr = ui->addComponent<UIManager>();
        eng::GameObject* introObj = world.createObject("IntroScreen", ui);
        // Both screens start hidden, so finding one active later means the code under test showed
        // it.
        introObj->setActive(false);
        intro = introObj->addComponent<IntroUI>();
        intro->mainIntro = world.createObject("Picture", introObj)->addComponent<eng::Image>();
        intro->txtIntro = world.createObject("Text", introObj);
        eng::GameObject* playObj = world.createObject("GamePlayScreen", ui);
        playObj->setActive(false);
        gamePlay = playObj->addComponent<GamePlayUI>();
        mgr->introUI = intro;
        mgr->gamePlay = gamePlay;

        eng::GameObject* a = world.createObject("Audio");
        eng::GameObject* src = world.createObject("Source", a);
        auto* s = src->addComponent<eng::AudioSource>();
        s->playOnAwake = false;
        audio = a->addComponent<AudioManager>();
        audio->audioSourceOncePlay = {s};
        // The sounds are given no clip; the tests follow them by name through playedSounds.
        audio->sounds = {Sound(PreConsts::AUDIO_IntroGame, nullptr, false), Sound(PreConsts::AUDIO_COMPLETEDCOLOR, nullptr, false)};
        audio->audioSourceOncePlay.push_back(world.createObject("Source2", a)->addComponent<eng::AudioSource>());
        frames(1);
    }

    static std::unique_ptr<eng::GameObject> buildIntroMap() {
        // Builds on the plain map, so the start, drone and checkpoint points that PlayGame needs
        // are still there.
        auto root = buildMap(0);
        auto* mc = root->getComponent<MapController>();
        for (int i = 0; i < 5; ++i) {
            auto* cam = addChildAt(*root, ("IntroCam" + std::to_string(i)).c_str(), {0, 2, 0});
            // Cameras and figures start switched off, so whatever is active later was turned on by
            // the intro.
            cam->setActive(false);
            mc->camIntro.push_back(cam);
        }
        // Walk targets at x = 1, 2 and 3; the first figure should therefore end at x = 3.
        for (int i = 0; i < 3; ++i)
            mc->posMoveIntro.push_back(&addChildAt(*root, ("Walk" + std::to_string(i)).c_str(), {1.0f + i, 0, 3})->transform());
        mc->posMoveOldIntro = &addChildAt(*root, "OldWalk", {-2, 0, 3})->transform();
        mc->doorIntro.push_back(&addChildAt(*root, "DoorL", kLeftClosed)->transform());
        mc->doorIntro.push_back(&addChildAt(*root, "DoorR", kRightClosed)->transform());
        auto* child = addChildAt(*root, "Child", {0, 0, 0});
        child->setActive(false);
        mc->childPlayer = &child->transform();
        auto* old = addChildAt(*root, "Old", {0, 0, 0});
        old->setActive(false);
        mc->oldPlayer = old;
        return root;
    }

    void startIntro() {
        // This comes first because map() is null until a map has been started.
        gc->PlayGame();
        UIManager::ins->ShowUI(MenuUI::IntroUI);
        map()->IntroGame();
    }
    // Gives the index of the single active camera, -1 when none is active and -2 when several are.
    // Comparing with an index thus also proves that the other cameras are off.
    int activeCam() const {
        int found = -1;
        for (size_t i = 0; i < map()->camIntro.size(); ++i)
            if (map()->camIntro[i]->activeSelf()) {
                if (found >= 0) return -2;  // more than one
                found = static_cast<int>(i);
            }
        return found;
    }
    // The left leaf opens towards negative x, so the open position is the closed x minus
    // kDoorSlide.
    float leftDoorX() const { return map()->doorIntro[0]->localPosition().x; }
};

// Holds no world, since some tests need the plain one, others the intro one, and several build a
// new one per case.
class MapControllerTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Log::setEchoLevel(eng::LogLevel::Error); }
};

TEST_F(MapControllerTest, IntroRunsItsStepsOnTimeAndLandsInPlayAtThirtySeconds) {
    IntroWorld w;
    w.startIntro();
    MapController* mc = w.map();
    // From its first moment the intro hides the real player and shows a figure in its place.
    EXPECT_FALSE(w.player()->gameObject().activeSelf());
    EXPECT_TRUE(mc->childPlayer->gameObject().activeSelf());
    EXPECT_EQ(w.activeCam(), 0);
    ASSERT_FALSE(w.audio->playedSounds().empty());
    EXPECT_EQ(w.audio->playedSounds().back(), "IntroGame");

    // Pairs of marks close in on a change: 14.9 and 15.1 s pin the switch from camera 1 to camera
    // 2, and the blend time drops from 15 to 0 with it.
    struct Mark {
        double at;  // seconds from the start
        int cam;
        float blend;
    } marks[] = {{0.4, 0, 0}, {0.6, 1, 15}, {14.9, 1, 15}, {15.1, 2, 0}, {15.6, 3, 4}, {20.1, 4, 9.5f}, {29.9, 4, 9.5f}};
    double t = 0;
    for (auto m : marks) {
        // Marks are absolute while seconds() takes a span, so going from 0.4 to 0.6 steps 0.2 s,
        // or 12 frames.
        w.seconds(m.at - t);
        t = m.at;
        EXPECT_EQ(w.activeCam(), m.cam) << "t=" << t;
        EXPECT_EQ(mc->introBlendTime(), m.blend) << "t=" << t;
        if (t > 29) break;
    }
    // Reaches 30.1 s, just past the end of the intro, where control passes to the player and the
    // in-game screen.
    w.seconds(0.2);
    EXPECT_EQ(w.activeCam(), -1);
    EXPECT_EQ(mc->introBlendTime(), 0);
    EXPECT_TRUE(w.player()->gameObject().activeSelf());
    EXPECT_FALSE(mc->oldPlayer->activeSelf());
    EXPECT_TRUE(w.gamePlay->gameObject().activeSelf());
    EXPECT_FALSE(w.intro->gameObject().activeSelf());
}

TEST_F(MapControllerTest, IntroDoorsFiguresAndPictureFollowTheSequence) {
    IntroWorld w;
    w.startIntro();
    MapController* mc = w.map();
    w.seconds(8.4);
    // At 8.4 s the doors have not begun to move, so the next check measures the whole slide.
    EXPECT_FLOAT_EQ(w.leftDoorX(), kLeftClosed.x);
    w.seconds(1.05);  // 9.45: all but open
    EXPECT_NEAR(w.leftDoorX(), kLeftClosed.x - MapController::kDoorSlide, 1e-3);
    w.seconds(1.2);  // 10.65: closed behind the figure
    EXPECT_NEAR(w.leftDoorX(), kLeftClosed.x, 1e-3);
    w.seconds(1.45);  // 12.1: white picture and the text
    EXPECT_NEAR(mc->childPlayer->localPosition().x, 3, 1e-3) << "the figure reached the last walk target";
    EXPECT_EQ(w.intro->mainIntro->color, eng::Color::white());
    EXPECT_TRUE(w.intro->txtIntro->activeSelf());
    w.seconds(3.0);  // 15.1
    EXPECT_FALSE(mc->childPlayer->gameObject().activeSelf());
    EXPECT_TRUE(mc->oldPlayer->activeSelf());
    EXPECT_FALSE(w.intro->txtIntro->activeSelf());
    w.seconds(0.85);  // 15.95: doors open for the second figure, then close
    EXPECT_NEAR(w.leftDoorX(), kLeftClosed.x - MapController::kDoorSlide, 1e-3);
    EXPECT_NEAR(mc->oldPlayer->transform().localPosition().x, -2, 1e-2);
    // Now at 17.1 s, with the doors closed for the second time.
    w.seconds(1.15);
    EXPECT_NEAR(w.leftDoorX(), kLeftClosed.x, 1e-3);
}

TEST_F(MapControllerTest, SkippingAtAnyMomentEndsInPlayWithTheRigPutAway) {
    // The moments fall in different phases: 0.0 before any frame, 9.0 while the doors open, 12.5
    // while the text shows, 15.3 after the change of figures and 29.95 just before the intro would
    // end by itself.
    for (double skipAt : {0.0, 0.3, 5.0, 9.0, 9.8, 11.0, 12.5, 15.05, 15.3, 16.5, 18.0, 25.0, 29.95}) {
        SCOPED_TRACE("skip at " + std::to_string(skipAt));
        // A new world for each moment, since a skip ends the intro for good.
        IntroWorld w;
        w.startIntro();
        MapController* mc = w.map();
        w.seconds(skipAt);
        w.intro->SkipIntro();
        // Runs once right after the skip and again 32 s later. The intro lasts 30 s, so by then
        // any step left waiting would have come due and disturbed the rig.
        auto check = [&] {
            EXPECT_EQ(mc->doorIntro[0]->localPosition(), kLeftClosed);
            EXPECT_EQ(mc->doorIntro[1]->localPosition(), kRightClosed);
            EXPECT_EQ(w.activeCam(), -1);
            EXPECT_EQ(mc->introBlendTime(), 0);
            EXPECT_FALSE(mc->childPlayer->gameObject().activeSelf());
            EXPECT_FALSE(mc->oldPlayer->activeSelf());
            EXPECT_TRUE(w.player()->gameObject().activeSelf());
            EXPECT_TRUE(w.gamePlay->gameObject().activeSelf());
            EXPECT_FALSE(w.intro->gameObject().activeSelf());
        };
        check();
        w.seconds(32);  // nothing pending may bring any of it back
        check();
    }
}

// The intro belongs to its map: a map that goes away mid-intro, while a step
// waits on a tween or on the clock, takes the rest of the intro with it.
TEST_F(MapControllerTest, AMapGoneMidIntroRunsNoLaterStep) {
    // Both ways of losing the map are tried at every moment, because a deactivated map still
    // exists and a step could still reach its objects.
    for (bool destroyed : {false, true})
        for (double at : {0.2, 5.0, 9.0, 10.0, 13.0, 15.2, 17.0, 25.0}) {
            SCOPED_TRACE(std::string(destroyed ? "destroyed" : "deactivated") + " at " + std::to_string(at));
            IntroWorld w;
            w.startIntro();
            w.seconds(at);
            // Read before the map goes, to compare with afterwards.
            const int cam = w.activeCam();
            eng::GameObject& map = w.map()->gameObject();
            if (destroyed)
                w.world.destroy(&map);
            else
                map.setActive(false);
            w.seconds(32);
            EXPECT_TRUE(w.intro->gameObject().activeSelf()) << "the intro never ended on its own";
            EXPECT_FALSE(w.gamePlay->gameObject().activeSelf());
            // Only a deactivated map can still be asked for its cameras; activeCam goes through
            // map(), which has nothing to offer once the map is destroyed.
            if (!destroyed) {
                EXPECT_EQ(w.activeCam(), cam) << "no camera step ran after the map went";
            }
            // Walks and door slides under way must end with the map too, not just the steps still
            // to come.
            EXPECT_EQ(w.world.tweens().activeCount(), 0u);
        }
}

TEST_F(MapControllerTest, ColourPuzzleCompletesOnlyWithEveryPieceSolved) {
    IntroWorld w;
    w.gc->PlayChapter(0);
    MapController* mc = w.map();
    MiniGame g;
    std::vector<MiniGameChangeColor*> pieces;
    // All pieces start from this one material. Colouring a solved piece must change that piece's
    // own copy, so this one has to stay white to the end.
    eng::Material shared;
    const eng::Color done{0.2f, 0.9f, 0.4f, 1};
    for (int i = 0; i < 3; ++i) {
        eng::GameObject* o = w.world.createObject("Piece" + std::to_string(i), &mc->gameObject());
        o->setTag("Items");
        auto* r = o->addComponent<eng::MeshRenderer>();
        r->setSharedMaterial(0, &shared);
        auto* piece = o->addComponent<MiniGameChangeColor>();
        piece->colorCompleted = done;
        pieces.push_back(piece);
        g.items.push_back(o);
    }
    w.frames(1);  // each piece takes its own material on its first frame
    eng::GameObject* target = w.world.createObject("Gate", &mc->gameObject());
    g.moveObj = &target->transform();
    // For a move, the axis comes from rotations and the distance from rotation: here 2 units along
    // y.
    g.rotations = Rotation::MOVEY;
    g.rotation = 2;
    // Stored by copy as puzzle 0, so the pieces and the target must be filled in before this.
    mc->miniGames.push_back(g);
    // Flag and sound list are cleared so that whatever turns up below comes from the puzzle.
    w.gc->showRewards = false;
    w.audio->clearPlayedSounds();

    // The unsolved piece is the middle one, so looking at just the first or the last piece would
    // not be enough to pass.
    pieces[0]->checkMiniGame = pieces[2]->checkMiniGame = true;
    mc->ChangeColorMap1(0);
    // Long enough for a move to finish, so a target still at 0 means that no move was started.
    w.seconds(2.5);
    EXPECT_EQ(target->transform().localPosition().y, 0);
    EXPECT_FALSE(w.gc->showRewards);
    EXPECT_TRUE(w.audio->playedSounds().empty());
    EXPECT_EQ(pieces[1]->gameObject().tag(), "Items");

    pieces[1]->checkMiniGame = true;
    mc->ChangeColorMap1(0);
    w.seconds(2.5);
    EXPECT_NEAR(target->transform().localPosition().y, 2, 1e-4);
    EXPECT_TRUE(w.gc->showRewards);
    // One sound after two calls: the first call, with a piece unsolved, added none.
    ASSERT_EQ(w.audio->playedSounds().size(), 1u);
    EXPECT_EQ(w.audio->playedSounds()[0], "CompletedColor");
    for (auto* p : pieces) {
        EXPECT_EQ(p->gameObject().tag(), "Untagged");
        ASSERT_NE(p->material.get(), nullptr);
        // Each piece must hold a material of its own, different from the shared one.
        EXPECT_NE(p->material.get(), &shared);
        EXPECT_EQ(p->material->color, done);
        EXPECT_EQ(p->material->emissionColor, eng::Color::green());
    }
    EXPECT_EQ(shared.color, eng::Color::white());
    mc->ChangeColorMap1(5);  // a puzzle that does not exist is reported, not touched
}

TEST_F(MapControllerTest, MovesAndTurnsFollowTheAxis) {
    CoreWorld w;
    w.gc->PlayChapter(1);
    MapController* mc = w.map();
    struct Case {
        Rotation axis;
        eng::Vec3 moved;
        eng::Vec3 turned;
    } cases[] = {{Rotation::MOVEX, {1.5f, 0, 0}, {30, 0, 0}},
                 {Rotation::MOVEY, {0, 1.5f, 0}, {0, 30, 0}},
                 {Rotation::MOVEZ, {0, 0, 1.5f}, {0, 0, 30}},
                 {Rotation::NONE, {0, 0, 0}, {0, 0, 0}}};
    for (auto c : cases) {
        eng::GameObject* a = w.world.createObject("A", &mc->gameObject());
        eng::GameObject* b = w.world.createObject("B", &mc->gameObject());
        // Entry 0 moves a by 1.5 units and entry 1 turns b by 30 degrees about the same axis. The
        // assignment replaces the entries of the previous case.
        mc->miniGames = {MiniGame{{}, c.axis, &a->transform(), 1.5f}, MiniGame{{}, c.axis, &b->transform(), 30}};
        mc->MovePosition(0);
        mc->MoveRotation(1);
        w.seconds(2.1);
        eng::Vec3 p = a->transform().localPosition();
        // The length of the difference covers all three axes at once, so movement along a wrong
        // axis fails as well. For NONE the amount is set, yet the object must stay put.
        EXPECT_NEAR(glm::length(p - c.moved), 0, 1e-4);
        eng::Vec3 e = b->transform().localEulerAngles();
        EXPECT_NEAR(glm::length(e - c.turned), 0, 1e-2);
    }
}

TEST_F(MapControllerTest, ResetsAfterARevive) {
    CoreWorld w;
    w.templates.builders["birds"] = [] { return std::make_unique<eng::GameObject>("Birds"); };
    struct Case {
        int map;
        int checkpoint;
        bool restored;
    } cases[] = {{0, 0, true}, {0, 1, true}, {0, 2, false}, {1, 0, true}, {1, 1, false}, {2, 0, false}};
    // The hidden object comes back on map 0 at checkpoints 0 and 1, on map 1 at checkpoint 0 only,
    // and on map 2 not at all.
    for (auto c : cases) {
        SCOPED_TRACE("map " + std::to_string(c.map) + " checkpoint " + std::to_string(c.checkpoint));
        w.gc->PlayChapter(c.map);
        MapController* mc = w.map();
        // The plain map has no birds, so the template path, the parent and the old flock must be
        // in place before PlayAgain.
        mc->birdsPrefabs.path = "birds";
        eng::GameObject* parent = w.world.createObject("BirdsParent", &mc->gameObject());
        mc->parentBirds = &parent->transform();
        eng::GameObject* oldBirds = w.world.createObject("OldBirds", parent);
        mc->enemyController = oldBirds;
        eng::GameObject* hidden = w.world.createObject("Hidden", &mc->gameObject());
        hidden->setActive(false);
        mc->setActiveTrueObj = {hidden};
        // Checkpoint 2 does not exist on these maps, so the player lands at the start; for map 0
        // the birds are renewed all the same.
        w.gc->vtSpawnAgain = c.checkpoint;
        w.gc->PlayAgain();
        w.frames(1);
        EXPECT_EQ(hidden->activeSelf(), c.restored);
        // On map 0 each revive replaces the birds: a new object under the same parent, inactive
        // and at a set height.
        if (c.map == 0) {
            ASSERT_TRUE(mc->enemyController);
            // The old pointer is only compared here, never followed.
            EXPECT_NE(mc->enemyController.get(), oldBirds);
            EXPECT_EQ(mc->enemyController->parent(), parent);
            EXPECT_FALSE(mc->enemyController->activeSelf());
            EXPECT_NEAR(mc->enemyController->transform().localPosition().y, -0.0246f, 1e-6);
        }
        // Map 2 gets its start view again on a revive, unlike map 1, where the view stays at (0,
        // 0).
        if (c.map == 2) {
            EXPECT_EQ(w.gc->playerCam()->tempCamTarget, eng::Vec2(0, 90));
        }
    }
}

TEST_F(MapControllerTest, DisablingTheMapRemovesItsRemoveObjects) {
    CoreWorld w;
    w.gc->PlayChapter(0);
    // Created outside the map, so destroying the map's own tree would not take it along; only the
    // entry in removeObj ties the two together.
    eng::Ref<eng::GameObject> loose = w.world.createObject("Loose");
    w.map()->removeObj = {loose.get()};
    w.map()->gameObject().setActive(false);
    w.frames(1);
    EXPECT_FALSE(loose);
    w.gc->PlayChapter(1);  // a map without removeObj is fine
    w.map()->gameObject().setActive(false);
    w.frames(1);
}


}  // namespace
