#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <string>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scenario/ScenarioRunner.h"

namespace {

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEchoLevel(eng::LogLevel::Error);
        eng::Log::clear();
        audio = eng::installAudio(world);
        half = clip("Half", 0.5);
        second = clip("Second", 1.0);
        obj = world.createObject("Speaker");
        obj->setActive(false);
        src = obj->addComponent<eng::AudioSource>();
        src->playOnAwake = false;
        obj->setActive(true);
    }
    // A silent clip of `seconds` at 1000 Hz, added to the store.
    eng::AudioClip* clip(const char* name, double seconds) {
        auto c = std::make_unique<eng::AudioClip>();
        c->sampleRate = 1000;
        c->samples.assign(size_t(seconds * 1000), 0);
        return static_cast<eng::AudioClip*>(world.assets().add("clip", name, std::move(c)));
    }
    void seconds(double s) {
        for (int i = 0, n = int(s * 60 + 0.5); i < n; ++i) world.step(1.0 / 60);
    }

    eng::World world;
    eng::AudioSystem* audio = nullptr;
    eng::AudioClip* half = nullptr;
    eng::AudioClip* second = nullptr;
    eng::GameObject* obj = nullptr;
    eng::AudioSource* src = nullptr;
};

// A tenth of a second of a rising ramp at 22050 Hz: every sample differs, so
// a copy read back is known for this clip's.
eng::AudioClip rampClip() {
    eng::AudioClip made;
    made.sampleRate = 22050;
    for (int i = 0; i < 2205; ++i) made.samples.push_back(int16_t(7 * i - 5000));
    return made;
}

// A data folder under the test's temporary folder holding `clip` as
// sounds/<name>.wav for each of `names`, as the store loads clips by name.
std::string soundsFolder(const char* leaf, const eng::AudioClip& clip, std::initializer_list<const char*> names) {
    const std::string dir = testing::TempDir() + "/" + leaf;
    const std::string cmd = "mkdir -p " + dir + "/sounds";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    const auto bytes = clip.toWav();
    for (const char* name : names)
        std::ofstream(dir + "/sounds/" + name + ".wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return dir;
}

TEST_F(AudioTest, ClipStopsAtItsEndUnlessLooping) {
    EXPECT_FALSE(audio->deviceOpen());  // headless never opens it
    src->setClip(half);
    src->play();
    EXPECT_TRUE(src->isPlaying());
    seconds(0.4);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.4 - 1.0 / 60, 1e-6);  // runs from the frame after play
    seconds(0.2);
    EXPECT_FALSE(src->isPlaying());

    src->loop = true;
    src->play();
    seconds(2);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_LT(src->time(), 0.5);
    src->stop();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->time(), 0);
}

TEST_F(AudioTest, PauseHoldsThePlaceAndPlayRestarts) {
    src->setClip(second);
    src->play();
    seconds(0.5);
    src->pause();
    EXPECT_FALSE(src->isPlaying());
    double at = src->time();
    seconds(3);
    EXPECT_DOUBLE_EQ(src->time(), at);
    src->unPause();
    EXPECT_TRUE(src->isPlaying());
    seconds(0.4);
    EXPECT_TRUE(src->isPlaying());
    seconds(0.2);
    EXPECT_FALSE(src->isPlaying());

    src->play();
    seconds(0.5);
    src->play();  // from the top again
    EXPECT_EQ(src->time(), 0);
}

TEST_F(AudioTest, OneShotsPlayBesideTheClipAndStopEndsThem) {
    src->setClip(second);
    src->loop = true;
    src->play();
    src->playOneShot(half);
    src->playOneShot(half);
    EXPECT_EQ(src->activeOneShots(), 2);
    seconds(0.6);
    EXPECT_EQ(src->activeOneShots(), 0);
    EXPECT_TRUE(src->isPlaying());

    // One-shots alone keep the source playing.
    src->stop();
    src->playOneShot(half);
    EXPECT_TRUE(src->isPlaying());
    seconds(0.6);
    EXPECT_FALSE(src->isPlaying());

    src->playOneShot(second);
    src->stop();
    EXPECT_FALSE(src->isPlaying());

    // More than the table holds: the oldest makes room, none is lost silently.
    for (size_t i = 0; i < eng::AudioSource::kMaxOneShots + 3; ++i) src->playOneShot(half);
    EXPECT_EQ(src->activeOneShots(), int(eng::AudioSource::kMaxOneShots));
}

