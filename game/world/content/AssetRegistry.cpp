#include "game/session/context/AssetRegistry.h"

#include <string>
#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Material.h"
#include "api/core/Resources.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/sound/SoundBankSet.h"
#include "game/framework/utils/GameUtils.h"
#include "game/session/context/TeleportHelper.h"
#include "game/characters/body/MushroomPiece.h"
#include "game/characters/core/AnimStatePlayer.h"
#include "game/world/elements/FollowerElement.h"
#include "game/world/elements/NpcMeetingElement.h"
#include "game/world/elements/GearStationElement.h"
#include "game/world/content/ContentLoader.h"
#include "game/world/content/GearSettings.h"
#include "game/world/video/SubtitleDisplay.h"
#include "game/session/values/ValueDefinition.h"

namespace
{
using Loader = Ref<RederEngine::Object> (*)(Ref<System::String> name, const char* group);

template<class T>
Ref<RederEngine::Object> LoadAs(Ref<System::String> name, const char* group)
{
    return GameUtils::LoadRegistryAsset<T>(name, group);
}

using RederEngine::GameObject;
using RederEngine::Material;

constexpr const char* kA = AssetRegistry::kPrefabGroup;
constexpr const char* kB = AssetRegistry::kMaterialGroup;
constexpr const char* kC = AssetRegistry::kDataGroup;

struct SlotInfo
{
    const char* name;
    const char* group;
    Loader load;
};

// Each slot loads as the type its users take: prefabs as game objects unless a user takes a
// component of it, materials, and the data assets' own types.
const SlotInfo kSlots[AssetRegistry::kSlotCount] = {
    {"ParticleCloud", kA, &LoadAs<GameObject>},
    {AssetRegistry::kRotatedPropName, kA, &LoadAs<GameObject>},
    {AssetRegistry::kBackMaterialName, kB, &LoadAs<Material>},
    {AssetRegistry::kPointPropName, kA, &LoadAs<GameObject>},
    {ValueDefinitions::kAssetName, kA, &LoadAs<ValueDefinitions>},
    {"SpareMaterial", kB, &LoadAs<Material>},
    {"ReplayTouchMarker", kA, &LoadAs<GameObject>},
    {"SparePrefab", kA, &LoadAs<GameObject>},
    {"RopeSegment", kA, &LoadAs<GameObject>},
    {ContentLoader::kPointHintName, kA, &LoadAs<GameObject>},
    {ContentLoader::kStopHintName, kA, &LoadAs<GameObject>},
    {ContentLoader::kBodyHintName, kA, &LoadAs<GameObject>},
    {"TriggerEffect", kA, &LoadAs<GameObject>},
    {AssetRegistry::kGearStationName, kA, &LoadAs<GearStationVisual>},
    {"RopeMaterial", kB, &LoadAs<Material>},
    {"SpareMaterialB", kB, &LoadAs<Material>},
    {"RopeEnd", kA, &LoadAs<GameObject>},
    {"RopeAttachment", kA, &LoadAs<GameObject>},
    {"Hero", kA, &LoadAs<GameObject>},
    {"PanelPartA", kA, &LoadAs<GameObject>},
    {"PanelFrame", kA, &LoadAs<GameObject>},
    {"MapSessionA", kA, &LoadAs<GameObject>},
    {"UiManagerPartA", kA, &LoadAs<GameObject>},
    {"ItemCatalogue", kC, &LoadAs<RederEngine::ScriptableObject>},
    {"HeroAbility", kA, &LoadAs<GameObject>},
    {AssetRegistry::kPhysicsPickupName, kA, &LoadAs<GameObject>},
    {"MapSessionB", kA, &LoadAs<GameObject>},
    {"TriggerArea", kA, &LoadAs<GameObject>},
    {GearSettings::kAssetName, kA, &LoadAs<GearSettings>},
    {"LevelPartA", kA, &LoadAs<GameObject>},
    {"MapSessionC", kA, &LoadAs<GameObject>},
    {"SpriteSheet", kC, &LoadAs<RederEngine::ScriptableObject>},
    {AssetRegistry::kHelperPrefabName, kA, &LoadAs<TeleportHelper>},
    {AssetRegistry::kPickupName, kA, &LoadAs<GameObject>},
    {AssetRegistry::kHeartName, kA, &LoadAs<GameObject>},
    {"ChoiceBubble", kA, &LoadAs<GameObject>},
    {AssetRegistry::kCheckpointName, kA, &LoadAs<GameObject>},
    {"PanelLink", kA, &LoadAs<GameObject>},
    {AssetRegistry::kMarkerName, kA, &LoadAs<GameObject>},
    {"UiManagerPartB", kA, &LoadAs<GameObject>},
    {"UiManager", kA, &LoadAs<GameObject>},
    {"PanelPartB", kA, &LoadAs<GameObject>},
    {"OverlayA", kA, &LoadAs<GameObject>},
    {"OverlayB", kA, &LoadAs<GameObject>},
    {"LevelPartB", kA, &LoadAs<GameObject>},
    {AssetRegistry::kCursorName, kA, &LoadAs<GameObject>},
    {"ModalOverlay", kA, &LoadAs<GameObject>},
    {AssetRegistry::kEntryTableName, kC, &LoadAs<EntryTable>},
    {AssetRegistry::kCaptionViewName, kA, &LoadAs<SubtitleDisplay>},
};

const SlotInfo& Slot(int32_t slot)
{
    if (slot < 0 || slot >= AssetRegistry::kSlotCount)
        ThrowNew<System::ArgumentOutOfRangeException>(Str("slot"));
    return kSlots[slot];
}
} // namespace

