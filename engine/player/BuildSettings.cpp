#include "engine/player/BuildSettings.h"
#include <algorithm>
#include <functional>
#include <type_traits>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/paths/PathUtilities.h"
#include "engine/core/text/StringCompare.h"
#include "engine/core/text/StringFormat.h"
#include "engine/core/version/EngineVersion.h"
#include "engine/objects/ScriptingObjectHelpers.h"
#include "engine/player/PlayerExit.h"
#include "engine/serialize/TransferImplement.h"

namespace
{
// A native class stored as its persistent type ID (-1 for none). A type-tree read of an older
// integer field converts through the registered class-ID converters, which write the record
// pointer at the field's address: the pointer must stay the first member.
struct StoredTypeReference
{
    const TypeRecord* type = nullptr;

    static const char* GetTypeString() { return "Type*"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        int32_t id = type != nullptr ? type->persistentTypeID : -1;
        if constexpr (TransferFunction::kIsBuildingTypeTree)
            transfer.SetByteSize(int32_t(sizeof(id)));
        else if constexpr (TransferFunction::kIsWriting)
            transfer.TransferBytes(&id, sizeof(id));
        else if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
            transfer.TransferBytes(&id, sizeof(id));
        else if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
            transfer.ReadStoredValue(&id, sizeof(id));
        if constexpr (TransferFunction::kIsReading)
            type = TypeFromPersistentID(id);
    }

    // An ID no registered class has is kept under the registry's placeholder for it.
    static const TypeRecord* TypeFromPersistentID(int32_t id)
    {
        if (id == -1)
            return nullptr;
        const TypeRecord* type = FindTypeByPersistentTypeID(id);
        return type != nullptr ? type : GetOrCreateUnregisteredType(id);
    }
};

struct StoredClassHash
{
    RuntimeClassHash& entry;

    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        StoredTypeReference first{entry.type};
        transfer.Transfer(first, "first");
        entry.type = first.type;
        transfer.Transfer(entry.hash, "second");
    }
};

struct StoredScriptHash
{
    ScriptHash& entry;

    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(entry.key, "first");
        transfer.Transfer(entry.value, "second");
    }
};

// A "map" field: a count, then the entries as "data" pairs.
template<class TransferFunction, class Entry, class Stored>
void TransferMap(TransferFunction& transfer, dynamic_array<Entry>& entries, const char* name, size_t storedEntrySize)
{
    int32_t count = int32_t(entries.size());
    if (!transfer.BeginArray(name, "map", count))
        return;
    if constexpr (TransferFunction::kIsReading)
    {
        entries.clear();
        if (IsStoredCountPlausible(transfer, count, storedEntrySize, name))
            entries.resize_initialized(size_t(count));
    }
    if constexpr (TransferFunction::kIsBuildingTypeTree)
    {
        Entry element{};
        Stored stored{element};
        transfer.Transfer(stored, "data");
    }
    else
    {
        for (Entry& element : entries)
        {
            Stored stored{element};
            transfer.Transfer(stored, "data");
        }
    }
    transfer.EndArray();
}

bool ClassHashPrecedes(const RuntimeClassHash& a, const RuntimeClassHash& b)
{
    if (a.type != b.type)
        return std::less<const TypeRecord*>()(a.type, b.type);
    return a.hash < b.hash;
}

bool EqualsIgnoringCase(const core::string& a, const core::string& b)
{
    return a.size() == b.size() && CompareCaseInsensitive(a.c_str(), b.c_str()) == 0;
}

const char* const kSwitchNames[kBuildSettingsSwitchCount] = {
    "reservedSwitch0", "reservedSwitch1",      "reservedSwitch2",       "reservedSwitch3",       "reservedSwitch4",
    "reservedSwitch5", "reservedSwitch6",      "hasShadows",            "hasSoftShadows",        "hasLocalLightShadows",
    "reservedSwitch7", "enableDynamicBatching", "isDebugBuild",          "usesOnMouseEvents",     "hasClusterRendering",
};
} // namespace

