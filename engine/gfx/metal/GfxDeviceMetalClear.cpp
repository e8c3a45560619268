// A clear inside an open render pass cannot be a load action: the device draws a quad of the clear
// colour at the clear depth with its own small program, writing the clear stencil value, and puts
// the caller's programs and state back afterwards.
#include <cstring>
#include "engine/gfx/metal/BufferMetal.h"
#include "engine/gfx/metal/GfxDeviceMetal.h"
#include "engine/gfx/metal/GpuProgramMetal.h"
#include "engine/gfx/metal/ProgramParametersMetal.h"
#include "engine/shaders/GpuProgramParameters.h"
#include "engine/shaders/ShaderPropertyName.h"

namespace
{
const char kClearSourceMetal[] = R"(#include <metal_stdlib>
#include <metal_texture>
using namespace metal;
struct VGlobals_Type
{
    float4 hlslcc_mtx4x4reder_ObjectToWorld[4];
    float4 hlslcc_mtx4x4reder_MatrixVP[4];
};
struct Mtl_VertexIn
{
    float4 POSITION0 [[ attribute(0) ]] ;
    half4 COLOR0 [[ attribute(3) ]] ;
};
struct Mtl_VertexOut
{
    float4 mtl_Position [[ position ]];
    half4 COLOR0 [[ user(COLOR0) ]];
};
vertex Mtl_VertexOut mtlClearVertexShader(
    constant VGlobals_Type& VGlobals [[ buffer(0) ]],
    Mtl_VertexIn input [[ stage_in ]])
{
    Mtl_VertexOut output;
    float4 u_xlat0;
    float4 u_xlat1;
    u_xlat0 = input.POSITION0.yyyy * VGlobals.hlslcc_mtx4x4reder_ObjectToWorld[1];
    u_xlat0 = VGlobals.hlslcc_mtx4x4reder_ObjectToWorld[0] * input.POSITION0.xxxx + u_xlat0;
    u_xlat0 = VGlobals.hlslcc_mtx4x4reder_ObjectToWorld[2] * input.POSITION0.zzzz + u_xlat0;
    u_xlat0 = u_xlat0 + VGlobals.hlslcc_mtx4x4reder_ObjectToWorld[3];
    u_xlat1 = u_xlat0.yyyy * VGlobals.hlslcc_mtx4x4reder_MatrixVP[1];
    u_xlat1 = VGlobals.hlslcc_mtx4x4reder_MatrixVP[0] * u_xlat0.xxxx + u_xlat1;
    u_xlat1 = VGlobals.hlslcc_mtx4x4reder_MatrixVP[2] * u_xlat0.zzzz + u_xlat1;
    output.mtl_Position = VGlobals.hlslcc_mtx4x4reder_MatrixVP[3] * u_xlat0.wwww + u_xlat1;
    output.COLOR0 = input.COLOR0;
    return output;
}
struct Mtl_FragmentIn
{
    half4 COLOR0 [[ user(COLOR0) ]] ;
};
struct Mtl_FragmentOut
{
    half4 SV_Target0 [[ color(0) ]];
};
fragment Mtl_FragmentOut mtlClearFragmentShader(
    Mtl_FragmentIn input [[ stage_in ]])
{
    Mtl_FragmentOut output;
    output.SV_Target0 = input.COLOR0;
    return output;
}
)";

// Position {x, y, z, 1} and colour as four floats per corner, as a triangle strip.
struct ClearVertexMetal
{
    float position[4];
    float color[4];
};

const GpuProgramParameters& ClearVertexParametersMetal()
{
    // One constant buffer ("VGlobals", two matrices): the quad's stream binds after it.
    static const GpuProgramParameters* s_Parameters = [] {
        GpuProgramParameters* parameters = new GpuProgramParameters();
        GpuProgramConstantBuffer& globals = parameters->constantBuffers.emplace_back();
        globals.name = GetShaderPropertyID("VGlobals");
        globals.size = 128;
        globals.bindIndex = 0;
        parameters->AddMatrixParam("reder_ObjectToWorld", 0, 0, kShaderParamFloat, 4, 4, 0, -1, 0, nullptr);
        parameters->AddMatrixParam("reder_MatrixVP", 64, 0, kShaderParamFloat, 4, 4, 0, -1, 0, nullptr);
        parameters->Finalize();
        return parameters;
    }();
    return *s_Parameters;
}

const GpuProgramParameters& ClearFragmentParametersMetal()
{
    static const GpuProgramParameters* s_Parameters = [] {
        GpuProgramParameters* parameters = new GpuProgramParameters();
        parameters->Finalize();
        return parameters;
    }();
    return *s_Parameters;
}
} // namespace

