// RederEngine.Material, RederEngine.MaterialPropertyBlock and RederEngine.ComputeShader as bare
// records: the material and the compute shader name their native objects through m_CachedPtr, the
// property block holds its native sheet in its first field.
#pragma once
#include "api/core/Object.h"

namespace RederEngine
{
class Material : public Object
{
    REDER_CLASS(Material, Object);
};

class MaterialPropertyBlock final : public System::Object
{
    REDER_CLASS(MaterialPropertyBlock, System::Object);

    void* m_Ptr;
};
} // namespace RederEngine
