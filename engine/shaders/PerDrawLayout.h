// The per-draw constant buffer "RederPerDraw": the fixed groups of per-object built-in values,
// and the checker that verifies every program of a subshader places them the same way and yields
// where each group's block starts.
#pragma once
#include <cstdint>
#include "engine/core/string/CoreString.h"

inline constexpr int kPerDrawGroupCount = 9;
inline constexpr int kPerDrawRegisterCount = 64;

// Compatibility codes of a subshader's per-draw layout.
enum PerDrawLayoutStatus : int32_t
{
    kPerDrawLayoutAccepted = 0,
    kPerDrawLayoutNotExamined = 1,
    kPerDrawLayoutTypeNotFloat = 2,
    kPerDrawLayoutShapeMismatch = 3,
    kPerDrawLayoutMisaligned = 4,
    kPerDrawLayoutOutOfBuffer = 5,
    kPerDrawLayoutPlacedDifferently = 6,
    kPerDrawLayoutBufferSizesDiffer = 7,
    kPerDrawLayoutUnsupportedType = 12,
};

// One value parameter of a program's "RederPerDraw" buffer.
struct PerDrawParameter
{
    int32_t name;     // property ID
    int32_t offset;   // bytes from the buffer's start
    int32_t type;     // 0 float, 1 and 5 integers
    uint8_t rowCount;
    uint8_t colCount;
};

// What a subshader keeps of its per-draw layout.
struct PerDrawLayoutInfo
{
    uint32_t usedGroups;
    int32_t bufferSize;
    int32_t groupOffsets[kPerDrawGroupCount];   // -1: group absent
    int32_t status;
};
void ResetPerDrawLayoutInfo(PerDrawLayoutInfo& info);

// Whether the text names a per-draw value, ignoring ASCII case.
bool IsBuiltinPerDrawName(const char* text);

class PerDrawLayoutChecker
{
public:
    PerDrawLayoutChecker() { Reset(); }
    void Reset();
    void SetBufferSize(int32_t size);
    void AddParameter(const PerDrawParameter& parameter);
    bool ComputeGroupOffsets(int32_t (&groupOffsets)[kPerDrawGroupCount]) const;

    uint32_t GetUsedGroups() const { return m_UsedGroups; }
    int32_t GetErrorCode() const { return m_ErrorCode; }
    const core::string& GetErrorName() const { return m_ErrorName; }
    int32_t GetBufferSize() const { return m_BufferSize; }

private:
    struct Register
    {
        int32_t group;
        int32_t entryIndex;   // -1 free
        int32_t offsetInGroup;
    };

    void Fail(int32_t code, const char* name);

    uint32_t m_UsedGroups;
    int32_t m_ErrorCode;
    core::string m_ErrorName;
    int32_t m_BufferSize;
    Register m_Registers[kPerDrawRegisterCount];
};
