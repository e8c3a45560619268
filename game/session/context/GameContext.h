// GameContext: game-wide values and services that many subsystems share: gravity ratios for
// physics tuning, the two instance pools, three named registry entries, the touch-order levels of
// the touch targets and a few device helpers. Made on first use; main thread only.
#pragma once
#include "game/session/context/TeleportHelper.h"
#include "game/session/context/ObjectRecycler.h"

class EntryTable;

class GameContext final : public System::Object
{
    REDER_CLASS(GameContext, System::Object);

    static constexpr const char* kEntryAName = "effects";
    static constexpr const char* kEntryBName = "pickups";
    static constexpr const char* kEntryCName = "markers";
    static constexpr int32_t kHelperPoolSize = 500;

    struct Statics
    {
        Ref<GameContext> instance;
    };

    // NullReferenceException when the registry's entry table is missing.
    static Ref<GameContext> get_Instance();
    static Ref<GameContext> TryGetInstance() { return StaticsOfContext().instance; }
    static Ref<EntryTable> get_Registry();
    static Ref<TeleportHelper> get_SecondRegistry();

    void RecycleKeyed(int32_t key, Ref<RederEngine::Object> instance, int32_t max) { keyedPools->Return(key, max, instance); }
    template<class T>
    Ref<T> Spawn(Ref<T> prefab)
    {
        return prefabPools->Take<T>(prefab);
    }
    Ref<TeleportHelper> SpawnHelper();
    void RecycleHelper(Ref<TeleportHelper> instance) { Recycle(get_SecondRegistry(), instance, kHelperPoolSize); }
    void Recycle(Ref<RederEngine::Object> prefab, Ref<RederEngine::Object> instance, int32_t max) { prefabPools->Return(prefab, instance, max); }
    void Preload(Ref<RederEngine::Object> prefab, int32_t count, Ref<RederEngine::Transform> parent) { prefabPools->Prefill(prefab, count, parent); }
    void PreloadHelper(int32_t count, Ref<RederEngine::Transform> parent) { Preload(get_SecondRegistry(), count, parent); }
    // Forgets the pooled instances without destroying them.
    void ClearPools();

    // Touch-order levels of the game's touch targets.
    int32_t get_HudOrder() { return 0; }
    int32_t get_HudSecondOrder() { return 1; }
    int32_t get_UnusedOrderA() { return 2; }
    int32_t get_GameBaseOrder() { return 3; }
    int32_t get_MapSessionOrder() { return 5; }
    int32_t get_GameplayOrder() { return 8; }
    int32_t get_UnusedOrderB() { return 9; }
    int32_t get_AreaLogicOrder() { return 10; }

    // 8, 20, 21, 42 for 0 to 3; 0 for any other index.
    static int32_t GetCode(int32_t index);
    static float GetScreenDiagonal();
    // Whether the device generation's name holds kNotchGenerationText: the phones with a notch.
    static bool IsDeviceGeneration();
    static constexpr const char* kNotchGenerationText = "iPhoneX";

    Ref<KeyedRecycler> keyedPools;
    Ref<ObjectRecycler> prefabPools;
    Ref<System::Object> entryA;
    Ref<System::Object> entryB;
    Ref<System::Object> entryC;
    float gravityRootA;
    float gravityRootB;
    float gravityRatioA;
    float gravityRatioB;

private:
    static Statics& StaticsOfContext();
};
