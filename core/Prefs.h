#pragma once
#include <cstdint>

#include "core/PreConsts.h"

namespace eng {
class World;
class PrefStore;
}  // namespace eng

// One integer or float entry of the preference store, by key.
class PrefInt {
public:
    constexpr explicit PrefInt(const char* key) : key_(key) {}
    const char* key() const { return key_; }
    int32_t get() const;
    void set(int32_t v) const;
    operator int32_t() const { return get(); }
    const PrefInt& operator=(int32_t v) const {
        set(v);
        return *this;
    }
    // Stops at the ends of the 32-bit range instead of wrapping round (the
    // debug keys add without limit).
    int32_t operator+=(int32_t d) const;

private:
    const char* key_;
};

class PrefFloat {
public:
    constexpr explicit PrefFloat(const char* key) : key_(key) {}
    const char* key() const { return key_; }
    float get() const;
    void set(float v) const;
    operator float() const { return get(); }
    const PrefFloat& operator=(float v) const {
        set(v);
        return *this;
    }

private:
    const char* key_;
};


// The only gateway to the preference store: one typed static property per key.
// Every read goes to the store (no caching) and every write is stored at once;
// an absent key reads 0 or 0.0. Use them like variables:
//   Prefs::LEVEL = Prefs::LEVEL + 1;   Prefs::SAVE_TOYS += 5;   float s = Prefs::SAVESENDITIVITY;
class Prefs {
public:
    using IntKey = PrefInt;
    using FloatKey = PrefFloat;

    // The store of this world is the one every property reads and writes.
    // Binding again replaces the previous world; the binding is dropped by
    // itself when the bound world is destroyed.
    static void bind(eng::World& world);
    static void unbind();
    static bool bound();
    static eng::World* world();

    static constexpr IntKey LEVEL{PreConsts::LEVEL};
    static constexpr IntKey LEVEL_START{PreConsts::LEVEL_START};
    static constexpr IntKey LEVEL_END{PreConsts::LEVEL_END};
    static constexpr IntKey CHECKCAM_MAP3{PreConsts::CHECKCAM_MAP3};
    static constexpr IntKey SAVE_TOYS{PreConsts::SAVE_TOYS};
    static constexpr IntKey SAVE_DRONECONTROL{PreConsts::SAVE_DRONECONTROL};
    static constexpr IntKey SAVE_INTROGAME{PreConsts::SAVE_INTROGAME};
    static constexpr IntKey TUTORIAL{PreConsts::TUTORIAL};
    static constexpr FloatKey SAVEVOLUMESOUND{PreConsts::SAVE_VOLUMESOUND};
    static constexpr FloatKey SAVEVOLUMEMUSIC{PreConsts::SAVE_VOLUMEMUSIC};
    static constexpr FloatKey SAVESENDITIVITY{PreConsts::SAVE_SENSITIVITY};
    static constexpr IntKey FIRSTGAME{PreConsts::FIRST_GAME};
    static constexpr IntKey TB_PICKUP_TOY1_MAP1{PreConsts::TB_PICKUP_TOY1_MAP1};
    static constexpr IntKey TB_PICKUP_TOY2_MAP1{PreConsts::TB_PICKUP_TOY2_MAP1};
    static constexpr IntKey TB_PICKUP_TOY3_MAP1{PreConsts::TB_PICKUP_TOY3_MAP1};
    static constexpr IntKey TB_PICKUP_TOY4_MAP1{PreConsts::TB_PICKUP_TOY4_MAP1};
    static constexpr IntKey TB_PICKUP_TOY5_MAP1{PreConsts::TB_PICKUP_TOY5_MAP1};
    static constexpr IntKey TB_CLICK_KEY_TUTORIALS{PreConsts::TB_CLICK_KEY_TUTORIALS};

private:
    friend class PrefInt;
    friend class PrefFloat;
    static eng::PrefStore& store();
};
