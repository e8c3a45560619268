#include "engine/shaders/PerDrawLayout.h"
#include <cstring>
#include <strings.h>
#include "engine/shaders/ShaderPropertyName.h"

namespace
{
struct PerDrawEntry
{
    const char* name;
    int rows;
};

struct PerDrawGroup
{
    PerDrawEntry entries[7];
    int count;
};

const PerDrawGroup kPerDrawGroups[kPerDrawGroupCount] = {
    {{{"reder_ObjectToWorld", 4}, {"reder_WorldToObject", 4}, {"reder_LODFade", 1}, {"reder_WorldTransformParams", 1}, {"reder_RenderingLayer", 1}}, 5},
    {{{"reder_LightmapST", 1}, {"reder_DynamicLightmapST", 1}}, 2},
    {{{"reder_SHAr", 1}, {"reder_SHAg", 1}, {"reder_SHAb", 1}, {"reder_SHBr", 1}, {"reder_SHBg", 1}, {"reder_SHBb", 1}, {"reder_SHC", 1}}, 7},
    {{{"reder_ProbeVolumeParams", 1}, {"reder_ProbeVolumeWorldToObject", 4}, {"reder_ProbeVolumeSizeInv", 1}, {"reder_ProbeVolumeMin", 1}}, 4},
    {{{"reder_ProbesOcclusion", 1}}, 1},
    {{{"reder_MatrixPreviousM", 4}, {"reder_MatrixPreviousMI", 4}, {"reder_MotionVectorsParams", 1}}, 3},
    {{{"reder_SpecCube0_HDR", 1}}, 1},
    {{{"reder_SpecCube1_HDR", 1}}, 1},
    {{{"reder_LightIndicesOffsetAndCount", 1}, {"reder_4LightIndices0", 1}, {"reder_4LightIndices1", 1}}, 3},
};
} // namespace

void ResetPerDrawLayoutInfo(PerDrawLayoutInfo& info)
{
    info.usedGroups = 0;
    info.bufferSize = -1;
    for (int32_t& offset : info.groupOffsets)
        offset = -1;
}

bool IsBuiltinPerDrawName(const char* text)
{
    for (const PerDrawGroup& group : kPerDrawGroups)
    {
        for (int e = 0; e < group.count; ++e)
        {
            if (strcasecmp(text, group.entries[e].name) == 0)
                return true;
        }
    }
    return false;
}

void PerDrawLayoutChecker::Reset()
{
    m_UsedGroups = 0;
    m_ErrorCode = 0;
    m_ErrorName.clear();
    m_BufferSize = 0;
    for (Register& reg : m_Registers)
        reg = {0, -1, 0};
}

void PerDrawLayoutChecker::Fail(int32_t code, const char* name)
{
    m_ErrorCode = code;
    m_ErrorName = name;
}

void PerDrawLayoutChecker::SetBufferSize(int32_t size)
{
    if (m_BufferSize == 0)
        m_BufferSize = size;
    else if (m_BufferSize != size)
        Fail(kPerDrawLayoutBufferSizesDiffer, "");
}

void PerDrawLayoutChecker::AddParameter(const PerDrawParameter& parameter)
{
    if (m_ErrorCode != 0)
        return;
    ShaderPropertyName handle;
    handle.index = parameter.name;
    const char* name = handle.GetName();
    if (parameter.type != 0 && parameter.type != 1 && parameter.type != 5)
    {
        Fail(kPerDrawLayoutUnsupportedType, name);
        return;
    }
    int group = -1, entry = -1;
    for (int g = 0; g < kPerDrawGroupCount && group < 0; ++g)
    {
        for (int e = 0; e < kPerDrawGroups[g].count; ++e)
        {
            if (std::strcmp(name, kPerDrawGroups[g].entries[e].name) != 0)
                continue;
            if (parameter.type != 0)
                Fail(kPerDrawLayoutTypeNotFloat, name);
            else if ((parameter.colCount != 3 && parameter.colCount != 4) || parameter.rowCount != kPerDrawGroups[g].entries[e].rows)
                Fail(kPerDrawLayoutShapeMismatch, name);
            else
            {
                group = g;
                entry = e;
            }
            break;
        }
    }
    if (group < 0)
        return;
    const int rows = kPerDrawGroups[group].entries[entry].rows;
    // A negative offset would index before the first register.
    if (parameter.offset < 0 || parameter.offset % 16 != 0)
    {
        Fail(kPerDrawLayoutMisaligned, name);
        return;
    }
    if (int64_t(parameter.offset) + rows * 16 > m_BufferSize)
    {
        Fail(kPerDrawLayoutOutOfBuffer, name);
        return;
    }
    const int first = parameter.offset / 16;
    const int end = first + rows;
    if (end > 63 || rows < 1)
        return;
    int rowsBefore = 0;
    for (int e = 0; e < entry; ++e)
        rowsBefore += kPerDrawGroups[group].entries[e].rows;
    for (int r = first; r < end; ++r)
    {
        const int32_t offsetInGroup = 16 * rowsBefore + 16 * (r - first);
        Register& reg = m_Registers[r];
        if (reg.entryIndex == -1)
        {
            reg = {group, entry, offsetInGroup};
            m_UsedGroups |= 1u << group;
        }
        else if (reg.group != group || reg.entryIndex != entry || reg.offsetInGroup != offsetInGroup)
            Fail(kPerDrawLayoutPlacedDifferently, name);
    }
}

bool PerDrawLayoutChecker::ComputeGroupOffsets(int32_t (&groupOffsets)[kPerDrawGroupCount]) const
{
    for (int32_t& offset : groupOffsets)
        offset = -1;
    for (int r = 0; r < kPerDrawRegisterCount; ++r)
    {
        const Register& reg = m_Registers[r];
        if (reg.entryIndex == -1)
            continue;
        const int32_t start = 16 * r - reg.offsetInGroup;
        if (start < 0)
            return false;
        if (groupOffsets[reg.group] == -1)
            groupOffsets[reg.group] = start;
        else if (groupOffsets[reg.group] != start)
            return false;
    }
    return true;
}
