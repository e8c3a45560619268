// What the render-path and forward-loop tests share: a camera, cull results whose shared scene
// holds nodes the test places by hand, shaders whose passes carry light modes, and a draw callback
// that records "DrawProcedural(0,<node index>,1)" on the recording device.
#pragma once
#include <deque>
#include <initializer_list>
#include <vector>
#include "engine/core/memory/Memory.h"
#include "engine/render/loops/ForwardRenderLoop.h"
#include "engine/render/loops/RenderLoopContext.h"
#include "engine/render/loops/RenderNodeDraw.h"
#include "engine/render/probes/ReflectionProbeAssignment.h"
#include "engine/render/probes/ReflectionProbeBlend.h"
#include "engine/render/tests/CameraRenderTestSupport.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/shaders/ShaderTags.h"

class ForwardLoopTest : public CameraRenderTest
{
protected:
    void SetUp() override
    {
        CameraRenderTest::SetUp();
        m_Results.sharedScene = REDER_NEW(SharedRendererScene, kMemTempJobAlloc)();
        m_Results.renderingPath = 1;
        m_Results.isValid = true;
    }
    void TearDown() override
    {
        ReleaseRenderLoopContext(m_Holder);
        Queue().Clear();
        CameraRenderTest::TearDown();
    }

    RenderNodeQueue& Queue() { return m_Results.sharedScene->queue; }

    // One subshader per list of light-mode pass types (-1: a pass without a light mode); queue is
    // the subshader's "Queue" tag text ("" for none).
    Shader* LitShader(const char* name, std::initializer_list<std::initializer_list<int>> subShaders, const char* queue = "")
    {
        SerializedShader parsed;
        parsed.m_Name = name;
        for (const auto& types : subShaders)
        {
            SerializedSubShader& subShader = parsed.m_SubShaders.emplace_back();
            if (queue[0] != '\0')
                subShader.m_Tags.tags[g_ShaderTagQueue] = GetShaderTagID(queue);
            for (int type : types)
            {
                SerializedPass& pass = subShader.m_Passes.emplace_back();
                if (type >= 0)
                    pass.m_State.m_Tags.tags[g_ShaderTagLightMode] = g_ShaderPassTypeTags[type];
                for (int stage : {1, 2})
                {
                    pass.m_ProgramMask |= 1u << stage;
                    pass.m_Programs[stage].m_SubPrograms.emplace_back().m_GpuProgramType = 5;
                }
            }
        }
        Shader* shader = NewObject<Shader>();
        shader->SetName(name);
        *shader->GetParsedForm() = parsed;
        shader->Parse();
        shader->SelectSubShaders();
        return Track(shader);
    }
    Material* MakeMaterial(Shader* shader) { return Track(Material::CreateMaterial(shader, 0)); }

    // A node at the position with one material per slot (custom queue -1: the shader's).
    RenderNode& AddNode(const Vector3f& position, std::initializer_list<Material*> materials, int customQueue = -1)
    {
        RenderNodeQueue& queue = Queue();
        RenderNode& node = queue.nodes.emplace_back();
        node.worldMatrix.SetTranslate(position);
        node.worldBounds = AABB(position, Vector3f(0.5f, 0.5f, 0.5f));
        node.rendererData.m_RendererFlags = uint32_t(kRendererMesh) | kRendererDefaultFlags;
        std::vector<RenderNodeMaterial>& slots = m_Slots.emplace_back();
        for (Material* material : materials)
            slots.push_back(RenderNodeMaterial{material->AcquireSharedMaterialData(), customQueue});
        node.materials = slots.data();
        node.materialCount = int32_t(slots.size());
        node.drawCallback = RecordDraw;
        queue.preparedCount = uint32_t(queue.nodes.size());
        return node;
    }
    // An extra node of the draw-callback kind that records its queue as "DrawProcedural(1,<queue>,1)".
    void AddExtraNode(int renderQueue)
    {
        RenderNodeQueue& queue = Queue();
        RenderNode& node = queue.nodes.emplace_back();
        SetRenderNodeExtraDrawCallback(node, RecordExtra, uint32_t(renderQueue));
        ++queue.extraCount;
    }

    RenderLoopContext& MakeContext(Camera& camera)
    {
        ReleaseRenderLoopContext(m_Holder);
        // As the results do when the scene is shared: the loop reads the scene's copy of the lights.
        m_Results.sharedScene->activeLights.CopyFrom(m_Results.activeLights);
        ScheduleNodeLightLists(*m_Results.sharedScene, m_Results.renderingPath);
        RenderLoopContext& context = *CreateRenderLoopContext(&camera, m_Results.sharedScene, m_Holder);
        context.SetupCameraState(camera);
        context.CopyCullingSnapshot(m_Results);
        context.renderingPath = m_Results.renderingPath;
        context.shadowMapCache = &camera.GetShadowMapCache();
        return context;
    }

    static void RecordDraw(const RenderNodeQueue&, uint32_t nodeIndex, uint32_t, int)
    {
        GetGfxDevice()->DrawProcedural(0, int(nodeIndex), 1);
    }
    static void RecordExtra(const RenderNodeQueue& queue, uint32_t nodeIndex, ShaderPassContext&)
    {
        GetGfxDevice()->DrawProcedural(1, int(queue.nodes[nodeIndex].callbackKind[1]), 1);
    }
    static std::string DrawOf(int nodeIndex) { return "DrawProcedural(0, " + std::to_string(nodeIndex) + ", 1)"; }
    // Of three nodes, 0 and 2 blend one reflection probe each (HDR decode x 2 and 3, in a box
    // holding the scene); node 1 uses none, and the sky decodes with 1.
    void GiveNodesReflectionProbes()
    {
        const AABB box(Vector3f(0, 0, 0), Vector3f(100, 100, 100));
        for (int node : {0, 2})
            Queue().nodes[size_t(node)].rendererData.m_RendererFlags |= uint32_t(kProbeUsageBlendProbes) << kRendererReflectionProbeUsageShift;
        ReflectionProbeSnapshot& snapshot = m_Results.sharedScene->reflectionProbes;
        snapshot.defaults[0].hdrDecodeValues = snapshot.defaults[1].hdrDecodeValues = Vector4f(1, 1, 1, 1);
        for (float hdr : {2.0f, 3.0f})
        {
            ProbeGPUData& probe = snapshot.gpu.emplace_back();
            probe.hdrDecodeValues = Vector4f(hdr, 0, 0, 0);
            probe.importance = 1;
            snapshot.bounds.push_back(box);
        }
        ReflectionProbeAssignments& assignments = m_Results.sharedScene->reflectionProbeAssignments;
        assignments.ranges.resize_initialized(3, ReflectionProbeAssignments::Range());
        assignments.candidates.push_back({0, 1.0f, 1});
        assignments.candidates.push_back({1, 1.0f, 1});
        assignments.ranges[0] = {0, 1};
        assignments.ranges[2] = {1, 1};
    }

    CullResults m_Results;
    CameraRenderLoop m_Holder;
    std::deque<std::vector<RenderNodeMaterial>> m_Slots;
};
