// Screen and popup switching, the per-screen light, and the home screen's
// chapter locks, on small worlds built in code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Prefs.h"
#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/render/Light.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/ItemRewardsPopup.h"
#include "ui/LoseUI.h"
#include "ui/PausePopup.h"
#include "ui/SettingsPopup.h"
#include "ui/TutorialsUI.h"
#include "ui/WinFullChapterUI.h"
#include "ui/WinUI.h"
#include "ui/ChooseChapter.h"
#include "ui/GamePlayUI.h"
#include "ui/HomeUI.h"
#include "ui/IntroUI.h"
#include "ui/PopupManager.h"
#include "ui/UIManager.h"

namespace {

// Where the spies write; while it is null they record nothing. SetUp points it at the fixture's
// list only after all screens are built, and TearDown clears it before that list is destroyed.
std::vector<std::string>* g_events = nullptr;

// A full light table, so screens that apply their row on enabling have one.
void lightUp(UIControl& s, eng::Light* light) {
    s.light = light;
    // Eight entries, one for each LightScreen row used in these tests. All rows are alike, so a
    // test that must tell rows apart fills in its own table.
    s.colors.assign(8, eng::Color::white());
    s.rotationLight.assign(8, eng::Vec3{45, 0, 0});
}

// Writes "NAME+" when its object becomes active and "NAME-" when it stops.
class ScreenSpy : public eng::Component {
    ENG_COMPONENT(ScreenSpy)
public:
    void onEnable() override {
        if (g_events) g_events->push_back(gameObject().name() + "+");
    }
    void onDisable() override {
        if (g_events) g_events->push_back(gameObject().name() + "-");
    }
};
ENG_REGISTER_COMPONENT(ScreenSpy);

class Screens : public ::testing::Test {
protected:
    // Declared before the event list, so it is destroyed after it. An object disabled while the
    // world goes down would therefore write to a dead list if g_events were still set.
    eng::World world;
    std::vector<std::string> events;
    UIManager* ui = nullptr;
    PopupManager* popups = nullptr;
    eng::Light* light = nullptr;

    template <class T>
    T* screen(const char* name) {
        eng::GameObject* o = world.createObject(name);
        o->setActive(false);
        T* s = o->addComponent<T>();
        lightUp(*s, light);
        o->addComponent<ScreenSpy>();
        return s;
    }

    void SetUp() override {
        Prefs::bind(world);
        eng::GameObject* lightObj = world.createObject("SceneLight");
        light = lightObj->addComponent<eng::Light>();
        eng::GameObject* m = world.createObject("Managers");
        ui = m->addComponent<UIManager>();
        popups = m->addComponent<PopupManager>();
        ui->gamePlay = screen<GamePlayUI>("GamePlay");
        ui->homeUI = screen<HomeUI>("HomeUI");
        ui->loseUI = screen<LoseUI>("LoseUI");
        ui->winUI = screen<WinUI>("WinUI");
        ui->winFullChapterUI = screen<WinFullChapterUI>("WinFullChapterUI");
        ui->tutorialsUI = screen<TutorialsUI>("TutorialsUI");
        ui->introUI = screen<IntroUI>("IntroUI");
        // Popups are built by the same helper and are UIControls too, so activeNames() would list
        // an open popup alongside the screens.
        popups->pausePopup = screen<PausePopup>("Pause");
        popups->itemRewardsPopup = screen<ItemRewardsPopup>("ItemRewards");
        popups->settingsPopup = screen<SettingsPopup>("Settings");
        // Set last, so that nothing done while building the screens is recorded.
        g_events = &events;
    }
    void TearDown() override { g_events = nullptr; }

