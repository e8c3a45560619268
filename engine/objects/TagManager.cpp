#include "engine/serialize/TransferImplement.h"
#include "engine/objects/TagManager.h"
#include "engine/core/logging/LogAssert.h"

REDER_IMPLEMENT_CLASS(TagManager, "TagManager", "", 78, kTypeConcrete)

namespace
{
struct BuiltinName
{
    int32_t number;
    const char* name;
};

// Registration order of the defaults.
const BuiltinName kBuiltinTags[] = {{0, "Untagged"}, {1, "Respawn"}, {2, "Finish"}, {3, "EditorOnly"},
                                    {5, "MainCamera"}, {7, "GameController"}, {6, "Player"}};
const BuiltinName kBuiltinLayers[] = {{0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"}};

void LogAlreadyRegistered(const char* what, const core::string& name)
{
    core::string message = core::string(what) + std::string_view(name) + " already registered";
    ErrorString(message.c_str());
}
} // namespace

TagManager& GetTagManager()
{
    return *static_cast<TagManager*>(GetGameManagerByIndex(kManagerTagManager));
}

TagManager::TagManager(MemLabelId label) : GlobalGameManager(label), m_SortingLayers(label), m_DefaultSortingLayerIndex(0)
{
}

void TagManager::ResetToDefaults()
{
    m_TagNumbers.clear();
    m_TagNames.clear();
    m_LayerNumbers.clear();
    for (core::string& name : m_LayerNames)
        name = "";
    m_SortingLayers.clear();
    RegisterDefaults();
}

void TagManager::RegisterDefaults()
{
    SortingLayerEntry& defaultLayer = m_SortingLayers.emplace_back();
    defaultLayer.name = "Default";
    defaultLayer.uniqueID = 0;
    m_DefaultSortingLayerIndex = 0;
    for (const BuiltinName& tag : kBuiltinTags)
        AddTag(tag.number, core::string(tag.name));
    for (const BuiltinName& layer : kBuiltinLayers)
        AddLayer(layer.number, core::string(layer.name));
}

void TagManager::AddTag(int32_t number, const core::string& name)
{
    if (m_TagNumbers.count(name) != 0 && !name.empty())
        LogAlreadyRegistered("Default GameObject Tag: ", name);
    else
        m_TagNumbers.emplace(name, number);
    if (m_TagNames.count(number) != 0)
        LogAlreadyRegistered("Default GameObject Tag for name: ", name);
    else
        m_TagNames.emplace(number, name);
}

void TagManager::AddLayer(int32_t index, const core::string& name)
{
    if (index < 0 || uint32_t(index) >= kLayerCount)
    {
        ErrorString("Layer index out of bounds");
        return;
    }
    if (m_LayerNumbers.count(name) != 0 && !name.empty())
        LogAlreadyRegistered("Default GameObject BitMask: ", name);
    else
        m_LayerNumbers.emplace(name, index);
    if (!m_LayerNames[index].empty())
        LogAlreadyRegistered("Default GameObject BitMask for name: ", name);
    else
        m_LayerNames[index] = name;
}

int32_t TagManager::TagNumberFromName(const core::string& name) const
{
    auto found = m_TagNumbers.find(name);
    return found != m_TagNumbers.end() ? found->second : -1;
}

core::string TagManager::TagNameFromNumber(int32_t number) const
{
    auto found = m_TagNames.find(number);
    return found != m_TagNames.end() ? found->second : core::string();
}

int32_t TagManager::LayerFromName(const core::string& name) const
{
    auto found = m_LayerNumbers.find(name);
    return found != m_LayerNumbers.end() ? found->second : -1;
}

core::string TagManager::LayerName(uint32_t index) const
{
    if (index >= kLayerCount)
    {
        ErrorString("Layer index out of bounds");
        return core::string();
    }
    return m_LayerNames[index];
}

uint32_t TagManager::SortingLayerIDAtValue(int32_t value) const
{
    int64_t position = int64_t(value) + m_DefaultSortingLayerIndex;
    if (position < 0 || position >= int64_t(m_SortingLayers.size()))
        return 0;
    return m_SortingLayers[size_t(position)].uniqueID;
}

uint32_t TagManager::SortingLayerIDByName(const core::string& name) const
{
    if (name.empty())
        return 0;
    for (const SortingLayerEntry& entry : m_SortingLayers)
        if (entry.name == name)
            return entry.uniqueID;
    return 0;
}

int32_t TagManager::GetSortingLayerValueFromUniqueID(uint32_t id) const
{
    if (id == 0)
        return 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
        if (m_SortingLayers[i].uniqueID == id)
            return int32_t(i) - m_DefaultSortingLayerIndex;
    return 0;
}

bool TagManager::IsKnownSortingLayerID(uint32_t id) const
{
    if (id == 0)
        return true;
    for (const SortingLayerEntry& entry : m_SortingLayers)
        if (entry.uniqueID == id)
            return true;
    return false;
}

void TagManager::EnsureDefaultSortingLayer()
{
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        if (m_SortingLayers[i].uniqueID == 0)
        {
            m_DefaultSortingLayerIndex = int32_t(i);
            return;
        }
    }
    SortingLayerEntry defaultLayer;
    defaultLayer.name = "Default";
    defaultLayer.uniqueID = 0;
    m_SortingLayers.emplace_back();
    for (size_t i = m_SortingLayers.size() - 1; i > 0; --i)
        m_SortingLayers[i] = m_SortingLayers[i - 1];
    m_SortingLayers[0] = defaultLayer;
    m_DefaultSortingLayerIndex = 0;
}

REDER_IMPLEMENT_TRANSFER(TagManager)
