#pragma once
#include <cstdint>
#include <string>

#include "platform/Fields.h"
#include "platform/audio/AudioClip.h"

// One named one-shot sound of the sound table.
struct Sound {
    static constexpr const char* kRecordName = "Sound";
    std::string name;  // matched exactly, case-sensitive
    int32_t number = 0;  // source index in audioSourceOncePlay; the entry's own index after start-up
    eng::AssetRef<eng::AudioClip> clip;
    float volume = 0;
    float pitch = 0;        // carried, not applied
    bool loop = false;
    bool playAwake = false;  // carried, not applied

    Sound() = default;
    Sound(std::string names, eng::AudioClip* c, bool l) : name(std::move(names)), loop(l) {
        clip.ptr = c;
        if (c) clip.name = c->name();
    }

    void fields(eng::FieldVisitor& f) {
        f("name", name);
        f("number", number);
        f("clip", clip);
        f("volume", volume);
        f("pitch", pitch);
        f("loop", loop);
        f("playAwake", playAwake);
    }
};
