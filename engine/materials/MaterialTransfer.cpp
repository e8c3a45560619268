// The stored form of a Material: property IDs, tag IDs and keyword bits are written as their names
// and turned back into IDs when read.
#include <algorithm>
#include <cstring>
#include "engine/materials/Material.h"
#include "engine/objects/Serialize.h"
#include "engine/serialize/TransferImplement.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderTags.h"
#include "engine/textures/Texture.h"

namespace
{
struct StoredMaterialVector2
{
    Vector2f value;
    static const char* GetTypeString() { return "Vector2f"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value.x, "x");
        transfer.Transfer(value.y, "y");
    }
};

struct StoredMaterialColor
{
    Vector4f value;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value.x, "r");
        transfer.Transfer(value.y, "g");
        transfer.Transfer(value.z, "b");
        transfer.Transfer(value.w, "a");
    }
};

struct StoredMaterialTexEnv
{
    RederTexEnv value;
    static const char* GetTypeString() { return "RederTexEnv"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        StoredMaterialVector2 scale{value.m_Scale};
        StoredMaterialVector2 offset{value.m_Offset};
        transfer.Transfer(value.m_Texture, "m_Texture");
        transfer.Transfer(scale, "m_Scale");
        transfer.Transfer(offset, "m_Offset");
        value.m_Scale = scale.value;
        value.m_Offset = offset.value;
    }
};

// Property names of sheets stored before version 3.
struct StoredFastPropertyName
{
    core::string name;
    static const char* GetTypeString() { return "FastPropertyName"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { TransferString(transfer, name, "name"); }
};

template<class Stored>
struct StoredMaterialPropertyEntry
{
    core::string first;
    Stored second;
    bool legacyName = false;
    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if (legacyName)
        {
            StoredFastPropertyName record{first};
            transfer.Transfer(record, "first");
            first = record.name;
        }
        else
            TransferString(transfer, first, "first");
        transfer.Transfer(second, "second");
    }
};

template<class TransferFunction, class Stored, class Value>
void TransferSavedPropertyMap(TransferFunction& transfer, std::map<int32_t, Value>& values, const char* name, size_t minEntryBytes, bool legacyNames)
{
    int32_t count = int32_t(values.size());
    if (!transfer.BeginArray(name, "map", count))
        return;
    StoredMaterialPropertyEntry<Stored> entry;
    entry.legacyName = legacyNames;
    if constexpr (TransferFunction::kIsReading)
    {
        values.clear();
        if (IsStoredCountPlausible(transfer, count, minEntryBytes, name))
        {
            for (int32_t i = 0; i < count; ++i)
            {
                entry.second = Stored{};
                transfer.Transfer(entry, "data");
                ShaderPropertyName id;
                id.index = GetShaderPropertyID(entry.first.c_str());
                values.emplace(id.index, entry.second.value);   // a name stored twice keeps its first value
            }
        }
    }
    else if constexpr (TransferFunction::kIsBuildingTypeTree)
        transfer.Transfer(entry, "data");
    else if constexpr (TransferFunction::kIsWriting)
    {
        // Written in name order, so files do not depend on the order names were registered in.
        std::vector<std::pair<const char*, int32_t>> order;
        for (const auto& value : values)
            order.emplace_back(ShaderPropertyName{value.first}.GetName(), value.first);
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return std::strcmp(a.first, b.first) < 0; });
        for (const auto& item : order)
        {
            entry.first = item.first;
            entry.second = Stored{values[item.second]};
            transfer.Transfer(entry, "data");
        }
    }
    else
    {
        for (auto& value : values)
        {
            entry.second = Stored{value.second};
            transfer.Transfer(entry, "data");
            value.second = entry.second.value;
        }
    }
    transfer.EndArray();
}

struct StoredSavedProperties
{
    RederPropertySheet& sheet;
    static const char* GetTypeString() { return "RederPropertySheet"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        const bool legacyNames = TransferFunction::kIsReading && transfer.IsVersionSmallerOrEqual(2);
        TransferSavedPropertyMap<TransferFunction, StoredMaterialTexEnv>(transfer, sheet.m_TexEnvs, "m_TexEnvs", 32, legacyNames);
        TransferFloatMap(transfer, legacyNames);
        TransferSavedPropertyMap<TransferFunction, StoredMaterialColor>(transfer, sheet.m_Colors, "m_Colors", 20, legacyNames);
    }

    // Floats go through a one-field record only in memory; stored they are plain "float".
    template<class TransferFunction>
    void TransferFloatMap(TransferFunction& transfer, bool legacyNames);
};

struct StoredMaterialFloatEntry
{
    core::string first;
    float second = 0.0f;
    bool legacyName = false;
    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if (legacyName)
        {
            StoredFastPropertyName record{first};
            transfer.Transfer(record, "first");
            first = record.name;
        }
        else
            TransferString(transfer, first, "first");
        transfer.Transfer(second, "second");
    }
};

