#include "game/world/decoration/BatchEntry.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include "api/core/GameObject.h"
#include "api/core/Mesh.h"
#include "api/core/Renderer.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/world/decoration/MeshBatcher.h"

using RederEngine::Color;
using RederEngine::Vector2;
using RederEngine::Vector3;
using System::Collections::Generic::List;
float BatchEntry::DepthKey() const
{
    return matrix.TransformPointAffine(bounds.m_Center).z;
}

void BatchEntry::BeginAppend(Ref<BatchMeshBuilder> builder)
{
    ++builder->entryCount;
    if (handle)
        handle->owner = builder->colorMesh;
}

REDER_CLASS_BEGIN(BatchEntry, "", "BatchEntry")
    d.Flags(kTypeAttributeAbstract);
    REDER_FIELD(handle);
    REDER_FIELD(bounds);
    REDER_FIELD(material);
    REDER_FIELD(matrix);
    REDER_METHOD(AppendTo);
    REDER_METHOD(DepthKey);
    REDER_METHOD(BeginAppend);
REDER_CLASS_END()
