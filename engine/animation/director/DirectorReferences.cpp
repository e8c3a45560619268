#include "engine/animation/director/DirectorReferences.h"

#include <algorithm>
#include "engine/core/text/StringFormat.h"

int32_t ParsePropertyNameText(const char* text, size_t length)
{
    size_t i = 0;
    while (i < length && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Wraps in 32 bits, as the stored ids do.
    uint32_t value = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + uint32_t(text[i] - '0');
    return int32_t(negative ? 0u - value : value);
}

core::string FormatPropertyNameText(int32_t id)
{
    return FormatString("%i", id);
}

void ExposedReferenceTable::SetReferenceValue(int32_t id, InstanceID value)
{
    ExposedReference* place = std::lower_bound(m_References.begin(), m_References.end(), id,
                                               [](const ExposedReference& entry, int32_t key) { return entry.id < key; });
    if (place != m_References.end() && place->id == id)
        place->instanceID = value;
    else
        m_References.insert(place, ExposedReference{id, value});
}

void ExposedReferenceTable::Sort()
{
    std::stable_sort(m_References.begin(), m_References.end(), [](const ExposedReference& a, const ExposedReference& b) { return a.id < b.id; });
}
