// The asset that lists a set of bundles by name with each one's version hash and direct
// dependencies. Names are looked up in lower case with '/' separators; stored names are compared
// as they are.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/hash/Hash128.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/NamedObject.h"
#include "engine/objects/Serialize.h"

struct AssetBundleInfo
{
    Hash128 hash;
    dynamic_array<int32_t> dependencies;   // a set, in stored order

    static const char* GetTypeString() { return "AssetBundleInfo"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class AssetBundleManifest : public NamedObject
{
    REDER_DECLARE_CLASS(AssetBundleManifest, NamedObject)
    REDER_DECLARE_TRANSFER()
public:
    explicit AssetBundleManifest(MemLabelId label);

    // -1 when no stored name equals the lower-case, '/'-separated name.
    int32_t FindBundleIndex(const char* name) const;
    // The zero hash, with a warning, for an unknown bundle.
    Hash128 GetAssetBundleHash(const char* name);
    // Sorted by name; empty for an unknown bundle.
    dynamic_array<core::string> GetDirectDependencies(const char* name);

    // Sorted by index.
    std::vector<std::pair<int32_t, AssetBundleInfo>> m_AssetBundleInfos;
    std::vector<std::pair<int32_t, core::string>> m_AssetBundleNames;
    dynamic_array<int32_t> m_AssetBundlesWithVariant;

private:
    // The bundle's info; a missing one is added (zero hash, no dependencies) at its sorted place.
    AssetBundleInfo& GetOrAddInfo(int32_t index);
    const core::string& GetOrAddName(int32_t index);
};
