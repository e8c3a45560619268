// Tags (a name per tag number), the 32 layer names and the ordered sorting layers. Rebuilt from
// the built-in defaults plus the stored user entries whenever it is read.
#pragma once
#include <cstdint>
#include <map>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/Serialize.h"

inline constexpr int32_t kFirstUserTag = 20000;
inline constexpr int32_t kLastUserTag = 30000;
inline constexpr uint32_t kLayerCount = 32;
inline constexpr uint32_t kFirstUserLayer = 8;

struct SortingLayerEntry
{
    core::string name;
    uint32_t uniqueID = 1; // 0 is the default layer
    bool locked = false;   // not stored

    static const char* GetTypeString() { return "SortingLayerEntry"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferString(transfer, name, "name");
        transfer.Transfer(uniqueID, "uniqueID");
        transfer.Align();
    }
};

class TagManager : public GlobalGameManager
{
    REDER_DECLARE_CLASS(TagManager, GlobalGameManager)
    REDER_DECLARE_TRANSFER()
public:
    explicit TagManager(MemLabelId label);

    void ResetToDefaults() override;
    bool IsSpecialAsset() const override { return true; }

    // Duplicates are logged and the existing entries kept.
    void AddTag(int32_t number, const core::string& name);
    void AddLayer(int32_t index, const core::string& name);

    // -1 for an unknown name; the empty text for an unknown number.
    int32_t TagNumberFromName(const core::string& name) const;
    core::string TagNameFromNumber(int32_t number) const;
    // -1 for an unknown name.
    int32_t LayerFromName(const core::string& name) const;
    // An index outside 0-31 is logged and gives the empty text.
    core::string LayerName(uint32_t index) const;

    const dynamic_array<SortingLayerEntry>& GetSortingLayers() const { return m_SortingLayers; }
    int32_t GetDefaultSortingLayerIndex() const { return m_DefaultSortingLayerIndex; }
    // Sorting-layer queries answer 0 for anything unknown.
    uint32_t SortingLayerIDAtValue(int32_t value) const;
    uint32_t SortingLayerIDByName(const core::string& name) const;
    // The default layer has value 0; layers listed before it are negative.
    int32_t GetSortingLayerValueFromUniqueID(uint32_t id) const;
    bool IsKnownSortingLayerID(uint32_t id) const;

private:
    template<class TransferFunction>
    void TransferLayers(TransferFunction& transfer);
    void RegisterDefaults();
    void EnsureDefaultSortingLayer();

    std::map<core::string, int32_t> m_TagNumbers;
    std::map<int32_t, core::string> m_TagNames;
    std::map<core::string, int32_t> m_LayerNumbers;
    core::string m_LayerNames[kLayerCount];
    dynamic_array<SortingLayerEntry> m_SortingLayers;
    int32_t m_DefaultSortingLayerIndex;
};

TagManager& GetTagManager();

template<class TransferFunction>
void TagManager::TransferLayers(TransferFunction& transfer)
{
    dynamic_array<core::string> layers(kMemTempAlloc);
    if constexpr (!TransferFunction::kIsReading)
        layers.assign(m_LayerNames, m_LayerNames + kLayerCount);

    if (TransferFunction::kIsReading && transfer.IsVersionSmallerOrEqual(1))
    {
        // Class version 1 stores one field per layer; only the stored user layers are taken.
        for (uint32_t index = 0; index < kLayerCount; ++index)
        {
            bool builtin = index < kFirstUserLayer;
            core::string field = FormatString(builtin ? "Builtin Layer %u" : "User Layer %u", index);
            core::string name;
            if (TransferString(transfer, name, field.c_str()) && !builtin)
                AddLayer(int32_t(index), name);
        }
        return;
    }
    if (!TransferStringArray(transfer, layers, "layers") || !TransferFunction::kIsReading)
        return;
    // Names stored for the built-in layers 0-7 are ignored.
    for (size_t index = kFirstUserLayer; index < layers.size() && index < kLayerCount; ++index)
        AddLayer(int32_t(index), layers[index]);
}

template<class TransferFunction>
void TagManager::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    if constexpr (TransferFunction::kIsRemapping)
        return;
    if constexpr (TransferFunction::kIsReading)
        ResetToDefaults();

    dynamic_array<core::string> tags(kMemTempAlloc);
    if constexpr (!TransferFunction::kIsReading)
    {
        bool skipEmpty = (transfer.GetFlags() & kTransferSerializedFile) != 0;
        for (auto it = m_TagNames.lower_bound(kFirstUserTag); it != m_TagNames.end() && it->first <= kLastUserTag; ++it)
            if (!skipEmpty || !it->second.empty())
                tags.push_back(it->second);
    }
    if (TransferStringArray(transfer, tags, "tags") && TransferFunction::kIsReading)
        for (size_t i = 0; i < tags.size(); ++i)
            AddTag(kFirstUserTag + int32_t(i), tags[i]);

    TransferLayers(transfer);
    TransferArray(transfer, m_SortingLayers, "m_SortingLayers", 2 * sizeof(int32_t));
    if constexpr (TransferFunction::kIsReading)
        EnsureDefaultSortingLayer();
}