template<class TransferFunction>
void StoredSavedProperties::TransferFloatMap(TransferFunction& transfer, bool legacyNames)
{
    std::map<int32_t, float>& values = sheet.m_Floats;
    int32_t count = int32_t(values.size());
    if (!transfer.BeginArray("m_Floats", "map", count))
        return;
    StoredMaterialFloatEntry entry;
    entry.legacyName = legacyNames;
    if constexpr (TransferFunction::kIsReading)
    {
        values.clear();
        if (IsStoredCountPlausible(transfer, count, 8, "m_Floats"))
        {
            for (int32_t i = 0; i < count; ++i)
            {
                transfer.Transfer(entry, "data");
                values.emplace(GetShaderPropertyID(entry.first.c_str()), entry.second);
            }
        }
    }
    else if constexpr (TransferFunction::kIsBuildingTypeTree)
        transfer.Transfer(entry, "data");
    else if constexpr (TransferFunction::kIsWriting)
    {
        std::vector<std::pair<const char*, float>> order;
        for (const auto& value : values)
            order.emplace_back(ShaderPropertyName{value.first}.GetName(), value.second);
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return std::strcmp(a.first, b.first) < 0; });
        for (const auto& item : order)
        {
            entry.first = item.first;
            entry.second = item.second;
            transfer.Transfer(entry, "data");
        }
    }
    transfer.EndArray();
}

struct StoredMaterialTag
{
    core::string first;
    core::string second;
    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferString(transfer, first, "first");
        TransferString(transfer, second, "second");
    }
};

template<class TransferFunction>
void TransferMaterialTagMap(TransferFunction& transfer, std::vector<std::pair<core::string, core::string>>& tags)
{
    int32_t count = int32_t(tags.size());
    if (!transfer.BeginArray("stringTagMap", "map", count))
        return;
    StoredMaterialTag entry;
    if constexpr (TransferFunction::kIsReading)
    {
        tags.clear();
        if (IsStoredCountPlausible(transfer, count, 8, "stringTagMap"))
        {
            for (int32_t i = 0; i < count; ++i)
            {
                transfer.Transfer(entry, "data");
                tags.emplace_back(entry.first, entry.second);
            }
        }
    }
    else if constexpr (TransferFunction::kIsBuildingTypeTree)
        transfer.Transfer(entry, "data");
    else if constexpr (TransferFunction::kIsWriting)
    {
        for (auto& tag : tags)
        {
            entry.first = tag.first;
            entry.second = tag.second;
            transfer.Transfer(entry, "data");
        }
    }
    transfer.EndArray();
}

bool CompareMaterialTagNames(const std::pair<core::string, core::string>& a, const std::pair<core::string, core::string>& b)
{
    const size_t shorter = std::min(a.first.size(), b.first.size());
    int order = std::memcmp(a.first.data(), b.first.data(), shorter);
    return order != 0 ? order < 0 : a.first.size() < b.first.size();
}
} // namespace

template<class TransferFunction>
void Material::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    if constexpr (TransferFunction::kIsWriting)
        AddMissingSavedProperties();
    transfer.Transfer(m_Shader, "m_Shader");
    if (!(TransferFunction::kIsReading && transfer.IsVersionSmallerOrEqual(3)))
        TransferString(transfer, m_ShaderKeywords, "m_ShaderKeywords");
    transfer.Transfer(m_LightmapFlags, "m_LightmapFlags");
    transfer.Transfer(m_EnableInstancingVariants, "m_EnableInstancingVariants");
    transfer.Transfer(m_DoubleSidedGI, "m_DoubleSidedGI", kMetaAlign);
    transfer.Transfer(m_CustomRenderQueue, "m_CustomRenderQueue");

    std::vector<std::pair<core::string, core::string>> tags;
    dynamic_array<core::string> disabledPasses(kMemTempAlloc);
    if constexpr (TransferFunction::kIsWriting)
    {
        if (m_SharedData != nullptr)
        {
            for (const auto& tag : m_SharedData->m_TagOverrides)
                tags.emplace_back(GetShaderTagName(tag.first), GetShaderTagName(tag.second));
            for (int32_t tag : m_SharedData->m_DisabledPassTags)
                disabledPasses.push_back(GetShaderTagName(tag));
        }
        std::sort(tags.begin(), tags.end(), CompareMaterialTagNames);
    }
    if constexpr (!TransferFunction::kIsRemapping)
    {
        TransferMaterialTagMap(transfer, tags);
        TransferStringArray(transfer, disabledPasses, "disabledShaderPasses");
    }
    if constexpr (TransferFunction::kIsReading)
    {
        CreateSharedDataIfNeeded();
        UnshareMaterialData();
        m_SharedData->m_TagOverrides.clear();
        for (const auto& tag : tags)
        {
            // An empty value has ID 0 and is kept as read.
            const int32_t name = GetShaderTagID(tag.first);
            const int32_t value = GetShaderTagID(tag.second);
            auto& overrides = m_SharedData->m_TagOverrides;
            auto it = std::lower_bound(overrides.begin(), overrides.end(), name, [](const std::pair<int32_t, int32_t>& e, int32_t key) { return e.first < key; });
            if (it != overrides.end() && it->first == name)
                it->second = value;
            else
                overrides.insert(it, std::make_pair(name, value));
        }
        m_SharedData->m_DisabledPassTags.clear();
        for (const core::string& pass : disabledPasses)
            m_SharedData->m_DisabledPassTags.push_back(GetShaderTagID(pass));
    }
    StoredSavedProperties saved{m_SavedProperties};
    transfer.Transfer(saved, "m_SavedProperties");
}

REDER_IMPLEMENT_TRANSFER(Material)
