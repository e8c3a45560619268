// Numbered player statistics whose thresholds are achievements: other parts of the game open an
// update, add to or set statistics and close it; every stored value reports the progress of each
// of its thresholds. The values live in the director's shared progress record.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/framework/containers/SlotList.h"

class LevelAddress;
class SharedProgressRecord;

class StatDefinition final : public System::Object
{
    REDER_CLASS(StatDefinition, System::Object);
    void ctor() { thresholds = System::Array<float>::New(0); }
    Ref<System::String> get_Id() { return id; }
    bool HasSeveralThresholds() { return thresholds->get_Length() > 1; }

    Ref<System::String> id;
    Ref<System::Array<float>> thresholds;
    bool reachOnly;
};

// A statistic's number is its slot index.
class StatDefinitionList final : public SlotList<StatDefinition>
{
    REDER_CLASS(StatDefinitionList, SlotList<StatDefinition>);
};

class StatAchievements final : public RederEngine::ScriptableObject
{
    REDER_CLASS(StatAchievements, RederEngine::ScriptableObject);

    static constexpr const char* kThresholdSeparator = "_";
    // A reach-only threshold counts as reached this close below it.
    static constexpr float kReachTolerance = 0.0001f;

    static constexpr const char* kAssetName = "StatAchievements";

    struct Statics
    {
        Ref<StatAchievements> instance;
        bool lookedUp;
    };

    void ctor()
    {
        ScriptableObject::ctor();
        definitions = New<StatDefinitionList>();
    }
    void OnEnable() { Register(); }
    // The registered asset; the first ask with none registered loads the game's asset by name,
    // whose enable hook registers it.
    static Ref<StatAchievements> get_Instance();
    // System.Exception while another live asset is registered; that one stays.
    void Register();

    // The statistic operations need an open update; a number without a definition is ignored.
    void BeginUpdate();
    void AddToStat(int32_t index, float amount);
    void SetStat(int32_t index, float value);
    // Reports value / threshold for every threshold, reach-only or not.
    void RefreshStat(int32_t index);
    // Writes the record back only when a statistic was stored.
    void EndUpdate();

    static Ref<System::String> GetThresholdId(Ref<StatDefinition> definition, int32_t i);
    // The platform's achievement and leaderboard reports, through the social service.
    static void ReportProgress(Ref<System::String> id, float progress);
    static void ReportLevelScore(Ref<LevelAddress> address, int64_t score);

    Ref<StatDefinitionList> definitions;
    Ref<SharedProgressRecord> stats;
    bool changed;
};