TEST_F(AudioTest, MuteKeepsPlayingAndDisablingStops) {
    src->setClip(half);
    src->mute = true;
    src->play();
    seconds(0.2);
    EXPECT_TRUE(src->isPlaying());

    obj->setActive(false);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(audio->sourceCount(), 0u);
    src->play();  // switched off: nothing starts
    src->playOneShot(half);
    EXPECT_FALSE(src->isPlaying());

    // Play-on-awake sources start when enabled.
    src->playOnAwake = true;
    obj->setActive(true);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(audio->sourceCount(), 1u);
}

TEST_F(AudioTest, SourcesOutliveOrPrecedeTheSystemSafely) {
    // A source enabled before any system exists is picked up on its first frame.
    eng::World w;
    eng::GameObject* o = w.createObject("Early");
    auto* s = o->addComponent<eng::AudioSource>();
    auto c = std::make_unique<eng::AudioClip>();
    c->sampleRate = 1000;
    c->samples.assign(100, 0);
    s->setClip(static_cast<eng::AudioClip*>(w.assets().add("clip", "Tick", std::move(c))));
    s->play();
    eng::AudioSystem* sys = eng::installAudio(w);
    for (int i = 0; i < 20; ++i) w.step(1.0 / 60);
    EXPECT_EQ(sys->sourceCount(), 1u);
    EXPECT_FALSE(s->isPlaying());
    w.destroy(o);
    w.step(1.0 / 60);
    EXPECT_EQ(sys->sourceCount(), 0u);
}

TEST(AudioClipTest, WavFilesRoundTripAndBadOnesAreRefused) {
    eng::AudioClip c;
    c.sampleRate = 8000;
    c.channels = 2;
    c.samples = {0, 1, -1, 32767, -32768, 5};
    std::vector<uint8_t> bytes = c.toWav();
    eng::AudioClip back;
    std::string error;
    ASSERT_TRUE(eng::AudioClip::parseWav(bytes, back, error)) << error;
    EXPECT_EQ(back.samples, c.samples);
    EXPECT_EQ(back.channels, 2);
    EXPECT_EQ(back.sampleRate, 8000);
    EXPECT_DOUBLE_EQ(back.length(), 3.0 / 8000);

    struct Bad {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* says;
    };
    std::vector<uint8_t> truncated(bytes.begin(), bytes.end() - 4);
    std::vector<uint8_t> floatFormat = bytes;
    floatFormat[20] = 3;  // IEEE float
    const Bad bad[] = {
        {"empty", {}, "not a RIFF/WAVE"},
        {"truncated data", truncated, "runs past the end"},
        {"float samples", floatFormat, "unsupported format"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.what);
        eng::AudioClip out;
        std::string e;
        EXPECT_FALSE(eng::AudioClip::parseWav(b.bytes, out, e));
        EXPECT_NE(e.find(b.says), std::string::npos) << e;
    }
}

TEST(AudioClipTest, StoreLoadsClipsByNameFromTheSoundsFolder) {
    std::string dir = testing::TempDir() + "/keycard_clips";
    std::string cmd = "mkdir -p " + dir + "/sounds";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    eng::AudioClip c;
    c.sampleRate = 100;
    c.samples.assign(50, 7);
    auto bytes = c.toWav();
    std::ofstream(dir + "/sounds/Beep.wav", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                    std::streamsize(bytes.size()));
    eng::World w;
    w.assets().setDataDir(dir);
    eng::installAudio(w);
    std::string error;
    auto* beep = w.assets().get<eng::AudioClip>("Beep", error);
    ASSERT_NE(beep, nullptr) << error;
    EXPECT_DOUBLE_EQ(beep->length(), 0.5);
    // Checked whole, but only the length is kept until a device wants it.
    EXPECT_TRUE(beep->samples.empty());
    EXPECT_EQ(w.assets().get<eng::AudioClip>("Missing", error), nullptr);
    EXPECT_NE(error.find("Missing.wav"), std::string::npos);
}