    // Reads the objects themselves instead of asking the manager, which gives a second check on
    // shownScreens(). It looks at root objects only, in the world's order, and leaves out the one
    // that carries the UIManager.
    std::vector<std::string> activeNames() const {
        std::vector<std::string> out;
        for (auto& r : world.roots())
            if (r->activeSelf() && r->getComponent<UIControl>() && !r->getComponent<UIManager>()) out.push_back(r->name());
        return out;
    }
};

TEST_F(Screens, ShowUIShowsExactlyTheNamedScreen) {
    const std::vector<std::pair<MenuUI, std::string>> cases = {
        {MenuUI::GamePlay, "GamePlay"},   {MenuUI::HomeUI, "HomeUI"}, {MenuUI::LoseUI, "LoseUI"},
        {MenuUI::WinUI, "WinUI"},         {MenuUI::WinFullChapterUI, "WinFullChapterUI"},
        {MenuUI::TutorialsUI, "TutorialsUI"}, {MenuUI::IntroUI, "IntroUI"},
    };
    for (auto& [menu, name] : cases) {
        ui->ShowUI(menu);
        EXPECT_EQ(activeNames(), std::vector<std::string>{name}) << menuUIName(menu);
        EXPECT_EQ(ui->shownScreens(), name);
    }
    // None closes the screen left open by the last case and opens no other.
    ui->ShowUI(MenuUI::None);
    EXPECT_TRUE(activeNames().empty());
    EXPECT_EQ(ui->shownScreens(), "None");
}

TEST_F(Screens, FirstFrameStartsOnHomeWhateverTheSceneShowed) {
    // Two screens are switched on behind the manager's back; the first frame has to close both and
    // open the home screen.
    ui->loseUI->gameObject().setActive(true);
    ui->introUI->gameObject().setActive(true);
    world.step(1.0 / 60);
    EXPECT_EQ(ui->shownScreens(), "HomeUI");
}

TEST_F(Screens, ShowingTheShownScreenRunsNothingAgain) {
    ui->ShowUI(MenuUI::WinUI);
    // Drops the events of the first opening. An empty list afterwards shows that the screen was
    // not switched off and on again, which the final state alone could not tell.
    events.clear();
    ui->ShowUI(MenuUI::WinUI);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(ui->shownScreens(), "WinUI");
}

// The in-game screen comes first in the switching order, so it closes before
// the lose screen opens and opens before the lose screen closes.
TEST_F(Screens, SwitchingOrderFollowsTheScreenList) {
    ui->ShowUI(MenuUI::GamePlay);
    events.clear();
    ui->ShowUI(MenuUI::LoseUI);
    EXPECT_EQ(events, (std::vector<std::string>{"GamePlay-", "LoseUI+"}));
    events.clear();
    ui->ShowUI(MenuUI::GamePlay);
    EXPECT_EQ(events, (std::vector<std::string>{"GamePlay+", "LoseUI-"}));
}

TEST_F(Screens, PopupsAreOneAtATimeAndIndependentOfScreens) {
    ui->ShowUI(MenuUI::GamePlay);
    const std::vector<std::pair<PopupUI, std::string>> cases = {
        {PopupUI::Pause, "Pause"}, {PopupUI::ItemRewards, "ItemRewards"}, {PopupUI::Settings, "Settings"}, {PopupUI::None, "None"}};
    // Nothing is closed between cases, so a single reported name means that each popup replaced
    // the one before it.
    for (auto& [p, name] : cases) {
        popups->ShowPopup(p);
        EXPECT_EQ(popups->shownPopups(), name);
        EXPECT_EQ(ui->shownScreens(), "GamePlay") << "a popup left the screen alone";
    }
    popups->ShowPopup(PopupUI::Pause);
    ui->ShowUI(MenuUI::HomeUI);
    EXPECT_EQ(popups->shownPopups(), "Pause") << "switching screens leaves the popup open";
}

// The row is the enum value used as an index into both tables. Colour and rotation come from the
// tables, while the intensity depends on the row alone: 0.1 in game and 1 elsewhere.
TEST_F(Screens, LightRowFollowsTheScreen) {
    struct Case {
        LightScreen row;
        float intensity;
    };
    const Case cases[] = {{LightScreen::HOME, 1.0f},  {LightScreen::INGAME, 0.1f},        {LightScreen::LOSE, 1.0f},
                          {LightScreen::WIN, 1.0f},   {LightScreen::SELECTCHAPTER, 1.0f}, {LightScreen::WINFULLCHAPTER, 1.0f},
                          {LightScreen::TUTORIALS, 1.0f}, {LightScreen::INTROUI, 1.0f}};
    // The screen stays inactive; ShowLight is called directly, so one screen can try every row.
    UIControl* s = ui->loseUI.get();
    s->colors.clear();
    s->rotationLight.clear();
    // Makes each row distinct, so a wrong index shows. Row 3, for example, gets red 0.3 and a
    // rotation of 13 and 60 degrees.
    for (int i = 0; i < 8; ++i) {
        // Alpha is never the intensity: the in-game row dims regardless.
        s->colors.push_back({0.1f * static_cast<float>(i), 0.5f, 1.0f, 0.5f});
        s->rotationLight.push_back({10.0f + static_cast<float>(i), 20.0f * static_cast<float>(i), 0});
    }
    for (const Case& c : cases) {
        s->lightScreen = c.row;
        s->ShowLight();
        const size_t i = static_cast<size_t>(c.row);
        EXPECT_EQ(light->color, s->colors[i]);
        EXPECT_FLOAT_EQ(light->intensity, c.intensity);
        // Compares where the light points instead of its angles, because different angles can
        // describe the same direction.
        const eng::Vec3 fwd = light->transform().forward();
        const eng::Vec3 want = eng::eulerToQuat(s->rotationLight[i]) * eng::kForward;
        EXPECT_NEAR(glm::length(fwd - want), 0, 1e-4f) << "row " << i;
    }
}

TEST_F(Screens, LightLeftAloneForAnUnknownRowOrAShortTable) {
    UIControl* s = ui->winUI.get();
    // Neither red nor 0.7 is something the table or the row rule could produce, so any write to
    // the light would be noticed.
    light->color = eng::Color::red();
    light->intensity = 0.7f;
    s->colors = {eng::Color::white(), eng::Color::green()};
    s->rotationLight = {{0, 0, 0}, {0, 90, 0}};

    // Outside the enum's rows; the light must keep its colour.
    s->lightScreen = static_cast<LightScreen>(9);
    s->ShowLight();
    EXPECT_EQ(light->color, eng::Color::red());

    // Emptied so that the error found below must come from the next call.
    eng::Log::clear();
    s->lightScreen = LightScreen::WIN;  // row 3 of a two-row table
    s->ShowLight();
    EXPECT_EQ(light->color, eng::Color::red());
    EXPECT_FLOAT_EQ(light->intensity, 0.7f);
    // The short table has to be reported as an error that mentions WinUI, not just skipped in
    // silence.
    bool reported = false;
    for (auto& l : eng::Log::lines()) reported |= l.level == eng::LogLevel::Error && l.text.find("WinUI") != std::string::npos;
    EXPECT_TRUE(reported);

    // Row 1 is within the two-row table, so it applies as usual: a short table blocks only the
    // rows it lacks.
    s->lightScreen = LightScreen::INGAME;
    s->ShowLight();
    EXPECT_EQ(light->color, eng::Color::green());
    EXPECT_FLOAT_EQ(light->intensity, 0.1f);
}

// ---- chapter locks -------------------------------------------------------------

class Chapters : public ::testing::Test {
protected:
    eng::World world;
    HomeUI* home = nullptr;
    std::vector<ChooseChapter*> buttons;

