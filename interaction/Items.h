#pragma once
#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/MathTypes.h"
#include "platform/Transform.h"
#include "platform/anim/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"

class EnemyController;

// What a pick-up is; the value also indexes the collected-items table.
enum class TypeItem : int32_t { NONE = 0, KEY = 1, EGGS = 2, PHONE = 3, BATTERIES = 4, SWORD = 5, PAPERMAP1 = 6, WOOD = 7, SLIDEMAP1 = 8 };
ENG_ENUM_NAMES(TypeItem, {"NONE", 0}, {"KEY", 1}, {"EGGS", 2}, {"PHONE", 3}, {"BATTERIES", 4}, {"SWORD", 5},
               {"PAPERMAP1", 6}, {"WOOD", 7}, {"SLIDEMAP1", 8})

// What using the object does: the first key of the use dispatch.
enum class StatusItem : int32_t { NONE = 0, PICK = 1, ANIM = 2, SHOWCONDITION = 3, RELEASE = 4, GAMECONDITION = 5, ITEMFUTILE = 6, SETACTIVE = 7 };
ENG_ENUM_NAMES(StatusItem, {"NONE", 0}, {"PICK", 1}, {"ANIM", 2}, {"SHOWCONDITION", 3}, {"RELEASE", 4},
               {"GAMECONDITION", 5}, {"ITEMFUTILE", 6}, {"SETACTIVE", 7})

enum class TypeButton : int32_t {
    NONE = 0,
    ButtonNotKeyDoor = 1,
    ButtonKeyDoor = 2,
    ButtonMoveObj = 3,
    ButtonElevator = 4,
    ButtonRotation = 5,
    ButtonDoorAds = 6,
    ButtonACTIVEMINIGAME1 = 7,
    ButtonActiveButton1Map1 = 8,
    ButtonActiveButtonKey1Map1 = 9,
    ButtonActiveButtonKey2Map1 = 10,
    ButtonMovePath = 11,
};
ENG_ENUM_NAMES(TypeButton, {"NONE", 0}, {"ButtonNotKeyDoor", 1}, {"ButtonKeyDoor", 2}, {"ButtonMoveObj", 3},
               {"ButtonElevator", 4}, {"ButtonRotation", 5}, {"ButtonDoorAds", 6}, {"ButtonACTIVEMINIGAME1", 7},
               {"ButtonActiveButton1Map1", 8}, {"ButtonActiveButtonKey1Map1", 9}, {"ButtonActiveButtonKey2Map1", 10},
               {"ButtonMovePath", 11})

// Axis or mode of an object's motion.
enum class MovePosition : int32_t { NONE = 0, MOVEX = 1, MOVEY = 2, MOVEZ = 3, MOVEOBJ = 4, ROTATIONY = 5 };
ENG_ENUM_NAMES(MovePosition, {"NONE", 0}, {"MOVEX", 1}, {"MOVEY", 2}, {"MOVEZ", 3}, {"MOVEOBJ", 4}, {"ROTATIONY", 5})

enum class GameItem : int32_t { NONE = 0, MINIGAME1MAP1 = 1, MINIGAME1MAP2 = 2, MINIGAME1MAP3 = 3, MINIGAME2MAP3 = 4 };
ENG_ENUM_NAMES(GameItem, {"NONE", 0}, {"MINIGAME1MAP1", 1}, {"MINIGAME1MAP2", 2}, {"MINIGAME1MAP3", 3}, {"MINIGAME2MAP3", 4})

// Analytics checkpoints an object may be tagged with; only the tutorial key acts on its tag.
enum class CheckTallybox : int32_t {
    NONE = 0,
    KEYTUTORIALS = 1,
    CLICKDOORCARD1MAP1 = 2,
    CLICKDOORCARD2MAP1 = 3,
    CLICKDOORCARD3MAP1 = 4,
    CLICKCOLORCARD1MAP1 = 5,
    CLICKDOORBUTTON1MAP1 = 6,
    CLICKHANDMAP1 = 7,
    CLICKREMOTECONTROLMAP1 = 8,
    CLICKARROW1MAP1 = 9,
    CLICKARROW2MAP1 = 10,
    CLICKARROW3MAP1 = 11,
    CLICKDOORCARD1MAP2 = 12,
    CLICKDOORCARD2MAP2 = 13,
    CLICKBUTTONOPENLIGHT1MAP2 = 14,
    CLICKBUTTONOPENLIGHT2MAP2 = 15,
    CLICKBUTTONOPENLIGHT3MAP2 = 16,
};
ENG_ENUM_NAMES(CheckTallybox, {"NONE", 0}, {"KEYTUTORIALS", 1}, {"CLICKDOORCARD1MAP1", 2}, {"CLICKDOORCARD2MAP1", 3},
               {"CLICKDOORCARD3MAP1", 4}, {"CLICKCOLORCARD1MAP1", 5}, {"CLICKDOORBUTTON1MAP1", 6}, {"CLICKHANDMAP1", 7},
               {"CLICKREMOTECONTROLMAP1", 8}, {"CLICKARROW1MAP1", 9}, {"CLICKARROW2MAP1", 10}, {"CLICKARROW3MAP1", 11},
               {"CLICKDOORCARD1MAP2", 12}, {"CLICKDOORCARD2MAP2", 13}, {"CLICKBUTTONOPENLIGHT1MAP2", 14},
               {"CLICKBUTTONOPENLIGHT2MAP2", 15}, {"CLICKBUTTONOPENLIGHT3MAP2", 16})

