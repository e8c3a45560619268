// What a build of the game contains: its scenes in build-index order, the switches it was made
// with, the layout version of this record, the hashes of the native classes and scripts it was
// made with, and the graphics APIs to try. Loaded with the global managers and only read after.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/Serialize.h"
#include "engine/core/hash/Hash128.h"
#include "engine/player/StoredGUID.h"

struct RuntimeClassHash
{
    const TypeRecord* type; // null for an entry stored without a class
    Hash128 hash;
};

struct ScriptHash
{
    Hash128 key;
    Hash128 value;
};

// The number of one-byte switches in the record.
inline constexpr int kBuildSettingsSwitchCount = 15;

class BuildSettings : public GlobalGameManager
{
    REDER_DECLARE_CLASS(BuildSettings, GlobalGameManager)
    REDER_DECLARE_TRANSFER()
public:
    explicit BuildSettings(MemLabelId label);

    // Rebuilds the level names ("level0", "level1", ...).
    void AwakeAfterLoad(AwakeMode mode) override;

    // "level" and the index for an index of the scene list, else the empty text.
    core::string GetLevelName(int32_t buildIndex) const;
    // By scene name (no '/') or path, ignoring ASCII case; -1 when no scene matches.
    int32_t GetBuildIndexForScene(const core::string& nameOrPath) const;
    // The all-zero hash when the class or the key is not listed.
    Hash128 GetRuntimeClassHash(const TypeRecord* type) const;
    Hash128 GetScriptHash(const Hash128& key) const;

    dynamic_array<core::string> scenes;       // entry i: the asset path of build index i
    dynamic_array<core::string> levelNames;   // not stored
    dynamic_array<core::string> preloadedPlugins;
    dynamic_array<core::string> enabledVRDevices;
    dynamic_array<core::string> buildTags;
    GUID buildGUID;
    dynamic_array<RuntimeClassHash> runtimeClassHashes; // sorted by type record, then hash
    dynamic_array<ScriptHash> scriptHashes;             // ascending keys, as stored
    bool reservedSwitches[8] = {};
    bool hasShadows = true;
    bool hasSoftShadows = true;
    bool hasLocalLightShadows = true;
    bool enableDynamicBatching = true;
    bool isDebugBuild = true;
    bool usesOnMouseEvents = true;
    bool hasClusterRendering = false;
    core::string reservedText;
    core::string version;                   // layout version of the record
    dynamic_array<int32_t> graphicsAPIs;    // codes in order of preference

private:
    template<class TransferFunction>
    void TransferClassHashes(TransferFunction& transfer);
    template<class TransferFunction>
    void TransferScriptHashes(TransferFunction& transfer);
};

// The settings of manager slot 10, or null when none are loaded. Find is the name used where
// absence is normal; both look the slot up.
BuildSettings* GetBuildSettings();
BuildSettings* FindBuildSettings();

// The short form of a stored scene path: no extension, and no leading "Assets/" folder.
core::string GetScenePathKey(const core::string& path);
// "Assets/" in front unless the name is under that folder, ".reder" appended unless it ends so.
core::string CompleteScenePath(const core::string& name);
// Data of builds older than this cannot be read.
inline constexpr const char* kOldestCompatibleBuildSettingsVersion = "5.0.0a1";
