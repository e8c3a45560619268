#include "engine/objects/GameManager.h"

REDER_IMPLEMENT_CLASS(GameManager, "GameManager", "", 9, kTypeAbstract)
REDER_IMPLEMENT_CLASS(GlobalGameManager, "GlobalGameManager", "", 6, kTypeAbstract)
REDER_IMPLEMENT_CLASS(LevelGameManager, "LevelGameManager", "", 3, kTypeAbstract)

static GameManagerTable s_Table = {};

static const char* const kSlotClassNames[kGameManagerCount] = {
    "PlayerSettings", "InputManager", "TagManager", "AudioManager", "ScriptMapper", "MonoManager",
    "GraphicsSettings", "TimeManager", "DelayedCallManager", "PhysicsManager", "BuildSettings", "QualitySettings",
    "ResourceManager", "NavMeshProjectSettings", "Physics2DSettings", "ClusterInputManager", "RuntimeInitializeOnLoadManager",
    "RederConnectSettings", "StreamingManager", "VFXManager", "OcclusionCullingSettings", "RenderSettings",
    "LightmapSettings", "NavMeshSettings",
};

void GameManager::CleanupBeforeDestroy()
{
    for (GameManager*& manager : s_Table.managers)
        if (manager == this)
            manager = nullptr;
    Super::CleanupBeforeDestroy();
}

GameManagerTable& GetGameManagerTable()
{
    return s_Table;
}

GameManager* GetGameManagerByIndex(int32_t slot)
{
    return s_Table.managers[slot];
}

GameManager* FindGameManagerByIndex(int32_t slot)
{
    return s_Table.managers[slot];
}

bool HasGameManagerByIndex(int32_t slot)
{
    return s_Table.managers[slot] != nullptr;
}

void SetGameManagerByIndex(int32_t slot, GameManager* manager)
{
    s_Table.managers[slot] = manager;
}

const char* GetGameManagerClassName(int32_t slot)
{
    return kSlotClassNames[slot];
}

void ResolveGameManagerTypes()
{
    for (int32_t slot = 0; slot < kGameManagerCount; ++slot)
        s_Table.types[slot] = FindTypeByName(kSlotClassNames[slot]);
}

bool IsWorldPlaying()
{
    return true;
}