TEST(AudioDeviceTest, DeviceOpensOnTheDummyDriverAndPlaysAClip) {
    // The test environment selects SDL's dummy driver; a machine without any
    // output must still carry on, which the same call covers.
    eng::World w;
    eng::AudioSystem* sys = eng::installAudio(w);
    bool open = sys->openDevice();
    eng::GameObject* o = w.createObject("Speaker");
    auto* s = o->addComponent<eng::AudioSource>();
    auto c = std::make_unique<eng::AudioClip>();
    c->sampleRate = 22050;
    c->samples.assign(2205, 1000);
    s->setClip(static_cast<eng::AudioClip*>(w.assets().add("clip", "Buzz", std::move(c))));
    s->play();
    for (int i = 0; i < 3; ++i) w.step(1.0 / 60);
    EXPECT_TRUE(s->isPlaying());
    if (open) {
        EXPECT_GE(s->mainChannel, 0);
    }
    for (int i = 0; i < 10; ++i) w.step(1.0 / 60);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->mainChannel, -1);
    sys->closeDevice();
}

TEST(AudioDeviceTest, AClipLoadedByNameReadsItsSamplesWhenFirstPlayed) {
    const eng::AudioClip made = rampClip();
    const std::string dir = soundsFolder("keycard_clips_played", made, {"Tick", "Gone"});
    eng::Log::clear();
    eng::World w;
    w.assets().setDataDir(dir);
    eng::AudioSystem* sys = eng::installAudio(w);
    if (!sys->openDevice()) GTEST_SKIP() << "no audio device, not even the dummy one";
    std::string error;
    auto* tick = w.assets().get<eng::AudioClip>("Tick", error);
    auto* gone = w.assets().get<eng::AudioClip>("Gone", error);
    ASSERT_TRUE(tick && gone) << error;
    // A file taken away after its clip was loaded: that clip stays silent,
    // says so once, and still runs its length.
    std::remove((dir + "/sounds/Gone.wav").c_str());
    struct Case {
        eng::AudioClip* clip;
        bool heard;
    };
    for (const Case& c : {Case{tick, true}, Case{gone, false}}) {
        SCOPED_TRACE(c.clip->name());
        auto* s = w.createObject(c.clip->name())->addComponent<eng::AudioSource>();
        s->setClip(c.clip);
        for (int round = 0; round < 2; ++round) {
            s->play();
            for (int i = 0; i < 3; ++i) w.step(1.0 / 60);
            EXPECT_TRUE(s->isPlaying());
            EXPECT_EQ(s->mainChannel >= 0, c.heard);
            EXPECT_NEAR(c.clip->length(), 0.1, 1e-9);
            for (int i = 0; i < 10; ++i) w.step(1.0 / 60);
            EXPECT_FALSE(s->isPlaying());
        }
        if (c.heard) {
            const auto* chunk = static_cast<const Mix_Chunk*>(c.clip->deviceChunk);
            ASSERT_NE(chunk, nullptr);
            int rate = 0, channels = 0;
            Uint16 format = 0;
            Mix_QuerySpec(&rate, &format, &channels);
            const auto* played = reinterpret_cast<const int16_t*>(chunk->abuf);
            EXPECT_EQ(played[1000 * size_t(channels)], made.samples[1000]);
        }
    }
    int warnings = 0;
    for (const eng::LogLine& l : eng::Log::lines())
        warnings += l.level == eng::LogLevel::Warning && l.text.find("Gone") != std::string_view::npos;
    EXPECT_EQ(warnings, 1);
    sys->closeDevice();
    // Opened again, the device reads the file again.
    ASSERT_TRUE(sys->openDevice());
    auto* s = w.find("Tick")->getComponent<eng::AudioSource>();
    s->play();
    for (int i = 0; i < 3; ++i) w.step(1.0 / 60);
    EXPECT_GE(s->mainChannel, 0);
    sys->closeDevice();
    std::remove((dir + "/sounds/Tick.wav").c_str());
}