Ref<System::Object> EntryTable::FindEntry(Ref<System::String> name)
{
    Ref<System::Object> entry;
    if (entries.Get() != nullptr && name.Get() != nullptr)
        entries->TryGetValue(name, entry);
    return entry;
}

void EntryTable::SetEntry(Ref<System::String> name, Ref<System::Object> entry)
{
    if (entries.Get() == nullptr)
        entries = New<System::Collections::Generic::Dictionary<System::String, System::Object>>();
    entries->set_Item(name, entry);
}

void AssetRegistry::Statics::cctor(Statics& statics)
{
    statics.slots = System::Array<RederEngine::Object>::New(kSlotCount);
    statics.named = New<System::Collections::Generic::Dictionary<System::String, RederEngine::Object>>();
}

const char* AssetRegistry::SlotName(int32_t slot)
{
    return Slot(slot).name;
}

const char* AssetRegistry::SlotGroup(int32_t slot)
{
    return Slot(slot).group;
}

Ref<RederEngine::Object> AssetRegistry::Load(int32_t slot)
{
    const SlotInfo& info = Slot(slot);
    return info.load(Str(info.name), info.group);
}

Ref<RederEngine::Object> AssetRegistry::Get(int32_t slot)
{
    Slot(slot); // the range error before the table is touched
    Ref<System::Array<RederEngine::Object>> slots = StaticsOf<AssetRegistry>().slots;
    if (RederEngine::Object::OperatorBool((*slots)[slot]))
        return (*slots)[slot];
    (*slots)[slot] = Load(slot);
    return (*slots)[slot];
}

Ref<RederEngine::Object> AssetRegistry::Spawn(int32_t slot)
{
    return RederEngine::Object::Instantiate(Get(slot));
}

Ref<RederEngine::Object> AssetRegistry::GetNamed(Ref<System::String> name, Ref<System::Type> type)
{
    if (name.Get() == nullptr)
        ThrowNew<System::ArgumentNullException>(Str("name"));
    Ref<System::Collections::Generic::Dictionary<System::String, RederEngine::Object>> named = StaticsOf<AssetRegistry>().named;
    Ref<RederEngine::Object> kept;
    if (named->TryGetValue(name, kept) && RederEngine::Object::OperatorBool(kept))
        return kept;
    kept = RederEngine::Resources::Load(name, type);
    named->set_Item(name, kept);
    return kept;
}

Ref<RederEngine::Object> AssetRegistry::SpawnNamed(Ref<System::String> name, Ref<System::Type> type)
{
    Ref<RederEngine::Object> asset = GetNamed(name, type);
    if (!RederEngine::Object::OperatorBool(asset))
    {
        RederEngine::Debug::LogError(System::String::Concat(Str("AssetRegistry: no asset named "), name));
        return nullptr;
    }
    return RederEngine::Object::Instantiate(asset);
}

Ref<EntryTable> AssetRegistry::get_EntryTable()
{
    return GetAs<EntryTable>(kEntryTableSlot);
}

Ref<TeleportHelper> AssetRegistry::get_HelperPrefab()
{
    return GetAs<TeleportHelper>(kHelperSlot);
}

Ref<MushroomPiece> AssetRegistry::get_MushroomPiece()
{
    return GetNamedAs<MushroomPiece>(kMushroomPieceName);
}

Ref<MeetingNpc> AssetRegistry::get_MeetingNpc()
{
    return GetNamedAs<MeetingNpc>(kMeetingNpcName);
}

