/*
 * Gives shared strings one compile-time name each, so a misspelt use fails to build instead of
 * silently missing at run time. The struct has no state and is never filled in: its members are
 * static constants, which C++17 lets a header define without a separate source file. The constants
 * fall into groups by prefix, and the sound group is gathered again into one array for checks. The
 * text is what has to match stored data and assets, so a constant can be renamed freely, but
 * changing its text breaks the match. Compare such strings by content, since == on them compares
 * pointers.
 */
#pragma once
// The fixed strings several components share: preference keys, animator
// names, object tags, analytics event names and the sound catalogue. Nothing
// else in the game spells these strings itself.

struct PreConsts {
    // ---- preference keys (Prefs reads and writes them) ----
    static constexpr const char* FIRST_GAME = "First_Game";
    // Holds a zero-based map index, which LevelProgress raises by one when the furthest map is
    // finished. PrefInt reads a key that was never stored as 0, so a new player starts on the
    // first map.
    static constexpr const char* LEVEL = "Level";
    static constexpr const char* LEVEL_START = "Level_Start";
    // Written by LevelProgress::FinishMap only when the last map is finished with LEVEL already on
    // it, so replaying earlier maps leaves it alone.
    static constexpr const char* LEVEL_END = "Level_End";
    static constexpr const char* CHECKCAM_MAP3 = "CheckCam_Map3";
    // Keep this apart from AUDIO_IntroGame, whose text is the same without the Save_ prefix.
    // Changing the text of any preference key leaves values saved under the old one unread, and
    // the setting falls back to zero.
    static constexpr const char* SAVE_INTROGAME = "Save_IntroGame";
    static constexpr const char* SAVE_TOYS = "Save_Toys";
    static constexpr const char* SAVE_VOLUMEMUSIC = "Save_VolumeMusic";
    static constexpr const char* SAVE_VOLUMESOUND = "Save_VolumeSound";
    static constexpr const char* SAVE_SENSITIVITY = "Save_Sensitivity";
    static constexpr const char* SAVE_DRONECONTROL = "Save_DroneControl";
    static constexpr const char* TUTORIAL = "Tutorial";

    // ---- animator names ----
    static constexpr const char* ANIM_RUN = "Run";
    static constexpr const char* ANIM_RUNSPEED = "RunSpeed";
    // Has the same text as AUDIO_JUMP. The two are looked up in different places, so changing one
    // does not call for changing the other.
    static constexpr const char* ANIM_JUMP = "Jump";
    static constexpr const char* ANIM_ROTATIONEYES = "RotationEyes";
    static constexpr const char* ANIM_ATTACK = "Attack";
    static constexpr const char* ANIM_STANDUP = "StandUp";
    static constexpr const char* ANIM_KILL = "Kill";
    static constexpr const char* ANIM_ROAR = "Roar";
    static constexpr const char* ANIM_MURROWLOOK = "MurrowLook";
    static constexpr const char* ANIM_MURROWLOOKANDDIE = "MurrowLookAndDie";

    // ---- tags ----
    static constexpr const char* TAG_PLAYER = "Player";
    static constexpr const char* TAG_DRONE = "Drone";
    static constexpr const char* TAG_ENEMY = "Enemy";
    // MapController puts this tag on the pieces of a solved colour puzzle, so a check for their
    // former tag no longer matches them.
    static constexpr const char* TAG_UNTAGGED = "Untagged";
    static constexpr const char* TAG_GLASSES = "Glasses";
    static constexpr const char* TAG_CHAIR = "Chair";

