#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/AssetStore.h"
#include "platform/MathTypes.h"
#include "platform/ui/PersistentCall.h"

namespace eng {

// A pose of one child (path relative to the animator's object; empty: the
// object itself) at `time` seconds: position and rotation offsets added to the
// child's rest pose, and a factor on its rest scale. Keys of one child are
// interpolated linearly in time order; before the first and after the last
// key the nearest key holds.
struct AnimationKey {
    static constexpr const char* kRecordName = "AnimationKey";
    std::string path;
    float time = 0;
    Vec3 position{0, 0, 0};
    Vec3 rotation{0, 0, 0};  // Euler degrees
    Vec3 scale{1, 1, 1};
    void fields(FieldVisitor& f);
};

// At `time` seconds into its state, calls operation `function` on every
// component of the animator's object that declares it.
struct AnimationEvent {
    static constexpr const char* kRecordName = "AnimationEvent";
    float time = 0;
    std::string function;
    CallArgKind argKind = CallArgKind::None;
    int32_t intParameter = 0;
    float floatParameter = 0;
    bool boolParameter = false;
    std::string stringParameter;
    void fields(FieldVisitor& f);
};

// Keyframed motion of named children, authored as a data file
// `anims/NAME.json` under the data folder:
//
//   { "length": 0.8, "loop": true,
//     "tracks": { "LegL": [ { "time": 0, "rotation": [30, 0, 0] },
//                           { "time": 0.4, "rotation": [-30, 0, 0], "scale": [1, 0.9, 1] } ],
//                 ".":    [ { "time": 0, "position": [0, 0.1, 0] } ] },
//     "events": [ { "time": 0.5, "function": "AnimRun" } ] }
//
// A track's name is the child's path below the animator's object ("." for the
// object itself). Unknown keys are errors, named with the file and the place.
class AnimationClip : public Asset {
public:
    static constexpr const char* kAssetKind = "animclip";
    float length = 1;  // seconds
    bool loop = true;
    std::vector<AnimationKey> keys;  // grouped by path, each group in time order
    std::vector<AnimationEvent> events;

    // Reads a clip from its JSON text; nullptr with `error` ("FILE: at
    // /pointer: problem") when anything is wrong.
    static std::unique_ptr<AnimationClip> parse(const std::string& text, const std::string& file, std::string& error);
};

// Lets the asset store load "animclip" assets from `anims/NAME.json`.
void registerAnimClips(AssetStore& store);

}  // namespace eng