bool GfxDeviceMetalBase::EnsureClearPrograms()
{
    if (m_ClearVertexProgram)
        return true;
    auto vertex = std::make_unique<GpuProgramMetal>(23);
    auto fragment = std::make_unique<GpuProgramMetal>(24);
    if (!GpuProgramMetal::CreateFromSource(vertex.get(), 1, kClearSourceMetal, sizeof(kClearSourceMetal) - 1, "mtlClearVertexShader") ||
        !GpuProgramMetal::CreateFromSource(fragment.get(), 2, kClearSourceMetal, sizeof(kClearSourceMetal) - 1, "mtlClearFragmentShader"))
        return false;
    vertex->SetDebugName("Hidden/InternalClearMetal");
    fragment->SetDebugName("Hidden/InternalClearMetal");
    vertex->parameters = &ClearVertexParametersMetal();
    fragment->parameters = &ClearFragmentParametersMetal();
    vertex->vertexInputMask = 9;   // position and colour
    for (int32_t& slot : vertex->vertexInputSlots)
        slot = -1;
    vertex->vertexInputSlots[0] = 0;
    vertex->vertexInputSlots[3] = 3;
    m_ClearVertexProgram = std::move(vertex);
    m_ClearFragmentProgram = std::move(fragment);
    return true;
}

void GfxDeviceMetalBase::DrawClearQuad(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil)
{
    MTLRenderCommandEncoder* encoder = m_Context.GetRenderEncoder();
    if (encoder == nullptr || !EnsureClearPrograms())
        return;
    const bool clearColor = (clearFlags & 1) != 0, clearDepth = (clearFlags & 2) != 0, clearStencil = (clearFlags & 4) != 0;
    GpuProgramMetal* const savedPrograms[2] = {m_VertexProgram, m_FragmentProgram};
    const DeviceBlendState* savedBlend = m_BlendState;
    const DeviceRasterState* savedRaster = m_RasterState;
    const DeviceDepthState* savedDepth = m_DepthState;
    const DeviceStencilState* savedStencil = m_StencilState;
    const int savedStencilRef = m_StencilRef;
    const bool savedWireframe = m_Wireframe;

    GfxBlendState blend;
    blend.targets[0].writeMask = clearColor ? 15 : 0;
    GfxDepthState depthState;
    depthState.depthWrite = clearDepth ? 1 : 0;
    depthState.depthFunc = 8;
    // Always passes; the clear value replaces what is there (keep when stencil is not cleared).
    GfxStencilState stencilState;
    stencilState.enabled = clearStencil ? 1 : 0;
    for (uint8_t* face : {stencilState.front, stencilState.back})
    {
        face[0] = clearStencil ? 8 : 0;
        face[1] = clearStencil ? 2 : 0;
    }
    GfxRasterState raster;
    raster.cullMode = 0;
    SetBlendState(CreateBlendState(blend));
    SetDepthState(CreateDepthState(depthState));
    SetStencilState(CreateStencilState(stencilState), int(stencil & 0xFF));
    SetRasterState(CreateRasterState(raster));
    if (m_Wireframe)
        SetWireframe(false);
    m_VertexProgram = m_ClearVertexProgram.get();
    m_FragmentProgram = m_ClearFragmentProgram.get();
    // The clear's own constants take the caller's slots; the caller's versions come back after.
    const ConstantBufferStateMetal::SavedContents savedConstants = m_Constants->SaveConstantBufferContents();
    m_Constants->ClearBindings();
    const GpuProgramConstantBuffer& globalsBuffer = ClearVertexParametersMetal().constantBuffers[0];
    m_Constants->DeclareBinding(ConstantBufferKeyMetal(globalsBuffer), uint32_t(globalsBuffer.size), false, 1, globalsBuffer.bindIndex);

    // Identity matrices: the quad is given in clip space, at the clear depth (depth is reversed).
    float matrices[32] = {};
    ScratchAllocation quad;
    ClearVertexMetal* corners = reinterpret_cast<ClearVertexMetal*>(m_DrawScratch->Allocate(4 * sizeof(ClearVertexMetal), &quad, 64));
    VertexChannelsInfo channels{};
    channels.channels[0] = {0, 0, 0, 4};
    channels.channels[3] = {0, 16, 0, 4};
    const int stride = int(sizeof(ClearVertexMetal));
    metal::PipeKey key;
    if (corners != nullptr && PrepareDrawState(GetVertexDeclaration(channels), &stride, 1, false, key))
    {
        for (int m = 0; m < 2; ++m)
        {
            for (int i = 0; i < 4; ++i)
                matrices[m * 16 + i * 5] = 1.0f;
        }
        const float corner[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
        for (int i = 0; i < 4; ++i)
            corners[i] = ClearVertexMetal{{corner[i][0], corner[i][1], 1.0f - depth, 1.0f}, {color.r, color.g, color.b, color.a}};
        m_Constants->Write(0, 0, matrices, sizeof(matrices));
        m_BoundBuffers.SetStageBuffer(m_Context, 1, key.firstVertexBufferIndex, quad.buffer.Get(), quad.offset, false);
        BindConstantsAndFlush();
        encoder->drawPrimitives(MetalPrimitiveType(1), 0, 4, 1);
    }

    m_VertexProgram = savedPrograms[0];
    m_FragmentProgram = savedPrograms[1];
    if (savedWireframe)
        SetWireframe(true);
    SetBlendState(savedBlend);
    SetDepthState(savedDepth);
    SetStencilState(savedStencil, savedStencilRef);
    SetRasterState(savedRaster);
    DeclareStageConstantBuffers();
    m_Constants->RestoreConstantBufferContents(savedConstants);
}
