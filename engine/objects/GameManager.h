// Game managers: the settings and services that exist once per player (slots 0-19) or once per
// active scene (slots 20-23), all reached through one table of 24 slots.
#pragma once
#include "engine/objects/Object.h"

enum GameManagerSlot : int32_t
{
    kManagerPlayerSettings = 0,
    kManagerInputManager = 1,
    kManagerTagManager = 2,
    kManagerAudioManager = 3,
    kManagerScriptMapper = 4,
    kManagerMonoManager = 5,
    kManagerGraphicsSettings = 6,
    kManagerTimeManager = 7,
    kManagerDelayedCallManager = 8,
    kManagerPhysicsManager = 9,
    kManagerBuildSettings = 10,
    kManagerQualitySettings = 11,
    kManagerResourceManager = 12,
    kManagerNavMeshProjectSettings = 13,
    kManagerPhysics2DSettings = 14,
    kManagerClusterInputManager = 15,
    kManagerRuntimeInitializeOnLoadManager = 16,
    kManagerRederConnectSettings = 17,
    kManagerStreamingManager = 18,
    kManagerVFXManager = 19,
    kManagerOcclusionCullingSettings = 20,
    kManagerRenderSettings = 21,
    kManagerLightmapSettings = 22,
    kManagerNavMeshSettings = 23,
    kGlobalManagerCount = 20,
    kGameManagerCount = 24,
};

class GameManager : public Object
{
    REDER_DECLARE_CLASS(GameManager, Object)
public:
    explicit GameManager(MemLabelId label) : Object(label) {}

    // Empties every slot that holds this manager.
    void CleanupBeforeDestroy() override;

    // Three operations that no manager of the player overrides; they keep the dispatch-table layout.
    virtual bool IsManagerActive() const { return true; }
    virtual void OnManagerStarted() {}
    virtual void OnManagerStopped() {}
};

// Once per player.
class GlobalGameManager : public GameManager
{
    REDER_DECLARE_CLASS(GlobalGameManager, GameManager)
public:
    explicit GlobalGameManager(MemLabelId label) : GameManager(label) {}
    const char* GetName() const override { return GetType()->className; }
};

// Once per active scene.
class LevelGameManager : public GameManager
{
    REDER_DECLARE_CLASS(LevelGameManager, GameManager)
public:
    explicit LevelGameManager(MemLabelId label) : GameManager(label) {}
    const char* GetName() const override { return GetType()->className; }
};

struct GameManagerTable
{
    GameManager* managers[kGameManagerCount];
    const TypeRecord* types[kGameManagerCount]; // null when the slot's class is not registered
};

GameManagerTable& GetGameManagerTable();
// No range check: callers pass the slot constants. Get states that the slot is expected to be
// filled, Find that it may be empty.
GameManager* GetGameManagerByIndex(int32_t slot);
GameManager* FindGameManagerByIndex(int32_t slot);
bool HasGameManagerByIndex(int32_t slot);
void SetGameManagerByIndex(int32_t slot, GameManager* manager);
// The class name a slot requires.
const char* GetGameManagerClassName(int32_t slot);
// Looks every slot's class up by its exact name; an unregistered class leaves the entry null.
void ResolveGameManagerTypes();

// The world always plays in the player; code that would behave otherwise while editing asks.
bool IsWorldPlaying();
