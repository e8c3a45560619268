#include "engine/render/loops/DrawBatcher.h"
#include "engine/core/memory/MemLabel.h"
#include "engine/gfx/GfxDevice.h"

uint32_t GetRenderNodeDrawFlags(const RenderNode&)
{
    return 0;
}

int GetShaderDisableBatching(const Shader*)
{
    return 0;
}

void DrawRenderNodeBatch(GfxDevice&, RenderNodeQueue&, const DrawBatchDescriptor&) {}

DrawBatcher::DrawBatcher(const DrawJobState& jobState, RenderNodeQueue& nodes, bool dynamicBatching, bool instancing, bool singleDrawMode)
    : m_Builtins(&jobState.device->GetBuiltinParams()), m_Device(jobState.device), m_Sheet(kMemRenderer), m_Pending(kMemRenderer),
      m_DynamicBatching(dynamicBatching), m_InstancingAllowed(instancing && !singleDrawMode), m_SingleDrawMode(singleDrawMode),
      m_JobState(jobState), m_Nodes(&nodes)
{
    m_Pending.reserve(128);
}

DrawBatcher::~DrawBatcher() = default;

void DrawBatcher::SetupPass(ShaderPassContext&, const SharedMaterialData&, Shader*, ShaderLabPass&, int, uint32_t, bool, bool, int,
                            const ShaderPropertySheet*)
{
}

void DrawBatcher::SubmitSingle(ShaderPassContext&, const SharedMaterialData&, Shader*, ShaderLabPass&, int, uint32_t, uint32_t, int, bool) {}

void DrawBatcher::Add(uint32_t, uint32_t) {}

void DrawBatcher::Flush(int) {}

void DrawBatcher::Finish() {}

bool DrawBatcher::HasSameNodeProperties(uint32_t, uint32_t) const
{
    return false;
}

int DrawBatcher::GetPendingDrawCount() const
{
    return 0;
}

bool DrawBatcher::IsPerInstance(uint32_t) const
{
    return false;
}

void DrawBatcher::WriteBuiltinVector(int, const Vector4f&, bool) {}
void DrawBatcher::WriteBuiltinMatrix(int, const Matrix4x4f&, bool) {}
void DrawBatcher::WriteBuiltinTexture(int, int32_t, bool) {}
void DrawBatcher::ApplySheet() {}
void DrawBatcher::DrawAlone(uint32_t, uint32_t) {}
void DrawBatcher::AppendInstanceBuiltins() {}
