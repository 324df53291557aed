/*
 * Gives the core tests a world that needs no asset files: functions keyed by path stand in for
 * templates, and the two managers are set up to ask for them. The constructor binds the prefs and
 * the provider, registers the builders, then fills the map table, whose rows name the same paths.
 * A test starts a map through gc, advances time with frames or seconds, and reads the outcome
 * through player and map. Builders run only when a template is requested, so a test may swap one
 * before starting a map.
 */
#pragma once
// A small game world built in code: a chapter table of three maps, a player
// and a drone template, and the managers. Each map has a start point, a drone
// point and two revive checkpoints of two points each, placed apart so a test
// can tell where the player landed.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/GameController.h"
#include "core/GameManager.h"
#include "core/MapController.h"
#include "core/Prefs.h"
#include "platform/World.h"
#include "player/PlayerMovement.h"
#include "player/SetCamControl.h"

class CodeTemplates : public eng::SceneProvider {
public:
    using Builder = std::function<std::unique_ptr<eng::GameObject>()>;
    std::map<std::string, Builder> builders;
    // Counts successful lookups per path; a request for an unknown path leaves no entry.
    std::map<std::string, int> built;

    bool buildScene(eng::World&, int, std::vector<std::unique_ptr<eng::GameObject>>&, std::string& error) override {
        error = "no scenes here";
        return false;
    }
    std::unique_ptr<eng::GameObject> buildTemplate(eng::World&, const eng::TemplateRef& ref, std::string& error) override {
        auto it = builders.find(ref.path);
        if (it == builders.end()) {
            error = "unknown template";
            return nullptr;
        }
        ++built[ref.path];
        // A new tree on each request, and the caller owns it.
        return it->second();
    }
    int sceneCount() const override { return 0; }
};

// The parent owns the child; the returned pointer lasts only as long as the parent's tree.
inline eng::GameObject* addChildAt(eng::GameObject& parent, const char* name, eng::Vec3 local) {
    auto* c = parent.addChild(std::make_unique<eng::GameObject>(name));
    c->transform().setLocalPosition(local);
    return c;
}

class CoreWorld {
public:
    eng::World world;
    CodeTemplates templates;
    GameManager* gm = nullptr;
    GameController* gc = nullptr;

    static eng::Vec3 spawnOf(int map) { return {10.0f * map + 1, 0, 2}; }
    // Checkpoint 1 of map 1 gives (14, 0, 5) and (14, 0, 6), so z tells the two points of a
    // checkpoint apart.
    static eng::Vec3 checkpointPoint(int map, int cp, int i) { return {10.0f * map + 3 + cp, 0, 5.0f + i}; }

    explicit CoreWorld(int maps = 3) {
        Prefs::bind(world);
        world.setSceneProvider(&templates);
        // m is captured by value because the builder runs long after this loop has ended.
        for (int m = 0; m < maps; ++m) templates.builders["map" + std::to_string(m)] = [m] { return buildMap(m); };
        templates.builders["player"] = [] { return buildPlayer(); };
        templates.builders["drone"] = [] { return buildDrone(); };

        eng::GameObject* managers = world.createObject("Managers");
        gm = managers->addComponent<GameManager>();
        for (int m = 0; m < maps; ++m) {
            Map row;
            row.name = "Map" + std::to_string(m + 1);
            // Row 1 asks for 4 of kind 1 and 7 of kind 3. The default three rows use kinds 0 to 3,
            // hence the four counters below.
            row.condition1 = 3 + m;
            row.locationItem = m;
            row.condition2 = 7;
            row.locationItem2 = 3;
            row.mapPrefab.path = "map" + std::to_string(m);
            gm->map.push_back(row);
        }
        // Kind 0 starts with two toys booked and kind 1 with none.
        gm->dataItemFutile = {{0, 2}, {1, 0}};
        gc = managers->addComponent<GameController>();
        gc->theNumberOfItems.resize(4);
        gc->numberKeys.resize(2);
        gc->itemFutiles.resize(2);
        gc->playerPrefab.path = "player";
        gc->dronePrefab.path = "drone";
    }

    static std::unique_ptr<eng::GameObject> buildMap(int m) {
        auto root = std::make_unique<eng::GameObject>("Map" + std::to_string(m + 1));
        auto* mc = root->addComponent<MapController>();
        mc->spawnPlayer = &addChildAt(*root, "Spawn", spawnOf(m))->transform();
        mc->posDrone = &addChildAt(*root, "DroneSpawn", {10.0f * m, 3, 0})->transform();
        for (int cp = 0; cp < 2; ++cp) {
            SpawnAgain s;
            auto* group = addChildAt(*root, ("Checkpoint" + std::to_string(cp)).c_str(), {0, 0, 0});
            for (int i = 0; i < 2; ++i)
                s.pointSpawn.push_back(&addChildAt(*group, ("P" + std::to_string(i)).c_str(), checkpointPoint(m, cp, i))->transform());
            // The checkpoint is stored by copy, so both points must be in it by now.
            mc->spawnAgains.push_back(s);
        }
        return root;
    }

    static std::unique_ptr<eng::GameObject> buildPlayer() {
        auto root = std::make_unique<eng::GameObject>("Player");
        root->setTag("Player");
        auto* pm = root->addComponent<PlayerMovement>();
        auto* cam = root->addComponent<SetCamControl>();
        auto* pivot = addChildAt(*root, "Pivot", {0, 1.6f, 0});
        auto* body = addChildAt(*root, "Body", {0, 0, 0});
        auto* ghost = addChildAt(*root, "Ghost", {0, 0, 0});
        // Body and ghost start hidden, the same state a return from the drone leaves them in.
        ghost->setActive(false);
        body->setActive(false);
        pm->setCamControl = cam;
        pm->camTarget = pivot;
        cam->camTarget = &pivot->transform();
        cam->body = &body->transform();
        cam->bodyGhost = ghost;
        return root;
    }

    static std::unique_ptr<eng::GameObject> buildDrone() {
        auto root = std::make_unique<eng::GameObject>("Drone");
        root->setTag("Drone");
        auto* cam = root->addComponent<SetCamControl>();
        auto* pivot = addChildAt(*root, "Pivot", {0, 0, 0});
        auto* body = addChildAt(*root, "Body", {0, 0, 0});
        // The drone starts unselected: its pivot is off here and its camera control below.
        // ChangeDrone turns both on.
        pivot->setActive(false);
        cam->camTarget = &pivot->transform();
        cam->body = &body->transform();
        cam->setEnabled(false);
        return root;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0 / 60);
    }
    // Rounds to the nearest frame, so 1.05 s is 63 frames even if the product falls just under 63.
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

    PlayerMovement* player() const { return gc->playerMovement.get(); }
    MapController* map() const { return gc->mapController.get(); }
};