template<class TransferFunction>
void BuildSettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    if constexpr (TransferFunction::kIsRemapping)
        return; // the record holds no object references
    TransferStringArray(transfer, scenes, "scenes");
    TransferStringArray(transfer, preloadedPlugins, "preloadedPlugins");
    TransferStringArray(transfer, enabledVRDevices, "enabledVRDevices");
    TransferStringArray(transfer, buildTags, "buildTags");
    TransferGUID(transfer, buildGUID, "buildGUID");
    bool* const switches[kBuildSettingsSwitchCount] = {
        &reservedSwitches[0], &reservedSwitches[1], &reservedSwitches[2], &reservedSwitches[3], &reservedSwitches[4],
        &reservedSwitches[5], &reservedSwitches[6], &hasShadows,          &hasSoftShadows,      &hasLocalLightShadows,
        &reservedSwitches[7], &enableDynamicBatching, &isDebugBuild,      &usesOnMouseEvents,   &hasClusterRendering,
    };
    for (int i = 0; i < kBuildSettingsSwitchCount; ++i)
        transfer.Transfer(*switches[i], kSwitchNames[i], i == kBuildSettingsSwitchCount - 1 ? uint32_t(kMetaAlign) : 0u);
    TransferString(transfer, version, "m_Version");
    TransferString(transfer, reservedText, "reservedText");

    if constexpr (TransferFunction::kIsReading)
    {
        // The process ends on data of an incompatible build; no later field is read.
        if (EngineVersionLess(ParseEngineVersion(version.c_str()), ParseEngineVersion(kOldestCompatibleBuildSettingsVersion)))
        {
            ErrorString("Incompatible build settings.");
            RequestPlayerExit(1);
            FailTransferRead(transfer);
            return;
        }
    }

    TransferMap<TransferFunction, RuntimeClassHash, StoredClassHash>(transfer, runtimeClassHashes, "runtimeClassHashes",
                                                                      sizeof(int32_t) + sizeof(Hash128));
    if constexpr (TransferFunction::kIsReading)
        std::sort(runtimeClassHashes.begin(), runtimeClassHashes.end(), ClassHashPrecedes);
    TransferMap<TransferFunction, ScriptHash, StoredScriptHash>(transfer, scriptHashes, "scriptHashes", 2 * sizeof(Hash128));
    TransferArray(transfer, graphicsAPIs, "m_GraphicsAPIs", sizeof(int32_t));
}

REDER_IMPLEMENT_CLASS(BuildSettings, "BuildSettings", "", 141, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(BuildSettings)

BuildSettings::BuildSettings(MemLabelId label)
    : GlobalGameManager(label), scenes(label), levelNames(label), preloadedPlugins(label), enabledVRDevices(label), buildTags(label),
      runtimeClassHashes(label), scriptHashes(label), reservedText(label), version("1.6.0", label), graphicsAPIs(label)
{
}

void BuildSettings::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    levelNames.resize_initialized(scenes.size());
    for (size_t i = 0; i < scenes.size(); ++i)
        levelNames[i] = FormatString("level%d", int(i));
}

core::string BuildSettings::GetLevelName(int32_t buildIndex) const
{
    if (buildIndex < 0 || size_t(buildIndex) >= scenes.size())
        return core::string();
    return FormatString("level%d", buildIndex);
}

int32_t BuildSettings::GetBuildIndexForScene(const core::string& nameOrPath) const
{
    if (std::string_view(nameOrPath).find('/') == std::string_view::npos)
    {
        for (size_t i = 0; i < scenes.size(); ++i)
            if (EqualsIgnoringCase(StripPathExtension(GetLastPathComponent(scenes[i])), nameOrPath))
                return int32_t(i);
        return -1;
    }
    for (size_t i = 0; i < scenes.size(); ++i)
        if (EqualsIgnoringCase(scenes[i], nameOrPath))
            return int32_t(i);
    for (size_t i = 0; i < scenes.size(); ++i)
        if (EqualsIgnoringCase(GetScenePathKey(scenes[i]), nameOrPath))
            return int32_t(i);
    return -1;
}

Hash128 BuildSettings::GetRuntimeClassHash(const TypeRecord* type) const
{
    const RuntimeClassHash* found = std::lower_bound(runtimeClassHashes.begin(), runtimeClassHashes.end(), type,
                                                     [](const RuntimeClassHash& entry, const TypeRecord* wanted) {
                                                         return std::less<const TypeRecord*>()(entry.type, wanted);
                                                     });
    return found != runtimeClassHashes.end() && found->type == type ? found->hash : Hash128();
}

Hash128 BuildSettings::GetScriptHash(const Hash128& key) const
{
    const ScriptHash* found = std::lower_bound(scriptHashes.begin(), scriptHashes.end(), key,
                                               [](const ScriptHash& entry, const Hash128& wanted) { return entry.key < wanted; });
    return found != scriptHashes.end() && found->key == key ? found->value : Hash128();
}

BuildSettings* GetBuildSettings()
{
    return static_cast<BuildSettings*>(FindGameManagerByIndex(kManagerBuildSettings));
}

BuildSettings* FindBuildSettings()
{
    return static_cast<BuildSettings*>(FindGameManagerByIndex(kManagerBuildSettings));
}

core::string GetScenePathKey(const core::string& path)
{
    core::string key = StripPathExtension(path);
    if (IsPathUnderFolder(key.c_str(), "Assets/"))
        key = SkipFirstPathComponent(key);
    return key;
}

core::string CompleteScenePath(const core::string& name)
{
    core::string path = IsPathUnderFolder(name.c_str(), "Assets/") ? name : core::string("Assets/") + std::string_view(name);
    if (!EndsWithCaseInsensitive(TextSpan(path), TextSpan(".reder")))
        path += ".reder";
    return path;
}