    // ---- the sound catalogue: every entry of the sound table is one of these ----
    static constexpr const char* AUDIO_CLICK = "ButtonClick";
    static constexpr const char* AUDIO_CHOOSECOLOR = "ChooseColor";
    // Played by MapController::ChangeColorMap1 once every piece of a puzzle has passed its check.
    static constexpr const char* AUDIO_COMPLETEDCOLOR = "CompletedColor";
    static constexpr const char* AUDIO_LOSECOLOR = "LoseColor";
    static constexpr const char* AUDIO_CHEEP = "Cheep";
    static constexpr const char* AUDIO_BIRDSEAT = "BirdsEat";
    static constexpr const char* AUDIO_COLLECTITEM = "CollectItem";
    static constexpr const char* AUDIO_OPENROAD = "OpenRoad";
    static constexpr const char* AUDIO_LOSESCREEN = "LoseScreen";
    static constexpr const char* AUDIO_WINSCREEN = "WinScreen";
    static constexpr const char* AUDIO_KEYDROP = "KeyDrop";
    static constexpr const char* AUDIO_CollectKey = "CollectKey";
    // The text is spelled MoveEvelator, unlike the constant's name. A sound table entry has to use
    // that same spelling to be found.
    static constexpr const char* AUDIO_MOVEELEVATOR = "MoveEvelator";
    static constexpr const char* AUDIO_STEP = "Step";
    static constexpr const char* AUDIO_JUMP = "Jump";
    // DoorOpen and the OpenDoor entry further down are two separate sounds, as are BrokenGlass and
    // BreakGlass, so swapping the words picks a different entry.
    static constexpr const char* AUDIO_DOOROPEN = "DoorOpen";
    static constexpr const char* AUDIO_BROKENGLASS = "BrokenGlass";
    static constexpr const char* AUDIO_TUTORIALSNEXTSCENE = "TutorialsNextScene";
    static constexpr const char* AUDIO_OPENPAPER = "OpenPaper";
    static constexpr const char* AUDIO_PICKKEY = "PickKey";
    // This and the next three differ only by the words Key and Not and by their order, and each is
    // its own catalogue entry.
    static constexpr const char* AUDIO_OPENDOORKEY = "OpenDoorKey";
    static constexpr const char* AUDIO_OPENDOORNOTKEY = "OpenDoorNotKey";
    static constexpr const char* AUDIO_NOTOPENDOORKEY = "NotOpenDoorKey";
    static constexpr const char* AUDIO_OPENDOOR = "OpenDoor";
    static constexpr const char* AUDIO_VoiceWow = "VoiceWow";
    static constexpr const char* AUDIO_PickEgg = "PickEgg";
    static constexpr const char* AUDIO_SendEgg = "SendEgg";
    static constexpr const char* AUDIO_PickSword = "PickSword";
    static constexpr const char* AUDIO_PinkKeyCard = "PinkKeyCard";
    static constexpr const char* AUDIO_OrangeKeyCard = "OrangeKeyCard";
    static constexpr const char* AUDIO_PurpleKeyCard = "PurpleKeyCard";
    static constexpr const char* AUDIO_FirstKeyCard = "FirstKeyCard";
    static constexpr const char* AUDIO_FirstBattery = "FirstBattery";
    static constexpr const char* AUDIO_SecondBattery = "SecondBattery";
    static constexpr const char* AUDIO_ClickPhone = "ClickPhone";
    static constexpr const char* AUDIO_FirstDoor = "FirstDoor";
    static constexpr const char* AUDIO_RoomDrone = "RoomDrone";
    static constexpr const char* AUDIO_SellingMachine = "SellingMachine";
    static constexpr const char* AUDIO_BreakGlass = "BreakGlass";
    static constexpr const char* AUDIO_CutWood = "CutWood";
    static constexpr const char* AUDIO_Puzzle = "Puzzle";
    static constexpr const char* AUDIO_BirdAppear = "BirdAppear";
    static constexpr const char* AUDIO_DieBird = "DieBird";
    static constexpr const char* AUDIO_PropImpact = "PropImpact";
    static constexpr const char* AUDIO_LastRoom = "LastRoom";
    static constexpr const char* AUDIO_FindedPellam = "FindedPellam";
    static constexpr const char* AUDIO_BirdAttack = "BirdAttack";
    static constexpr const char* AUDIO_MovingChair = "MovingChair";
    static constexpr const char* AUDIO_StartLevel = "StartLevel";
    static constexpr const char* AUDIO_LargeLimeMan = "LargeLimeMan";
    // Played as the opening intro starts. A sound added to this group must also be added by hand
    // to kSoundCatalogue below, or checks that walk that array will not know it.
    static constexpr const char* AUDIO_IntroGame = "IntroGame";

    // ---- analytics events (the once-only ones double as preference keys) ----
    static constexpr const char* TB_INTER_AD_SHOW = "INTER_AD_SHOW";
    static constexpr const char* TB_VIDEO_REWARD_AD_SHOW = "VIDEO_REWARD_AD_SHOW";
    static constexpr const char* TB_CLICK_KEY_TUTORIALS = "CLICK_KEY_TUTORIALS";
    // These five differ only in the toy digit, and their text mixes upper and lower case where the
    // constant names do not. Where such a string doubles as a preference key, changing it also
    // makes an event already recorded look new.
    static constexpr const char* TB_PICKUP_TOY1_MAP1 = "PickUp_TOY1_Map1";
    static constexpr const char* TB_PICKUP_TOY2_MAP1 = "PickUp_TOY2_Map1";
    static constexpr const char* TB_PICKUP_TOY3_MAP1 = "PickUp_TOY3_Map1";
    static constexpr const char* TB_PICKUP_TOY4_MAP1 = "PickUp_TOY4_Map1";
    static constexpr const char* TB_PICKUP_TOY5_MAP1 = "PickUp_TOY5_Map1";

    // The whole sound catalogue in declaration order, for checking sound tables.
    static constexpr const char* kSoundCatalogue[] = {
        AUDIO_CLICK, AUDIO_CHOOSECOLOR, AUDIO_COMPLETEDCOLOR, AUDIO_LOSECOLOR, AUDIO_CHEEP, AUDIO_BIRDSEAT,
        AUDIO_COLLECTITEM, AUDIO_OPENROAD, AUDIO_LOSESCREEN, AUDIO_WINSCREEN, AUDIO_KEYDROP, AUDIO_CollectKey,
        AUDIO_MOVEELEVATOR, AUDIO_STEP, AUDIO_JUMP, AUDIO_DOOROPEN, AUDIO_BROKENGLASS, AUDIO_TUTORIALSNEXTSCENE,
        AUDIO_OPENPAPER, AUDIO_PICKKEY, AUDIO_OPENDOORKEY, AUDIO_OPENDOORNOTKEY, AUDIO_NOTOPENDOORKEY,
        AUDIO_OPENDOOR, AUDIO_VoiceWow, AUDIO_PickEgg, AUDIO_SendEgg, AUDIO_PickSword, AUDIO_PinkKeyCard,
        AUDIO_OrangeKeyCard, AUDIO_PurpleKeyCard, AUDIO_FirstKeyCard, AUDIO_FirstBattery, AUDIO_SecondBattery,
        AUDIO_ClickPhone, AUDIO_FirstDoor, AUDIO_RoomDrone, AUDIO_SellingMachine, AUDIO_BreakGlass, AUDIO_CutWood,
        AUDIO_Puzzle, AUDIO_BirdAppear, AUDIO_DieBird, AUDIO_PropImpact, AUDIO_LastRoom, AUDIO_FindedPellam,
        AUDIO_BirdAttack, AUDIO_MovingChair, AUDIO_StartLevel, AUDIO_LargeLimeMan, AUDIO_IntroGame,
    };
};
