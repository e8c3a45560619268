// Stored fields of the canvas components: the first byte picks the Canvas, the CanvasRenderer or
// the CanvasGroup of a small canvas (a quad element with a material under a group), the rest is
// read as that object's binary form; the object is repaired and awakened as loading does, then
// the canvas builds its batches on the null device and draws as an overlay.
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/null/GfxDeviceNull.h"
#include "engine/materials/Material.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/MemoryCacheWriter.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/shaders/SerializedShader.h"
#include "engine/shaders/Shader.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderTags.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasManager.h"
#include "engine/ui/CanvasRenderer.h"
#include "fuzz/FuzzObjects.h"
#include "fuzz/FuzzSupport.h"

namespace
{
// Components are read without their GameObject link, as an object copy reads them.
constexpr uint32_t kComponentReadFlags = kTransferSerializedCopy;
constexpr uint8_t kFuzzTargetKinds = 3;
Material* s_Material = nullptr;

void RegisterCanvasFuzzClasses()
{
    Shader::RegisterClass("Shaders");
    Material::RegisterClass("Shaders");
    Mesh::RegisterClass("Core");
    UI::Canvas::RegisterClass("UI");
    UI::CanvasRenderer::RegisterClass("UI");
    UI::CanvasGroup::RegisterClass("UI");
}

Material* MakeFuzzMaterial()
{
    SerializedShader parsed;
    parsed.m_Name = "UI/Fuzz";
    SerializedPass& pass = parsed.m_SubShaders.emplace_back().m_Passes.emplace_back();
    for (int stage : {1, 2})
    {
        pass.m_ProgramMask |= 1u << stage;
        pass.m_Programs[stage].m_SubPrograms.emplace_back().m_GpuProgramType = 5;
    }
    Shader* shader = NewObject<Shader>();
    *shader->GetParsedForm() = parsed;
    shader->Parse();
    shader->SelectSubShaders();
    return Material::CreateMaterial(shader, 0);
}

GameObject& MakeFuzzCanvas()
{
    GameObject& root = *CreateGameObject("Canvas", {"RectTransform", "Canvas", "CanvasGroup"});
    root.QueryComponent<UI::Canvas>()->SetRenderMode(UI::kRenderModeOverlay);
    GameObject& element = *CreateGameObject("Element", {"RectTransform", "CanvasRenderer"});
    element.GetTransform()->SetParent(root.GetTransform(), false);
    Mesh* mesh = NewObject<Mesh>(kMemGeometry);
    const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(0, 10, 0), Vector3f(10, 10, 0), Vector3f(10, 0, 0)};
    const uint32_t indices[6] = {0, 1, 2, 2, 3, 0};
    mesh->SetPositions(positions, 4);
    mesh->SetIndices(-1, kPrimitiveTriangles, indices, 6, true, 0);
    UI::CanvasRenderer& renderer = *element.QueryComponent<UI::CanvasRenderer>();
    renderer.SetMesh(mesh);
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(s_Material, 0);
    return root;
}

Object& Target(uint8_t kind, GameObject& root)
{
    switch (kind % kFuzzTargetKinds)
    {
    case 0: return *root.QueryComponent<UI::Canvas>();
    case 1: return *root.GetTransform()->GetChild(0).GetGameObject().QueryComponent<UI::CanvasRenderer>();
    default: return *root.QueryComponent<UI::CanvasGroup>();
    }
}

void WriteSeeds()
{
    GameObject& root = MakeFuzzCanvas();
    const char* names[kFuzzTargetKinds] = {"canvas", "canvas-renderer", "canvas-group"};
    for (uint8_t kind = 0; kind < kFuzzTargetKinds; ++kind)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        bytes.push_back(kind);
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer transfer(kComponentReadFlags);
        transfer.GetWriter().Init(&sink);
        Target(kind, root).BinaryWrite(transfer);
        transfer.GetWriter().Finish();
        WriteFuzzSeed(names[kind], bytes.data(), bytes.size());
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzProcess();
    CreateShaderPropertyNameTable();
    InitializeBuiltinShaderKeywords();
    CreateShaderTagRegistry();
    InitializeSynchronousJobQueues();
    StartFuzzObjectModel(&RegisterCanvasFuzzClasses);
    static GfxDeviceNull device;
    SetRealGfxDevice(&device);
    SetGfxDevice(&device);
    s_Material = MakeFuzzMaterial();
    if (FuzzSeedFolder() != nullptr)
    {
        WriteSeeds();
        std::exit(0);
    }
    KeepCurrentObjects();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    LogCapture quiet;
    GameObject& root = MakeFuzzCanvas();
    Object& target = Target(data[0], root);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data + 1, data + size);
    MemoryCacheReader source(bytes);
    BinaryReadTransfer transfer(kComponentReadFlags, kMemTempAlloc);
    transfer.GetReader().Init(&source, 0, bytes.size());
    target.BinaryRead(transfer);
    transfer.GetReader().End();
    target.CheckConsistency();
    target.AwakeAfterLoad(AwakeMode(kAwakeDefault | UI::kCanvasAwakeDetectChanges));
    UI::GetCanvasManager().UpdateCanvases();
    UI::GetCanvasManager().RenderOverlays(0);
    DestroyAllObjects();
    UI::GetCanvasManager().UpdateCanvases();
    return 0;
}
