// Spatializer extension properties that scripts stored on a source or the listener before an
// extension existed to take them: entries of (extension name, property name, value), the names
// being property-name identifiers.
#pragma once
#include <cstdint>
#include <vector>

class AudioExtensionProperties
{
public:
    struct Entry
    {
        int32_t extensionName;
        int32_t propertyName;
        float value;
    };

    void Add(int32_t extensionName, int32_t propertyName, float value) { m_Entries.push_back({extensionName, propertyName, value}); }
    int32_t GetNumExtensionProperties() const { return int32_t(m_Entries.size()); }
    // 0 for an index outside [0, count).
    int32_t ReadExtensionName(int32_t index) const { return InRange(index) ? m_Entries[size_t(index)].extensionName : 0; }
    int32_t ReadExtensionPropertyName(int32_t index) const { return InRange(index) ? m_Entries[size_t(index)].propertyName : 0; }
    float ReadExtensionPropertyValue(int32_t index) const { return InRange(index) ? m_Entries[size_t(index)].value : 0.0f; }
    // Every entry of that extension goes; the last entry fills each gap (order is not kept).
    void ClearExtensionProperties(int32_t extensionName);
    void Reset()
    {
        m_Entries.clear();
        m_Entries.shrink_to_fit();
    }

private:
    bool InRange(int32_t index) const { return index >= 0 && size_t(index) < m_Entries.size(); }
    std::vector<Entry> m_Entries;
};

inline void AudioExtensionProperties::ClearExtensionProperties(int32_t extensionName)
{
    for (size_t i = m_Entries.size(); i-- > 0;)
        if (m_Entries[i].extensionName == extensionName)
        {
            m_Entries[i] = m_Entries.back();
            m_Entries.pop_back();
        }
}