enum class SpeechItem : int32_t {
    NONE = 0,
    SPEECH_herewrittenthattopayattentiontotheelectricwires = 1,
    SPEECH_Hereitisnowbacktothosedoor = 2,
    SPEECH_AKeycardbutitisntlightblue = 3,
};
ENG_ENUM_NAMES(SpeechItem, {"NONE", 0}, {"SPEECH_herewrittenthattopayattentiontotheelectricwires", 1},
               {"SPEECH_Hereitisnowbacktothosedoor", 2}, {"SPEECH_AKeycardbutitisntlightblue", 3})

// Anything the player (or the drone) uses by looking at it: what it is, what
// using it does, and the parts its motions move. Doors, slides, lifts and the
// indicator lamp live here; subclasses override the hooks for their own
// behaviour. The selection component decides which operation a use runs.
class Items : public eng::Component {
    ENG_COMPONENT(Items)
public:
    TypeItem typeItem = TypeItem::NONE;
    TypeButton typeButton = TypeButton::NONE;
    StatusItem statusItem = StatusItem::NONE;
    MovePosition movePosition = MovePosition::NONE;
    GameItem gameItem = GameItem::NONE;
    CheckTallybox checkTallybox = CheckTallybox::NONE;
    SpeechItem speechItem = SpeechItem::NONE;
    eng::Ref<eng::GameObject> setAciveObj;
    std::vector<eng::Ref<eng::GameObject>> setActiveCondition;
    eng::Ref<eng::GameObject> pathObj;
    // Monsters whose path-finding the lift switches off.
    std::vector<eng::Ref<EnemyController>> controlEnemy;
    // The indicator lamp: its second material is the lamp face.
    eng::Ref<eng::MeshRenderer> changeColorElevator;
    eng::AssetRef<eng::Texture> textureBlack, textureGreen, textureRed;
    eng::AssetRef<eng::Material> defaultMaterial, material, greenMaterial;
    std::vector<eng::Ref<eng::Transform>> animMove;
    std::vector<eng::Ref<eng::Transform>> animMoveObjClose;
    eng::Ref<eng::BoxCollider> boxCollider;
    eng::Ref<eng::GameObject> arrowTutorials, arrowTutorialsKey;
    eng::Ref<eng::GameObject> objToys;
    eng::Ref<eng::GameObject> adsObjToys;
    eng::Ref<eng::Animator> animatorDoor;
    float distanceMove = 3.284f;    // metres, or degrees for rotations
    float timeMove = 1.5f;          // seconds
    float delayOpenDoor = 1;        // seconds from the door sound to the motion
    float delaySoundOpenDoor = 0.5f;  // seconds from the use to the door sound
    bool canPickUp = false;
    int32_t map = 0;
    std::vector<eng::Ref<eng::Transform>> posInsert;
    int32_t id = 0;
    std::vector<eng::Color> color;
    eng::Color colorCompleted = eng::Color::white();
    int32_t sttMiniGame = 0;
    bool checkMiniGame = false;
    bool tutorialMap1 = false;
    bool setTextCondition = false;
    bool buttonArrow = false;
    bool haveKey = false;

    // ---- hooks, in the order designers know them ----
    virtual void FlickerButton() {}
    virtual void MoveDoor();
    virtual void MoveDoorADS();
    virtual void MoveObj();
    virtual void RotationObj();
    virtual void SetActiveObj();
    virtual void CheckSetActive() {}
    virtual void CheckTallyBoxMoveAnim() {}
    virtual void SetActiveButton1Map1() {}
    virtual void SetActiveButtonKey1Map1() {}
    virtual void SetActiveButtonKey2Map1() {}
    virtual void ReleaseEggsBirds() {}
    virtual void CheckTallyBoxPickUp() {}
    virtual void SpeechItemMap() {}
    virtual void MiniGame1Map1() {}
    virtual void ClickButtonMovePath() {}
    virtual void MoveWithSlide() {}
    virtual void MoveElevator();

    // Offsets are in the moving part's parent space.
    void MoveDo(float x, float y, float z);
    void MoveDoADS(float x, float y, float z);
    void MoveP(float x, float y, float z);
    void RotationDo();
    void RotationY(float y);
    eng::Routine IeMoveDoor();
    eng::Routine IERotationDo();
    eng::Routine IeMoveObj(eng::Vec3 offset, bool operated);

    // ---- the indicator lamp ----
    // The lamp face (second material of changeColorElevator), or nullptr.
    eng::Material* lampMaterial() const;
    // Done: green texture, green glow.
    void SetLampGreen(eng::Texture* green);
    void SetLampGreen() { SetLampGreen(textureGreen.get()); }
    // Waiting to be used: red texture, red colour and glow.
    void SetLampRed(eng::Texture* red);
    void SetLampRed() { SetLampRed(textureRed.get()); }
    // Off: black texture, no glow.
    void SetLampBlack();

    // The offset `movePosition` makes of `distanceMove` (zero for the other modes).
    eng::Vec3 axisOffset() const;
    void disableCollider();
    void activateConditions(bool on);

    void fields(eng::FieldVisitor& f) override;
    void methods(eng::MethodVisitor& m) override;
    void onFirstFrame() override;
};
