#pragma once

// The one way a map is lost, whatever caught the player (a monster's kill, the
// snail's lunge, a scripted ambush, a death zone): the lose screen comes up,
// play stops and the map is deactivated, so its monsters, zones and routines
// stand still until a revive reactivates it.
class LoseEnding {
public:
    // With `hideMapObjects` the map's setActiveTrueObj list is hidden first
    // (the monsters' kills do this; a death zone does not).
    static void Lose(bool hideMapObjects);
    // How many times a map was lost since the program started (scenarios).
    static int count() { return count_; }

private:
    static inline int count_ = 0;
};