    void SetUp() override {
        Prefs::bind(world);
        eng::GameObject* h = world.createObject("Home");
        // Kept inactive because the locks are applied when the screen opens. Tests set LEVEL first
        // and activate the screen afterwards.
        h->setActive(false);
        home = h->addComponent<HomeUI>();
        lightUp(*home, world.createObject("SceneLight")->addComponent<eng::Light>());
        for (int i = 0; i < 3; ++i) {
            eng::GameObject* b = world.createObject("Chapter" + std::to_string(i), h);
            // The button's own image is separate from the map picture below: locking makes this
            // one transparent but only darkens the picture.
            b->addComponent<eng::Image>();
            b->addComponent<eng::Button>();
            ChooseChapter* c = b->addComponent<ChooseChapter>();
            c->idChapter = 7;  // whatever the scene said: replaced by the button's place
            c->lockChapter = world.createObject("Lock", b);
            c->imgLock = world.createObject("LockIcon", b);
            c->imgMap = world.createObject("Picture", b)->addComponent<eng::Image>();
            c->txtChapter = world.createObject("Title", b)->addComponent<eng::Text>();
            // The position in this list becomes the chapter's id when the screen opens.
            home->chooseChapter.push_back(c);
            buttons.push_back(c);
        }
    }

    // True only if the button is enabled and both lock objects are hidden. A false result means
    // that at least one of the three is locking, not that all are.
    bool playable(int i) const {
        ChooseChapter* c = buttons[static_cast<size_t>(i)];
        return c->getComponent<eng::Button>()->enabled() && !c->lockChapter->activeSelf() && !c->imgLock->activeSelf();
    }
};

TEST_F(Chapters, UnlockedChaptersFollowProgress) {
    // LEVEL is the highest open index, so LEVEL 1 opens chapters 0 and 1 and leaves 2 locked. The
    // rounds go upward, so each one has to unlock a button that the previous round locked.
    for (int level = 0; level <= 2; ++level) {
        Prefs::LEVEL = level;
        home->gameObject().setActive(true);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(buttons[static_cast<size_t>(i)]->idChapter, i);
            EXPECT_EQ(playable(i), i <= level) << "LEVEL " << level << " chapter " << i;
            const eng::Color shade = buttons[static_cast<size_t>(i)]->imgMap->color;
            EXPECT_EQ(shade, i <= level ? eng::Color::white() : (eng::Color{0.3f, 0.3f, 0.3f, 1}));
            EXPECT_FLOAT_EQ(buttons[static_cast<size_t>(i)]->getComponent<eng::Image>()->color.a, i <= level ? 1.0f : 0.0f);
        }
        // Closed so that the next round's activation applies the new progress; activating an open
        // screen would do nothing.
        home->gameObject().setActive(false);
    }
}

