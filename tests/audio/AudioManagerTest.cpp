/*
 * Checks the manager that mutes, plays, pauses and stops game audio, and the zones that speak a
 * line through it, in a small world built by code with no scene file. Each test starts from an
 * AudioWorld, which writes the saved volumes, builds the manager with its sources and steps one
 * frame before any check. Time passes only through world.step at 60 frames a second, so a wait is
 * a count of frames. Results are read from the sources' own state and from the manager's list of
 * played names. Prefs is static and each AudioWorld binds it anew, so keep one alive at a time.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "audio/AudioManager.h"
#include "core/GameController.h"
#include "core/Prefs.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace {

// An audio manager with a sound table of named entries on their own sources,
// two music sources and a sound group, as the scene sets it up.
class AudioWorld {
public:
    eng::World world;
    AudioManager* audio = nullptr;
    eng::AudioSource* music = nullptr;
    eng::AudioSource* effect = nullptr;
    // In table order, so clips[0] belongs to OpenDoor; ownership went to the world's assets and
    // these pointers are borrowed.
    std::vector<eng::AudioClip*> clips;

    explicit AudioWorld(float savedMusic = 0, float savedSound = 0) {
        eng::Log::setEchoLevel(eng::LogLevel::Error);
        // Binding comes before the two writes, and both come before the manager is added, so it
        // finds the saved values whenever it reads them during startup.
        Prefs::bind(world);
        Prefs::SAVEVOLUMEMUSIC = savedMusic;
        Prefs::SAVEVOLUMESOUND = savedSound;
        eng::GameObject* root = world.createObject("Audio");
        music = source(root, "Music");
        effect = source(root, "Effect");
        audio = root->addComponent<AudioManager>();
        audio->settingsMusic = {music};
        audio->settingsSound = {effect};
        audio->sourceBackGround = music;
        for (const char* name : {"OpenDoor", "Step", "Jump", "PickKey"}) {
            auto clip = std::make_unique<eng::AudioClip>();
            clip->samples.assign(22050 * 2, 0);  // two seconds
            auto* c = static_cast<eng::AudioClip*>(world.assets().add("clip", name, std::move(clip)));
            clips.push_back(c);
            // Only Step is marked as looping. The name is wrapped in a std::string because
            // comparing two char pointers would compare addresses, not text.
            audio->sounds.push_back(Sound(name, c, std::string(name) == "Step"));
            audio->sounds.back().volume = 0.8f;
            // Sources are added in the same order as the sounds, so entry i of one list goes with
            // entry i of the other; a sound added to one list alone would break the pairing.
            audio->audioSourceOncePlay.push_back(source(root, name));
        }
        // The frame is stepped only after the lists are filled, so startup work done in it sees
        // the whole table.
        world.step(1.0 / 60);
    }
    eng::AudioSource* source(eng::GameObject* root, const std::string& name) {
        auto* s = world.createObject(name, root)->addComponent<eng::AudioSource>();
        // Keeps a source silent until something plays it, so isPlaying tells what the test or the
        // manager started.
        s->playOnAwake = false;
        return s;
    }
    // Finds a sound's source through the entry's number, which is an index into
    // audioSourceOncePlay. An unknown name gives null, and playing() uses the result unchecked, so
    // pass it only names in the table.
    eng::AudioSource* of(const char* name) {
        for (auto& s : audio->sounds)
            if (s.name == name) return audio->audioSourceOncePlay[static_cast<size_t>(s.number)].get();
        return nullptr;
    }
    bool playing(const char* name) { return of(name)->isPlaying(); }
};

TEST(AudioManager, OnlyExactlyOneMutesAGroupAtStart) {
    struct Case {
        float music, sound;
        bool musicMuted, soundMuted;
    } cases[] = {{0, 0, false, false}, {1, 0, true, false}, {0, 1, false, true},
                 {0.5f, 1, false, true}, {1, 0.99f, true, false}, {2, -1, false, false}};
    // The saved value works as a flag, not a level: 0.5 and 0.99 leave a group audible, and so do
    // 2 and -1, outside the 0 to 1 range. A fresh world per case makes the manager start again
    // with those values.
    for (auto c : cases) {
        AudioWorld w(c.music, c.sound);
        EXPECT_EQ(w.music->mute, c.musicMuted) << c.music;
        EXPECT_EQ(w.effect->mute, c.soundMuted) << c.sound;
    }
}

TEST(AudioManager, PlayOtherCutsTheOthersAndJumpAndMovePlaysAlongside) {
    AudioWorld w;
    w.audio->PlayOtherJumpAndMove("Step");
    w.audio->PlayOther("OpenDoor");
    EXPECT_FALSE(w.playing("Step")) << "a named sound silences the footsteps";
    EXPECT_TRUE(w.playing("OpenDoor"));
    EXPECT_EQ(w.of("OpenDoor")->volume, 0.8f);

    w.audio->PlayOtherJumpAndMove("Jump");
    EXPECT_TRUE(w.playing("OpenDoor"));
    EXPECT_TRUE(w.playing("Jump"));

    w.audio->PlayOther("PickKey");  // B after A in the other order: only B is left
    EXPECT_FALSE(w.playing("OpenDoor"));
    EXPECT_FALSE(w.playing("Jump"));
    EXPECT_TRUE(w.playing("PickKey"));

    w.audio->PlayOther("NoSuchSound");  // still stops the others first
    EXPECT_FALSE(w.playing("PickKey"));

    w.audio->PlayOtherJumpAndMove("Step");
    EXPECT_TRUE(w.of("Step")->loop);
    w.audio->StopOtherJumpAndMove("Step");
    EXPECT_FALSE(w.playing("Step"));
    // Stopping a name that is not in the table has to be harmless.
    w.audio->StopOther("NoSuchSound");

    // The list records sounds that started, in order and with repeats: Step appears twice, while
    // NoSuchSound and the stops leave no entry.
    std::vector<std::string> expected{"Step", "OpenDoor", "Jump", "PickKey", "Step"};
    EXPECT_EQ(std::vector<std::string>(w.audio->playedSounds().begin(), w.audio->playedSounds().end()), expected);
}

TEST(AudioManager, SecondCopyDestroysItselfAndTheFirstSurvivesLoads) {
    AudioWorld w;
    EXPECT_EQ(AudioManager::ins.get(), w.audio);
    EXPECT_TRUE(w.audio->gameObject().keptAcrossLoads());
    eng::GameObject* other = w.world.createObject("Audio2");
    // The Ref turns false when its object is destroyed, whereas the raw pointer would dangle and
    // could not be tested after the step.
    eng::Ref<eng::GameObject> otherRef = other;
    other->addComponent<AudioManager>();
    w.world.step(1.0 / 60);
    EXPECT_FALSE(otherRef);
    EXPECT_EQ(AudioManager::ins.get(), w.audio);
}

TEST(AudioManager, SnailVoiceStopsAtOnceAndPlaysNoMore) {
    AudioWorld w;
    eng::GameObject* gco = w.world.createObject("Game");
    auto* gc = gco->addComponent<GameController>();
    // Set before the voice starts, because the loop runs only during a level; the end of this test
    // shows the other case.
    gc->inGame = true;
    eng::AudioSource* voice = w.source(&w.audio->gameObject(), "Voice");
    w.audio->randomVoiceSnail = voice;
    w.audio->clipVoiceSnail = {{"OpenDoor", w.clips[0]}};
    w.audio->PlayVoiceSnail();
    EXPECT_EQ(voice->activeOneShots(), 1);
    for (int i = 0; i < 60 * 3; ++i) w.world.step(1.0 / 60);
    w.audio->StopVoiceSnail();
    EXPECT_FALSE(voice->isPlaying());
    for (int i = 0; i < 60 * 10; ++i) w.world.step(1.0 / 60);
    EXPECT_EQ(voice->activeOneShots(), 0) << "no clip after the stop";

    // Without a level in progress the loop ends before its first clip.
    gc->inGame = false;
    w.audio->PlayVoiceSnail();
    for (int i = 0; i < 60 * 10; ++i) w.world.step(1.0 / 60);
    EXPECT_EQ(voice->activeOneShots(), 0);
}

// The seconds at which a creature voice starts a call over `seconds` of play
// (each call is cut short once seen, so the next shows as a new one).
std::vector<double> callTimes(AudioWorld& w, eng::AudioSource* voice, double seconds) {
    std::vector<double> at;
    // The first pass looks before any step, so a call made directly by the start is recorded at 0.
    // Times count from this function's own beginning, not from the start of the voice.
    for (int i = 0; i <= int(seconds * 60); ++i) {
        if (i > 0) w.world.step(1.0 / 60);
        if (voice->activeOneShots() > 0) {
            at.push_back(i / 60.0);
            voice->stop();
        }
    }
    return at;
}

// Told to stop, a voice loop ends only after its wait; started again inside
// that wait (the snail woken, rested and woken again; the Trask's map lost and
// revived) the new loop must be the only one calling.
TEST(AudioManager, ACreatureVoiceStartedAgainWithinItsWaitCallsOnce) {
    AudioWorld w;
    auto* gc = w.world.createObject("Game")->addComponent<GameController>();
    gc->inGame = true;
    auto clip = std::make_unique<eng::AudioClip>();
    clip->samples.assign(2205, 0);  // a tenth of a second
    auto* call = static_cast<eng::AudioClip*>(w.world.assets().add("clip", "Call", std::move(clip)));
    eng::AudioSource* snail = w.source(&w.audio->gameObject(), "Snail");
    eng::AudioSource* trask = w.source(&w.audio->gameObject(), "Trask");
    w.audio->randomVoiceSnail = snail;
    w.audio->clipVoiceSnail = {{"Call", call}};
    w.audio->randomNoiseTrask = trask;
    w.audio->clipNoiseTrask = {{"Call", call}};

    struct Case {
        const char* name;
        eng::AudioSource* voice;
        double gap;  // the loop's shortest wait between calls
        std::function<void()> start, stop, restart;
    } cases[] = {
        {"snail", snail, 7, [&] { w.audio->PlayVoiceSnail(); }, [&] { w.audio->StopVoiceSnail(); },
         [&] { w.audio->PlayVoiceSnail(); }},
        {"trask", trask, 10, [&] { w.audio->RandomNoiseTrask(); }, [&] { w.audio->checkRandomNnoiseTrask = true; },
         [&] {
             // This voice is stopped by raising a flag, so the flag must come down before the new
             // loop starts. The old loop may still be waiting at that moment, which is the overlap
             // under test.
             w.audio->checkRandomNnoiseTrask = false;
             w.audio->RandomNoiseTrask();
         }},
    };
    // For the snail, the first call comes at once, the stop after 3 s and the restart at 4 s. The
    // old loop's wait of at least 7 s can then end as early as 3 s after the restart, and a call
    // from it there would leave a gap of 3 s, under the 7 allowed.
    for (const Case& c : cases) {
        c.start();
        callTimes(w, c.voice, 3);
        c.stop();
        callTimes(w, c.voice, 1);
        c.restart();
        const std::vector<double> at = callTimes(w, c.voice, 60);
        // With fewer than two calls the loop below would compare nothing and pass.
        ASSERT_GE(at.size(), 2u) << c.name;
        // Times are frame counts divided by 60, so the small tolerance only absorbs rounding; it
        // is far less than one frame.
        for (size_t i = 1; i < at.size(); ++i)
            EXPECT_GE(at[i] - at[i - 1], c.gap - 1e-6) << c.name << ": calls at " << at[i - 1] << " and " << at[i];
        c.stop();
        callTimes(w, c.voice, 15);
    }
}

TEST(AudioManager, PausedMenuMusicResumesLaterOrAtOnceOnContinue) {
    AudioWorld w;
    w.music->setClip(w.clips[0]);
    w.music->loop = true;
    w.music->play();
    w.audio->PauseBg(false);
    EXPECT_TRUE(w.music->isPaused());
    // This runs 234 frames, 3.9 s, and the 12 frames further down bring it to 4.1 s, so the
    // delayed resume must fall between the two.
    for (int i = 0; i < 60 * 3.9; ++i) w.world.step(1.0 / 60);
    EXPECT_TRUE(w.music->isPaused());
    for (int i = 0; i < 12; ++i) w.world.step(1.0 / 60);
    EXPECT_TRUE(w.music->isPlaying());
    EXPECT_FALSE(w.music->isPaused());

    w.audio->PauseBg(true);
    w.world.step(1.0 / 60);
    w.audio->ContinueBg();
    EXPECT_FALSE(w.music->isPaused());
    // Stopped by hand, the music could start again only through a leftover resume; the 5 s that
    // follow outlast the delay of about 4 s seen above.
    w.music->stop();
    for (int i = 0; i < 60 * 5; ++i) w.world.step(1.0 / 60);
    EXPECT_FALSE(w.music->isPlaying()) << "the pending resume was cancelled";
}

}  // namespace

#include "audio/BoxAudio.h"

namespace {

TEST(BoxAudio, SpeaksItsLineOnceAndOnlyForThePlayer) {
    AudioWorld w;
    w.audio->sounds.push_back(Sound("LastRoom", w.clips[0], false));
    w.audio->audioSourceOncePlay.push_back(w.source(&w.audio->gameObject(), "LastRoomSource"));
    w.world.step(1.0 / 60);
    // This entry joined the table after the manager's first frame, so its index is set by hand:
    // five entries make it 4, the place of LastRoomSource in the source list.
    w.audio->sounds.back().number = static_cast<int32_t>(w.audio->sounds.size() - 1);
    eng::GameObject* zone = w.world.createObject("Zone");
    auto* box = zone->addComponent<BoxAudio>();
    box->nameSound = NameSound::LASTROOM;
    eng::GameObject* monster = w.world.createObject("Monster");
    monster->setTag("Enemy");
    eng::GameObject* player = w.world.createObject("Player");
    player->setTag("Player");
    // Empties the list so that the count of one below covers only what the zone played.
    w.audio->clearPlayedSounds();
    // Enter is called directly, so no collider or physics step is needed. The monster must leave
    // the zone active, since the zone switches itself off once it has spoken and the player would
    // then hear nothing.
    box->Enter(*monster);
    EXPECT_TRUE(zone->activeSelf());
    box->Enter(*player);
    EXPECT_FALSE(zone->activeSelf());
    EXPECT_EQ(w.audio->playedSounds().size(), 1u);

    eng::GameObject* silent = w.world.createObject("Silent");
    auto* none = silent->addComponent<BoxAudio>();
    none->Enter(*player);
    EXPECT_TRUE(silent->activeSelf()) << "a zone without a line stays";
    // The text must match a table entry's name exactly, as LastRoom matches the entry added above,
    // because sounds are looked up by name.
    struct Case {
        NameSound n;
        const char* name;
    } cases[] = {{NameSound::ROOMDRRONE, "RoomDrone"}, {NameSound::SELLINGMACHINE, "SellingMachine"},
                 {NameSound::PUZZLE, "Puzzle"}, {NameSound::LASTROOM, "LastRoom"}, {NameSound::FINDEDPELLAM, "FindedPellam"}};
    for (auto c : cases) EXPECT_STREQ(BoxAudio::soundOf(c.n), c.name);
}

}  // namespace
