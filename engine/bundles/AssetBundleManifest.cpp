#include "engine/bundles/AssetBundleManifest.h"
#include <algorithm>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringCompare.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/ClassRegistration.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS(AssetBundleManifest, "AssetBundleManifest", "", 290, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(AssetBundleManifest)

namespace
{
// A "set" of ints: count, then the values.
template<class TransferFunction>
void TransferIndexSet(TransferFunction& transfer, dynamic_array<int32_t>& values, const char* name)
{
    int32_t count = int32_t(values.size());
    if (!transfer.BeginArray(name, "set", count))
        return;
    if constexpr (TransferFunction::kIsReading)
    {
        values.clear();
        if (IsStoredCountPlausible(transfer, count, sizeof(int32_t), name))
            values.resize_initialized(size_t(count));
    }
    if constexpr (TransferFunction::kIsBuildingTypeTree)
    {
        int32_t element = 0;
        transfer.Transfer(element, "data");
    }
    else
    {
        for (int32_t& value : values)
            transfer.Transfer(value, "data");
    }
    transfer.EndArray();
}

template<class Value>
struct IndexPair
{
    int32_t first = 0;
    Value second;

    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        if constexpr (std::is_same_v<Value, core::string>)
            TransferString(transfer, second, "second");
        else
            transfer.Transfer(second, "second");
    }
};

// A "map" from bundle index, kept as a vector of pairs.
template<class TransferFunction, class Value>
void TransferIndexMap(TransferFunction& transfer, std::vector<std::pair<int32_t, Value>>& entries, const char* name, size_t minElementSize)
{
    int32_t count = int32_t(entries.size());
    if (!transfer.BeginArray(name, "map", count))
        return;
    if constexpr (TransferFunction::kIsReading)
    {
        entries.clear();
        if (IsStoredCountPlausible(transfer, count, minElementSize, name))
        {
            for (int32_t i = 0; i < count; ++i)
            {
                IndexPair<Value> pair;
                transfer.Transfer(pair, "data");
                entries.emplace_back(pair.first, std::move(pair.second));
            }
        }
    }
    else if constexpr (TransferFunction::kIsBuildingTypeTree)
    {
        IndexPair<Value> pair;
        transfer.Transfer(pair, "data");
    }
    else if constexpr (TransferFunction::kIsWriting)
    {
        for (auto& entry : entries)
        {
            IndexPair<Value> pair{entry.first, entry.second};
            transfer.Transfer(pair, "data");
        }
    }
    transfer.EndArray();
}

template<class Value>
auto LowerBoundByIndex(std::vector<std::pair<int32_t, Value>>& entries, int32_t index)
{
    return std::lower_bound(entries.begin(), entries.end(), index, [](const std::pair<int32_t, Value>& entry, int32_t key) { return entry.first < key; });
}
} // namespace

template<class TransferFunction>
void AssetBundleInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(hash, "AssetBundleHash");
    TransferIndexSet(transfer, dependencies, "AssetBundleDependencies");
}

AssetBundleManifest::AssetBundleManifest(MemLabelId label)
    : NamedObject(label), m_AssetBundlesWithVariant(label)
{
}

template<class TransferFunction>
void AssetBundleManifest::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::kIsRemapping)
        return;
    TransferIndexMap(transfer, m_AssetBundleNames, "AssetBundleNames", 8);
    TransferIndexSet(transfer, m_AssetBundlesWithVariant, "AssetBundlesWithVariant");
    TransferIndexMap(transfer, m_AssetBundleInfos, "AssetBundleInfos", 4 + 16 + 4);
}

int32_t AssetBundleManifest::FindBundleIndex(const char* name) const
{
    core::string key(name);
    for (size_t i = 0; i < key.size(); ++i)
        key.MutableData()[i] = key[i] == '\\' ? '/' : ToLowerAscii(key[i]);
    for (const auto& entry : m_AssetBundleNames)
        if (entry.second == key)
            return entry.first;
    return -1;
}

AssetBundleInfo& AssetBundleManifest::GetOrAddInfo(int32_t index)
{
    auto place = LowerBoundByIndex(m_AssetBundleInfos, index);
    if (place == m_AssetBundleInfos.end() || place->first != index)
        place = m_AssetBundleInfos.insert(place, std::pair<int32_t, AssetBundleInfo>(index, AssetBundleInfo()));
    return place->second;
}

const core::string& AssetBundleManifest::GetOrAddName(int32_t index)
{
    auto place = LowerBoundByIndex(m_AssetBundleNames, index);
    if (place == m_AssetBundleNames.end() || place->first != index)
        place = m_AssetBundleNames.insert(place, std::pair<int32_t, core::string>(index, core::string()));
    return place->second;
}

Hash128 AssetBundleManifest::GetAssetBundleHash(const char* name)
{
    int32_t index = FindBundleIndex(name);
    if (index == -1)
    {
        core::string message = FormatString("AssetBundle with name \"%s\" doesn't exist in the AssetBundleManifest.", name);
        WarningStringObject(message.c_str(), GetInstanceID());
        return Hash128();
    }
    return GetOrAddInfo(index).hash;
}

dynamic_array<core::string> AssetBundleManifest::GetDirectDependencies(const char* name)
{
    dynamic_array<core::string> result(kMemTempAlloc);
    int32_t index = FindBundleIndex(name);
    if (index == -1)
        return result;
    dynamic_array<int32_t> dependencies = GetOrAddInfo(index).dependencies;
    for (int32_t dependency : dependencies)
        result.push_back(GetOrAddName(dependency));
    std::sort(result.begin(), result.end());
    return result;
}