TEST_F(Chapters, ProgressPastTheTableKeepsTheButtonsAsTheyWere) {
    // Opens once at LEVEL 1 to lay down a known state: chapters 0 and 1 open, 2 locked.
    Prefs::LEVEL = 1;
    home->gameObject().setActive(true);
    home->gameObject().setActive(false);
    // With three buttons the last index is 2, so 3 points past the table. Chapter 2 staying locked
    // shows that the earlier state was kept and not everything was unlocked.
    Prefs::LEVEL = 3;
    home->gameObject().setActive(true);
    EXPECT_TRUE(playable(0));
    EXPECT_TRUE(playable(1));
    EXPECT_FALSE(playable(2));
}

TEST_F(Chapters, FirstRunSetsTheSensitivityOnce) {
    // A fresh world starts with no sensitivity set, so the 0.5 found later must come from the
    // first run.
    EXPECT_FLOAT_EQ(Prefs::SAVESENDITIVITY, 0.0f);
    home->gameObject().setActive(true);
    world.step(1.0 / 60);
    EXPECT_EQ(Prefs::FIRSTGAME, 1);
    EXPECT_FLOAT_EQ(Prefs::SAVESENDITIVITY, 0.5f);
    // A player's own setting is never overwritten on later launches.
    Prefs::SAVESENDITIVITY = 0.8f;
    // Runs the settings step again with FIRSTGAME already 1, as on a later launch, so the 0.8 has
    // to survive.
    home->UpdateSettingsSound();
    EXPECT_FLOAT_EQ(Prefs::SAVESENDITIVITY, 0.8f);
}

}  // namespace