// Scenes loaded by the device tests: empty, the test makes what plays.
class EmptyScenes : public eng::SceneProvider {
public:
    bool buildScene(eng::World&, int, std::vector<std::unique_ptr<eng::GameObject>>&, std::string&) override {
        return true;
    }
    std::unique_ptr<eng::GameObject> buildTemplate(eng::World&, const eng::TemplateRef&, std::string& error) override {
        error = "no templates";
        return nullptr;
    }
    int sceneCount() const override { return 2; }
};

TEST(AudioDeviceTest, ASceneLoadGivesBackTheLastScenesClipsButNotWhatSounds) {
    const eng::AudioClip made = rampClip();
    const std::string dir = soundsFolder("keycard_clips_loads", made, {"Step", "Music"});
    eng::World w;
    EmptyScenes scenes;
    w.setSceneProvider(&scenes);
    w.assets().setDataDir(dir);
    eng::AudioSystem* sys = eng::installAudio(w);
    if (!sys->openDevice()) GTEST_SKIP() << "no audio device, not even the dummy one";
    std::string error;
    auto* step = w.assets().get<eng::AudioClip>("Step", error);
    auto* music = w.assets().get<eng::AudioClip>("Music", error);
    ASSERT_TRUE(step && music) << error;
    // The map's footstep has played and ended; the music, kept across
    // loads, plays on through the load.
    auto* feet = w.createObject("Feet")->addComponent<eng::AudioSource>();
    feet->setClip(step);
    feet->play();
    eng::GameObject* keeper = w.createObject("Music");
    auto* band = keeper->addComponent<eng::AudioSource>();
    band->setClip(music);
    band->loop = true;
    band->play();
    w.keepAcrossLoads(keeper);
    for (int i = 0; i < 20; ++i) w.step(1.0 / 60);
    EXPECT_EQ(sys->clipsOnDevice(), 2u);

    ASSERT_TRUE(w.loadSceneNow(1, error)) << error;
    for (int i = 0; i < 70; ++i) w.step(1.0 / 60);
    EXPECT_EQ(sys->clipsOnDevice(), 1u);
    EXPECT_NE(music->deviceChunk, nullptr);
    EXPECT_EQ(step->deviceChunk, nullptr);
    EXPECT_TRUE(band->isPlaying());
    EXPECT_NEAR(step->length(), 0.1, 1e-9);

    // The first map again: its footstep reads its file again and sounds the same.
    ASSERT_TRUE(w.loadSceneNow(0, error)) << error;
    feet = w.createObject("Feet")->addComponent<eng::AudioSource>();
    feet->setClip(step);
    feet->play();
    for (int i = 0; i < 3; ++i) w.step(1.0 / 60);
    EXPECT_GE(feet->mainChannel, 0);
    const auto* chunk = static_cast<const Mix_Chunk*>(step->deviceChunk);
    ASSERT_NE(chunk, nullptr);
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    if (rate == made.sampleRate && format == AUDIO_S16SYS) {
        EXPECT_EQ(reinterpret_cast<const int16_t*>(chunk->abuf)[1000 * size_t(channels)], made.samples[1000]);
    }
    sys->closeDevice();
    for (const char* name : {"Step", "Music"}) std::remove((dir + "/sounds/" + name + ".wav").c_str());
}

