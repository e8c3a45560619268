// AssetRegistry: the one class that knows the fixed names of the prefabs, materials and data assets
// game code makes at run time. Each of its 49 slots loads its asset on first use and keeps it; Get
// hands out the kept asset (loading it again once it was destroyed), Spawn a new clone of it.
// Assets the slot table leaves out are entries by name beside the slots, kept the same way.
// EntryTable is the registry's table of named entries (slot 47).
// Every area reads it, so it sits with the session; game/world/content/AssetRegistry.cpp defines
// it, since its typed slots name the classes of the areas above.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedText.h"

class AnimStatePlayer;
class FollowerCompanion;
class MeetingNpc;
class MushroomPiece;
class SoundBankSet;
class TeleportHelper;
namespace RederEngine
{
class Material;
}

class EntryTable final : public RederEngine::ScriptableObject
{
    REDER_CLASS(EntryTable, RederEngine::ScriptableObject);

    // The entry stored under the name, or null.
    Ref<System::Object> FindEntry(Ref<System::String> name);
    void SetEntry(Ref<System::String> name, Ref<System::Object> entry);

    Ref<System::Collections::Generic::Dictionary<System::String, System::Object>> entries;
};

class AssetRegistry final : public System::Object
{
    REDER_CLASS(AssetRegistry, System::Object);

    static constexpr int32_t kSlotCount = 49;
    // The rotated prop (placed at depth -0.03), the catchers' shared back material and the point prop.
    static constexpr int32_t kRotatedPropSlot = 1;
    static constexpr int32_t kBackMaterialSlot = 2;
    static constexpr int32_t kPointPropSlot = 3;
    static constexpr int32_t kValueDefinitionsSlot = 4;
    static constexpr int32_t kReplayMarkerSlot = 6;
    // The command indicator's three hints, in its order: point, stop, body.
    static constexpr int32_t kPointHintSlot = 9;
    static constexpr int32_t kStopHintSlot = 10;
    static constexpr int32_t kBodyHintSlot = 11;
    static constexpr int32_t kGearStationSlot = 13;
    // The map session's level panel.
    static constexpr int32_t kLevelPanelSlot = 21;
    static constexpr int32_t kGearSettingsSlot = 28;
    // The pickup spawner's two kinds: the physics pickup and the heart.
    static constexpr int32_t kPhysicsPickupSlot = 25;
    static constexpr int32_t kHelperSlot = 32;
    // The pickup spot's pickup (placed at depth -0.02) and its marker (depth 0).
    static constexpr int32_t kPickupSlot = 33;
    static constexpr int32_t kHeartSlot = 34;
    static constexpr int32_t kCheckpointSlot = 36;
    static constexpr int32_t kMarkerSlot = 38;
    static constexpr int32_t kCursorSlot = 45;
    static constexpr int32_t kEntryTableSlot = 47;
    static constexpr int32_t kCaptionViewSlot = 48;
    static constexpr const char* kEntryTableName = "EntryTable";
    static constexpr const char* kHelperPrefabName = "TeleportHelper";
    static constexpr const char* kPhysicsPickupName = "PhysicsPickup";
    static constexpr const char* kHeartName = "Heart";
    static constexpr const char* kCheckpointName = "CheckpointPost";
    static constexpr const char* kGearStationName = "GearStation";
    static constexpr const char* kCursorName = "NavigationCursor";
    static constexpr const char* kCaptionViewName = "CaptionView";
    // The groups are passed alongside the names and not used by the loader.
    static constexpr const char* kPrefabGroup = "Prefabs";
    static constexpr const char* kMaterialGroup = "Materials";
    static constexpr const char* kDataGroup = "Data";

    // The entries by name; each name stands for one asset type.
    static constexpr const char* kMushroomPieceName = "MushroomPiece";
    static constexpr const char* kHandName = "TutorialHand";
    static constexpr const char* kStepIndicatorName = "TutorialSteps";
    static constexpr const char* kRingName = "TutorialRing";
    static constexpr const char* kLineMaterialName = "TutorialLine";
    static constexpr const char* kBankLoaderName = "SoundBanks";
    static constexpr const char* kPickupName = "Pickup";
    static constexpr const char* kMarkerName = "PickupMarker";
    static constexpr const char* kMeetingNpcName = "MeetingNpc";
    static constexpr const char* kCompanionName = "FollowerCompanion";
    static constexpr const char* kGoalVisualName = "FollowerGoal";
    static constexpr const char* kBackMaterialName = "CatcherBack";
    static constexpr const char* kRotatedPropName = "RotatedProp";
    static constexpr const char* kPointPropName = "PointProp";
    // The shared piece that collectible lines and reward bursts take from the piece pool.
    static constexpr const char* kPieceName = "Piece";

