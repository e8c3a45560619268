// A sound bank set over a selector of its own: bank i belongs to the bucket that starts at level i
// of world 0, with the resource named beside it (empty: none).
#pragma once
#include <utility>
#include <vector>
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/content/ResourceSelector.h"
#include "game/world/content/ResourceSelectorPlatform.h"
#include "game/world/sound/SoundBankSet.h"
#include "game/session/levels/LevelAddress.h"

namespace SoundTests
{
inline Ref<SoundBankSet> MakeBanks(const Ref<ResourceSelector>& selector, const std::vector<std::pair<const char*, const char*>>& banks)
{
    Ref<SoundBankSet> set = Cast<SoundBankSet>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<SoundBankSet>()));
    set->resources = Cast<ResourceSelectorPlatform>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<ResourceSelectorPlatform>()));
    Ref<PlatformChoice> choice = New<PlatformChoice>();
    choice->configuration = selector;
    set->resources->choices->Add(choice);
    set->resources->Select();
    for (size_t i = 0; i < banks.size(); ++i)
    {
        Ref<SoundBankEntry> entry = New<SoundBankEntry>();
        entry->name = Str(banks[i].first);
        entry->resourceName = Str(banks[i].second);
        set->entries->Add(entry);
        Ref<SoundBankBucket> bucket = New<SoundBankBucket>();
        bucket->positions = System::Array<int32_t>::New(1);
        (*bucket->positions)[0] = int32_t(i);
        set->keys->Add(New<LevelAddress>(0, int32_t(i), 0));
        set->buckets->Add(bucket);
    }
    set->BuildLookup();
    return set;
}
} // namespace SoundTests