TEST(AudioDeviceTest, AClipTheDeviceHoldsPlaysAgainAndComesBackWholeWhenItCloses) {
    eng::World w;
    eng::AudioSystem* sys = eng::installAudio(w);
    if (!sys->openDevice()) GTEST_SKIP() << "no audio device, not even the dummy one";
    eng::GameObject* o = w.createObject("Speaker");
    auto* s = o->addComponent<eng::AudioSource>();
    auto made = std::make_unique<eng::AudioClip>();
    made->sampleRate = 22050;
    for (int i = 0; i < 2205; ++i) made->samples.push_back(int16_t(i * 13 - 9000));
    const std::vector<int16_t> original = made->samples;
    auto* clip = static_cast<eng::AudioClip*>(w.assets().add("clip", "Ramp", std::move(made)));
    s->setClip(clip);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        s->play();
        for (int i = 0; i < 3; ++i) w.step(1.0 / 60);
        ASSERT_GE(s->mainChannel, 0);
        // Only the device's copy is left, both sides the clip's samples.
        EXPECT_TRUE(clip->samples.empty());
        EXPECT_NEAR(clip->length(), 0.1, 1e-9);
        const auto* chunk = static_cast<const Mix_Chunk*>(clip->deviceChunk);
        ASSERT_NE(chunk, nullptr);
        int rate = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        ASSERT_EQ(chunk->alen, original.size() * sizeof(int16_t) * size_t(channels));
        const auto* played = reinterpret_cast<const int16_t*>(chunk->abuf);
        for (size_t i : {size_t(0), size_t(1000), original.size() - 1})
            for (int k = 0; k < channels; ++k) EXPECT_EQ(played[i * size_t(channels) + size_t(k)], original[i]);
        // Played to its end and started again, it plays from the same copy.
        for (int i = 0; i < 10; ++i) w.step(1.0 / 60);
        EXPECT_FALSE(s->isPlaying());
        s->play();
        for (int i = 0; i < 3; ++i) w.step(1.0 / 60);
        EXPECT_GE(s->mainChannel, 0);
        EXPECT_EQ(clip->deviceChunk, chunk);
        // Closed, the device gives the samples back; opened again, it takes them.
        sys->closeDevice();
        EXPECT_EQ(clip->samples, original);
        EXPECT_EQ(clip->deviceChunk, nullptr);
        EXPECT_NEAR(clip->length(), 0.1, 1e-9);
        s->stop();
        ASSERT_TRUE(sys->openDevice());
    }
    sys->closeDevice();
}

}  // namespace

namespace {

// Sources with nothing to run are left out of the frame; whatever starts one
// brings it back, and it leaves again once everything it played has ended.
TEST_F(AudioTest, OnlySourcesWithSomethingToRunAreVisited) {
    EXPECT_EQ(audio->awakeCount(), 0u);
    struct Case {
        const char* what;
        void (*start)(eng::AudioSource&, eng::AudioClip*);
        double runFor;   // still running after this long
        double endsBy;   // and left out by this long
    } cases[] = {
        {"a clip played to its end",
         [](eng::AudioSource& s, eng::AudioClip* c) {
             s.setClip(c);
             s.play();
         },
         0.3, 0.6},
        {"a one-shot", [](eng::AudioSource& s, eng::AudioClip* c) { s.playOneShot(c); }, 0.3, 0.6},
        {"a clip stopped early",
         [](eng::AudioSource& s, eng::AudioClip* c) {
             s.setClip(c);
             s.play();
             s.stop();
         },
         -1, 0.05},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.start(*src, half);
        EXPECT_EQ(audio->awakeCount(), 1u);
        if (c.runFor > 0) {
            seconds(c.runFor);
            EXPECT_TRUE(src->isPlaying());
            EXPECT_EQ(audio->awakeCount(), 1u);
        }
        seconds(c.endsBy);
        EXPECT_FALSE(src->isPlaying());
        EXPECT_EQ(audio->awakeCount(), 0u);
    }

    // A paused clip keeps its place in the list (its voice is held), and
    // resuming runs it on from where it stood.
    src->setClip(second);
    src->play();
    seconds(0.2);
    src->pause();
    seconds(0.5);
    EXPECT_EQ(audio->awakeCount(), 1u);
    src->unPause();
    seconds(0.5);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.7 - 1.0 / 60, 1e-6);

    // Switched off while playing: gone from both lists; back on, silent.
    obj->setActive(false);
    EXPECT_EQ(audio->awakeCount(), 0u);
    EXPECT_EQ(audio->sourceCount(), 0u);
    obj->setActive(true);
    EXPECT_EQ(audio->sourceCount(), 1u);
    EXPECT_EQ(audio->awakeCount(), 0u);