Ref<FollowerCompanion> AssetRegistry::SpawnCompanion()
{
    return SpawnNamedAs<FollowerCompanion>(kCompanionName);
}

Ref<AnimStatePlayer> AssetRegistry::SpawnGoalVisual()
{
    return SpawnNamedAs<AnimStatePlayer>(kGoalVisualName);
}

Ref<RederEngine::GameObject> AssetRegistry::SpawnHand()
{
    return SpawnNamedAs<RederEngine::GameObject>(kHandName);
}

Ref<RederEngine::GameObject> AssetRegistry::SpawnStepIndicator()
{
    return SpawnNamedAs<RederEngine::GameObject>(kStepIndicatorName);
}

Ref<RederEngine::GameObject> AssetRegistry::SpawnRing()
{
    return SpawnNamedAs<RederEngine::GameObject>(kRingName);
}

Ref<RederEngine::Material> AssetRegistry::get_LineMaterial()
{
    return GetNamedAs<RederEngine::Material>(kLineMaterialName);
}

Ref<RederEngine::GameObject> AssetRegistry::PickupAsset()
{
    return GetAs<RederEngine::GameObject>(kPickupSlot);
}

Ref<RederEngine::Material> AssetRegistry::SpawnBackMaterial()
{
    return SpawnAs<RederEngine::Material>(kBackMaterialSlot);
}

Ref<RederEngine::GameObject> AssetRegistry::SpawnRotatedProp()
{
    return SpawnAs<RederEngine::GameObject>(kRotatedPropSlot);
}

Ref<RederEngine::GameObject> AssetRegistry::SpawnPointProp()
{
    return SpawnAs<RederEngine::GameObject>(kPointPropSlot);
}

Ref<RederEngine::GameObject> AssetRegistry::MarkerAsset()
{
    return GetAs<RederEngine::GameObject>(kMarkerSlot);
}

Ref<SoundBankSet> AssetRegistry::get_BankLoader()
{
    return GetNamedAs<SoundBankSet>(kBankLoaderName);
}

Ref<SoundBankSet> AssetRegistry::BankLoaderFor(const Ref<System::String>& bankSet, const char* user)
{
    if (!bankSet || bankSet->get_Length() == 0)
        return nullptr;
    Ref<SoundBankSet> banks = get_BankLoader();
    if (!RederEngine::Object::OperatorBool(banks))
    {
        RederEngine::Debug::LogError(System::String::Concat(Str((std::string(user) + ": no sound bank loader; the video plays without the bank set ").c_str()), bankSet));
        return nullptr;
    }
    return banks;
}

void AssetRegistry::ClearCache()
{
    Ref<System::Array<RederEngine::Object>> slots = StaticsOf<AssetRegistry>().slots;
    for (int32_t i = 0; i < kSlotCount; ++i)
        (*slots)[i] = nullptr;
    StaticsOf<AssetRegistry>().named->Clear();
}

REDER_CLASS_BEGIN(EntryTable, "", "EntryTable")
    REDER_FIELD_ACCESS(entries, kFieldPrivate);
    REDER_METHOD(FindEntry);
    REDER_METHOD(SetEntry);
REDER_CLASS_END()

REDER_CLASS_BEGIN(AssetRegistry, "", "AssetRegistry")
    REDER_STATICS();
    REDER_STATIC_FIELD(slots);
    REDER_STATIC_FIELD(named);
    REDER_METHOD(Load);
    REDER_METHOD(Get);
    REDER_METHOD(Spawn);
    REDER_METHOD(GetNamed);
    REDER_METHOD(SpawnNamed);
    REDER_METHOD(get_EntryTable);
    REDER_METHOD(get_HelperPrefab);
    REDER_METHOD(get_MushroomPiece);
    REDER_METHOD(get_MeetingNpc);
    REDER_METHOD(SpawnCompanion);
    REDER_METHOD(SpawnGoalVisual);
    REDER_METHOD(SpawnHand);
    REDER_METHOD(SpawnStepIndicator);
    REDER_METHOD(SpawnRing);
    REDER_METHOD(get_LineMaterial);
    REDER_METHOD(PickupAsset);
    REDER_METHOD(MarkerAsset);
    REDER_METHOD(SpawnBackMaterial);
    REDER_METHOD(SpawnRotatedProp);
    REDER_METHOD(SpawnPointProp);
    REDER_METHOD(get_BankLoader);
    REDER_METHOD(ClearCache);
REDER_CLASS_END()