    struct Statics
    {
        Ref<System::Array<RederEngine::Object>> slots;
        Ref<System::Collections::Generic::Dictionary<System::String, RederEngine::Object>> named;
        static void cctor(Statics& statics);
    };

    static const char* SlotName(int32_t slot);
    static const char* SlotGroup(int32_t slot);
    // Loads the slot's asset by name through the registry loader, typed by the slot: game objects
    // for prefabs, materials, and the data assets' own types.
    static Ref<RederEngine::Object> Load(int32_t slot);
    // The kept asset while it lives, else loaded again (none when it does not exist, looked for
    // again on the next call). ArgumentOutOfRangeException for a slot outside 0 .. 48.
    static Ref<RederEngine::Object> Get(int32_t slot);
    // A new clone of Get's asset; the engine's instantiation error for a missing one.
    static Ref<RederEngine::Object> Spawn(int32_t slot);
    template<class T>
    static Ref<T> GetAs(int32_t slot)
    {
        return As<T>(Get(slot));
    }
    template<class T>
    static Ref<T> SpawnAs(int32_t slot)
    {
        return Cast<T>(Spawn(slot));
    }

    // The entry by name, kept as a slot keeps its asset: none when nothing of the type is stored
    // under the name (looked for again on the next call).
    static Ref<RederEngine::Object> GetNamed(Ref<System::String> name, Ref<System::Type> type);
    // A new clone of GetNamed's asset; none, with a logged error, when the name does not resolve.
    static Ref<RederEngine::Object> SpawnNamed(Ref<System::String> name, Ref<System::Type> type);
    template<class T>
    static Ref<T> GetNamedAs(const char* name)
    {
        return As<T>(GetNamed(Str(name), RederEngine::TypeOfClass<T>()));
    }
    template<class T>
    static Ref<T> SpawnNamedAs(const char* name)
    {
        return As<T>(SpawnNamed(Str(name), RederEngine::TypeOfClass<T>()));
    }

    static Ref<EntryTable> get_EntryTable();
    static Ref<TeleportHelper> get_HelperPrefab();
    static Ref<MushroomPiece> get_MushroomPiece();
    // The character that NPC meetings place.
    static Ref<MeetingNpc> get_MeetingNpc();
    // New copies of the escort task's companion and goal visual; none, with an error, when missing.
    static Ref<FollowerCompanion> SpawnCompanion();
    static Ref<AnimStatePlayer> SpawnGoalVisual();
    static Ref<RederEngine::GameObject> SpawnHand();
    // The gesture tutorial's drag marker, ring marker and line material.
    static Ref<RederEngine::GameObject> SpawnStepIndicator();
    static Ref<RederEngine::GameObject> SpawnRing();
    static Ref<RederEngine::Material> get_LineMaterial();
    // A new copy of the catchers' back material; Spawn's error when the game has none.
    static Ref<RederEngine::Material> SpawnBackMaterial();
    // New copies of the props the prop elements place; Spawn's error when the game has none.
    static Ref<RederEngine::GameObject> SpawnRotatedProp();
    static Ref<RederEngine::GameObject> SpawnPointProp();
    // The pickup spots' pickup and marker prefabs.
    static Ref<RederEngine::GameObject> PickupAsset();
    static Ref<RederEngine::GameObject> MarkerAsset();
    static Ref<SoundBankSet> get_BankLoader();
    // The bank loader for a named bank set: none for an empty name, and none with an error
    // naming the user when the loader is missing (videos then play without the set).
    static Ref<SoundBankSet> BankLoaderFor(const Ref<System::String>& bankSet, const char* user);
    // Every slot and every entry by name becomes none, so each asset loads again on next use.
    static void ClearCache();
};