    // Many silent sources beside one playing: only the playing one is visited,
    // and the playing one still reaches its end.
    for (int i = 0; i < 20; ++i) world.createObject("Quiet")->addComponent<eng::AudioSource>()->playOnAwake = false;
    world.step(1.0 / 60);
    src->setClip(half);
    src->play();
    EXPECT_EQ(audio->awakeCount(), 1u);
    seconds(0.6);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(audio->awakeCount(), 0u);
}

}  // namespace

namespace {

// Where a source stands from the listener decides how loud and on which side
// it is heard; the listener stands at the origin facing +z, right is +x.
TEST_F(AudioTest, SourcesInSpaceAreHeardFromTheListener) {
    eng::GameObject* ears = world.createObject("Ears");
    ears->addComponent<eng::AudioListener>();
    src->setClip(second);
    src->loop = true;
    src->spatialBlend = 1;
    src->minDistance = 2;
    src->maxDistance = 20;
    src->play();

    struct Case {
        const char* what;
        eng::Vec3 at;
        float blend;
        float gainMin, gainMax;
        float panMin, panMax;
    } cases[] = {
        {"to the right", {6, 0, 0}, 1, 0.05f, 0.5f, 0.99f, 1},
        {"behind and to the left", {-4, 0, -4}, 1, 0.05f, 0.5f, -0.8f, -0.6f},
        {"straight ahead", {0, 0, 8}, 1, 0.05f, 0.5f, -0.01f, 0.01f},
        {"within the near distance", {1, 0, 1}, 1, 1, 1, 0.6f, 0.8f},
        {"beyond the far distance", {0, 0, -25}, 1, 0, 0, -0.01f, 0.01f},
        {"a plain source far off to the side", {50, 0, 0}, 0, 1, 1, 0, 0},
        {"half placed", {50, 0, 0}, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        obj->transform().setPosition(c.at);
        src->spatialBlend = c.blend;
        world.step(1.0 / 60);
        EXPECT_GE(src->heardGain(), c.gainMin);
        EXPECT_LE(src->heardGain(), c.gainMax);
        EXPECT_GE(src->heardPan(), c.panMin);
        EXPECT_LE(src->heardPan(), c.panMax);
    }

    // Turning round puts the right-hand source on the left, as loud as before.
    src->spatialBlend = 1;
    obj->transform().setPosition({6, 0, 0});
    world.step(1.0 / 60);
    const float gain = src->heardGain();
    ears->transform().setEulerAngles({0, 180, 0});
    world.step(1.0 / 60);
    EXPECT_LT(src->heardPan(), -0.99f);
    EXPECT_FLOAT_EQ(src->heardGain(), gain);

    // Walking up to it makes it louder.
    ears->transform().setPosition({4, 0, 0});
    world.step(1.0 / 60);
    EXPECT_GT(src->heardGain(), gain);

    // Without the listener the main camera hears; with neither, nothing is placed.
    ears->setActive(false);
    eng::GameObject* cam = world.createObject("Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition({0, 0, -50});
    world.step(1.0 / 60);
    EXPECT_EQ(src->heardGain(), 0);
    cam->setActive(false);
    world.step(1.0 / 60);
    EXPECT_EQ(src->heardGain(), 1);
    EXPECT_EQ(src->heardPan(), 0);
}

TEST(AudioRolloffTest, BothCurvesRunFromFullToSilent) {
    using eng::AudioRolloff;
    for (AudioRolloff curve : {AudioRolloff::Logarithmic, AudioRolloff::Linear}) {
        SCOPED_TRACE(int(curve));
        EXPECT_EQ(eng::AudioSource::rolloffGain(0, 3, 28, curve), 1);
        EXPECT_EQ(eng::AudioSource::rolloffGain(3, 3, 28, curve), 1);
        EXPECT_EQ(eng::AudioSource::rolloffGain(28, 3, 28, curve), 0);
        EXPECT_EQ(eng::AudioSource::rolloffGain(100, 3, 28, curve), 0);
        float last = 1;
        for (float d = 4; d < 28; d += 2) {
            const float g = eng::AudioSource::rolloffGain(d, 3, 28, curve);
            EXPECT_LT(g, last) << d;
            last = g;
        }
        // Far not beyond near: full up to near, silent past it, never NaN.
        EXPECT_EQ(eng::AudioSource::rolloffGain(2, 3, 3, curve), 1);
        EXPECT_EQ(eng::AudioSource::rolloffGain(4, 3, 1, curve), 0);
    }
    // Sound in air falls off fastest close by.
    EXPECT_LT(eng::AudioSource::rolloffGain(8, 3, 28, AudioRolloff::Logarithmic),
              eng::AudioSource::rolloffGain(8, 3, 28, AudioRolloff::Linear));
}

TEST(AudioDeviceTest, PlacedSourcesSetTheirChannelsVolume) {
    // ctest's environment for the tests carries only its first variable, so
    // ask for the dummy driver here (a driver chosen from outside still wins).
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    eng::World w;
    eng::AudioSystem* sys = eng::installAudio(w);
    if (!sys->openDevice()) GTEST_SKIP() << "no audio device, not even the dummy one";
    w.createObject("Ears")->addComponent<eng::AudioListener>();
    auto c = std::make_unique<eng::AudioClip>();
    c->sampleRate = 22050;
    c->samples.assign(22050, 1000);
    auto* buzz = static_cast<eng::AudioClip*>(w.assets().add("clip", "Buzz", std::move(c)));
    auto speaker = [&](eng::Vec3 at, float blend) {
        eng::GameObject* o = w.createObject("Speaker");
        o->transform().setPosition(at);
        auto* s = o->addComponent<eng::AudioSource>();
        s->spatialBlend = blend;
        s->maxDistance = 20;
        s->loop = true;
        s->setClip(buzz);
        s->play();
        return s;
    };
    eng::AudioSource* far = speaker({0, 0, 30}, 1);
    eng::AudioSource* near = speaker({0, 0, 0.5f}, 1);
    eng::AudioSource* plain = speaker({0, 0, 30}, 0);
    for (int i = 0; i < 3; ++i) w.step(1.0 / 60);
    ASSERT_GE(far->mainChannel, 0);
    EXPECT_EQ(Mix_Volume(far->mainChannel, -1), 0);
    EXPECT_EQ(Mix_Volume(near->mainChannel, -1), MIX_MAX_VOLUME);
    EXPECT_EQ(Mix_Volume(plain->mainChannel, -1), MIX_MAX_VOLUME);
    sys->closeDevice();
}

// Scripts read what the listener hears of a source by the object's path.
TEST_F(AudioTest, ScenariosReadHowASourceIsHeard) {
    world.createObject("Ears")->addComponent<eng::AudioListener>();
    obj->transform().setPosition({0, 0, -10});
    src->spatialBlend = 1;
    src->minDistance = 2;
    src->setClip(second);
    src->loop = true;
    src->play();
    eng::ScenarioRunner runner(world);
    struct Case {
        const char* script;
        eng::ScenarioStatus::Code code;
        const char* says;
    } cases[] = {
        {"frames 1\nexpect heard Speaker gain < 0.5\nexpect heard Speaker gain > 0\nexpect heard Speaker pan == 0\n",
         eng::ScenarioStatus::Ok, ""},
        {"expect heard Speaker pan > 0.5\n", eng::ScenarioStatus::Failed, "expected"},
        {"expect heard Nobody gain == 1\n", eng::ScenarioStatus::Failed, "no object at \"Nobody\""},
        {"expect heard Ears gain == 1\n", eng::ScenarioStatus::Failed, "has no AudioSource"},
        {"expect heard Speaker loudness == 1\n", eng::ScenarioStatus::Bad, "usage: expect heard PATH gain|pan"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.script);
        eng::ScenarioStatus st = runner.runText(c.script, "t.scenario");
        EXPECT_EQ(st.code, c.code) << st.message;
        EXPECT_NE(st.message.find(c.says), std::string::npos) << st.message;
    }
}

}  // namespace
