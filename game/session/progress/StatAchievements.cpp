#include "game/session/progress/StatAchievements.h"

#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "game/framework/utils/GameUtils.h"
#include "game/session/interfaces/GameDirector.h"
#include "game/session/levels/LevelAddress.h"
#include "game/session/interfaces/SocialService.h"

Ref<StatAchievements> StatAchievements::get_Instance()
{
    Statics& statics = StaticsOf<StatAchievements>();
    if (!statics.instance && !statics.lookedUp)
    {
        statics.lookedUp = true;
        // Loading runs the asset's enable hook, which registers it; one already loaded registers here.
        Ref<StatAchievements> loaded = GameUtils::LoadAssetByName<StatAchievements>(Str(kAssetName));
        if (!statics.instance && loaded)
            loaded->Register();
    }
    // A destroyed asset counts as none.
    Ref<StatAchievements> instance = statics.instance;
    return instance ? instance : nullptr;
}

void StatAchievements::Register()
{
    Statics& statics = StaticsOf<StatAchievements>();
    if (statics.instance && statics.instance.Get() != this)
        ThrowNew<System::Exception>(System::String::Concat(Str("A second "), Str("StatAchievements"), Str(" asset was loaded")));
    statics.instance = this;
}

void StatAchievements::BeginUpdate()
{
    stats = GameDirector::get_Instance()->GetSharedRecord();
    changed = false;
}

void StatAchievements::AddToStat(int32_t index, float amount)
{
    // The record is not read for a number without a definition (a negative one has no value).
    if (!definitions->IsValidIndex(index))
        return;
    SetStat(index, stats->GetCounter(index) + amount);
}

void StatAchievements::SetStat(int32_t index, float value)
{
    Ref<StatDefinition> definition;
    if (!definitions->TryGetValue(index, definition))
        return;
    changed = true;
    stats->SetCounter(index, value);
    Ref<System::Array<float>> thresholds = definition->thresholds;
    for (int32_t i = 0; i < thresholds->get_Length(); ++i)
    {
        const float threshold = (*thresholds)[i];
        float progress = value / threshold;
        if (definition->reachOnly)
            progress = value + kReachTolerance > threshold ? 1.0f : 0.0f;
        ReportProgress(GetThresholdId(definition, i), progress);
    }
}

void StatAchievements::RefreshStat(int32_t index)
{
    Ref<StatDefinition> definition;
    if (!definitions->TryGetValue(index, definition))
        return;
    const float value = stats->GetCounter(index);
    Ref<System::Array<float>> thresholds = definition->thresholds;
    for (int32_t i = 0; i < thresholds->get_Length(); ++i)
        ReportProgress(GetThresholdId(definition, i), value / (*thresholds)[i]);
}

void StatAchievements::EndUpdate()
{
    if (changed)
        GameDirector::get_Instance()->SetSharedRecord(stats);
    stats = nullptr;
}

Ref<System::String> StatAchievements::GetThresholdId(Ref<StatDefinition> definition, int32_t i)
{
    if (!definition->HasSeveralThresholds())
        return definition->id;
    return System::String::Concat(definition->id, Str(kThresholdSeparator), System::Int32{i + 1}.ToString());
}

void StatAchievements::ReportProgress(Ref<System::String> id, float progress)
{
    SocialService::get_Instance()->ReportAchievement(id, progress, nullptr);
}

void StatAchievements::ReportLevelScore(Ref<LevelAddress> address, int64_t score)
{
    SocialService::get_Instance()->ReportLevelScore(address, score);
}

REDER_CLASS_BEGIN(StatDefinition, "", "StatDefinition")
    // The asset's data fills the definitions.
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(id);
    REDER_FIELD(thresholds);
    REDER_FIELD(reachOnly);
    REDER_METHOD(get_Id);
    REDER_METHOD(HasSeveralThresholds);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(StatDefinitionList, "", "StatDefinitionList")
    d.Flags(kTypeAttributeSerializable);
REDER_CLASS_END()

REDER_CLASS_BEGIN(StatAchievements, "", "StatAchievements")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_STATIC_FIELD(lookedUp);
    REDER_FIELD(definitions);
    REDER_FIELD_ACCESS(stats, kFieldPrivate);
    REDER_FIELD_ACCESS(changed, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnEnable);
    REDER_METHOD(get_Instance);
    REDER_METHOD(Register);
    REDER_METHOD(BeginUpdate);
    REDER_METHOD(AddToStat);
    REDER_METHOD(SetStat);
    REDER_METHOD(RefreshStat);
    REDER_METHOD(EndUpdate);
    REDER_METHOD(GetThresholdId);
    REDER_METHOD(ReportProgress);
    REDER_METHOD(ReportLevelScore);
REDER_CLASS_END()
