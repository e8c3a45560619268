#include "game/world/shapes/tests/ShapeWorld.h"

#include <mutex>
#include <vector>
#include "api/assetbundle/AssetBundle.h"
#include "api/core/CoreModule.h"
#include "api/core/Shader.h"
#include "api/core/Texture.h"
#include "api/physics2d/Physics2DModule.h"
#include "api/physics3d/PhysicsModule.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/time/Clock.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/materials/Material.h"
#include "engine/render/bindings/MaterialBindings.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/DelayedCallManager.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/Transform.h"
#include "engine/physics2d/Physics2DModule.h"
#include "engine/physics2d/Physics2DSettings.h"
#include "engine/physics2d/bindings/Physics2DBindings.h"
#include "engine/physics3d/PhysicsManager.h"
#include "engine/physics3d/bindings/Physics3DBindings.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/mesh/MeshBindings.h"
#include "engine/render/mesh/MeshFilter.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/render/renderer/RendererBindings.h"
#include "engine/render/renderer/LineRenderer.h"
#include "engine/render/renderer/SpriteRenderer.h"
#include "engine/render/skinning/SkinnedMeshRenderer.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/render/sprites/SpriteBindings.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/behaviours/MonoBehaviourBindings.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/core/random/RandomState.h"
#include "engine/scripting/bindings/ScriptingRandom.h"
#include "engine/scripting/bindings/core/CoreBindings.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "engine/scripting/testing/ScriptClassStartup.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/shaders/SerializedShader.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/Shader.h"
#include "engine/textures/Texture2D.h"
#include "engine/render/bindings/TextureBindings.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/assembly/GameAssembly.h"
#include "game/world/tiles/SceneAssets.h"
#include "game/world/tiles/TileSet.h"
#include "game/characters/rig/FrameAtlas.h"
#include "game/world/shapes/ShapeMesh.h"
#include "game/world/shapes/ShapeSide.h"

namespace ShapeTests
{
using RederEngine::GameObject;

namespace
{
void StartShapeScripting()
{
    static std::once_flag once;
    std::call_once(once, [] {
        static const ManagedAssemblyEntry kAssemblies[] = {kRederEngineAssemblies[0], kRederEngineAssemblies[1], kAssetBundleModuleAssembly,
                                                           kPhysics2DModuleAssembly,  kPhysicsModuleAssembly,    kGameAssembly,
                                                           {"GameShapeTests.dll", RegisterShapeTestsAssembly}};
        RuntimeSetAssemblyList(kAssemblies, std::size(kAssemblies));
        RuntimeInitialize("Reder Root Domain");
        static std::vector<InternalCallClassEntry> classes(kCoreBindingClasses, kCoreBindingClasses + kCoreBindingClassCount);
        classes.insert(classes.end(), kPhysics2DBindingClasses, kPhysics2DBindingClasses + kPhysics2DBindingClassCount);
        classes.insert(classes.end(), kPhysics3DBindingClasses, kPhysics3DBindingClasses + kPhysics3DBindingClassCount);
        classes.push_back({"RederEngine.Renderer", &RegisterRendererInternalCalls});
        classes.push_back({"RederEngine.SkinnedMeshRenderer", &RegisterSkinnedMeshRendererInternalCalls});
        classes.push_back({"RederEngine.MonoBehaviour", &RegisterMonoBehaviourInternalCalls});
        classes.push_back({"RederEngine.Mesh", &RegisterMeshInternalCalls});
        classes.push_back({"RederEngine.MeshFilter", &RegisterMeshFilterInternalCalls});
        classes.push_back({"RederEngine.Material", &RegisterMaterialInternalCalls});
        classes.push_back({"RederEngine.Shader", &RegisterShaderInternalCalls});
        classes.push_back({"RederEngine.Texture", &RegisterTextureInternalCalls});
        classes.push_back({"RederEngine.Texture2D", &RegisterTexture2DInternalCalls});
        classes.push_back({"RederEngine.Experimental.Rendering.GraphicsFormatUtility", &RegisterGraphicsFormatUtilityInternalCalls});
        classes.push_back({"RederEngine.Sprite", &RegisterSpriteInternalCalls});
        classes.push_back({"RederEngine.SpriteRenderer", &RegisterSpriteRendererInternalCalls});
        classes.push_back({"RederEngine.LineRenderer", &RegisterLineRendererInternalCalls});
        SetInternalCallClassList(classes.data(), classes.size());
        RegisterAllInternalCalls();
        RecordingGfxDevice* device = new RecordingGfxDevice();
        SetRealGfxDevice(device);
        SetGfxDevice(device);
    });
}
} // namespace

void ShapeWorldTest::SetUp()
{
    StartShapeScripting();
    static ManualClock clock;
    m_Clock = &clock;
    SetClock(m_Clock);
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    RegisterCoreModuleClasses();
    RegisterPhysics2DClasses();
    RegisterPhysicsClasses();
    MonoManager::RegisterClass("Core");
    Shader::RegisterClass("Core"), Texture::RegisterClass("Core"), Texture2D::RegisterClass("Core"), Material::RegisterClass("Core");
    ScriptMapper::RegisterClass("Core");
    Renderer::RegisterClass("Core"), MeshRenderer::RegisterClass("Core"), Mesh::RegisterClass("Core");
    MeshFilter::RegisterClass("Core"), SkinnedMeshRenderer::RegisterClass("Core");
    Sprite::RegisterClass("Core"), SpriteRenderer::RegisterClass("Core"), LineRenderer::RegisterClass("Core");
    RegisterScriptComponentClasses();
    StartRegisteredScriptClasses();

    m_Time = NewObject<TimeManager>();
    m_Time->ResetToDefaults();
    m_Time->SetFixedDeltaTime(1.0f / 60.0f);
    SetGameManagerByIndex(kManagerTimeManager, m_Time);
    m_Time->ResetTime(true);
    m_Calls = NewObject<DelayedCallManager>();
    SetGameManagerByIndex(kManagerDelayedCallManager, m_Calls);
    Physics2DSettings* settings = NewObject<Physics2DSettings>();
    settings->ResetToDefaults();
    SetGameManagerByIndex(kManagerPhysics2DSettings, settings);
    settings->AwakeAfterLoad(kAwakeAfterLoad);
    PhysicsManager* physics = NewObject<PhysicsManager>();
    physics->ResetToDefaults();
    SetGameManagerByIndex(kManagerPhysicsManager, physics);
    {
        LogCapture quiet; // the API has few of the classes the lookup tables name
        MonoManager* manager = NewObject<MonoManager>();
        manager->SetAssemblyList({"RederEngine.dll", "RederEngine.CoreModule.dll", "RederEngine.AssetBundleModule.dll", "RederEngine.Physics2DModule.dll",
                                  "RederEngine.PhysicsModule.dll", "Assembly-CSharp.dll", "GameShapeTests.dll"},
                                 {2, 2, 2, 2, 2, 1, 1});
        manager->AwakeAfterLoad(kAwakeAfterLoad);
    }
    ResetManagedStatics();
    Frame(2); // the clock's first update is skipped: start with time running
}

void ShapeWorldTest::TearDown()
{
    DestroyWorldObjects();
    StopRegisteredScriptClasses();
    SetClock(nullptr);
}

void ShapeWorldTest::Frame(int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        m_Clock->AdvanceSeconds(1.0 / 60.0);
        m_Time->Update();
        m_Calls->RunDueCalls(kRunDynamicFrameRate);
    }
}

void ShapeWorldTest::Seed(uint32_t seed)
{
    RandomState& state = GetScriptingRand();
    state.x = seed;
    state.y = 362436069u;
    state.z = 521288629u;
    state.w = 88675123u;
}

Ref<RederEngine::Material> ShapeWorldTest::MakeMaterial(int32_t width, int32_t height)
{
    Ref<RederEngine::Material> material = New<RederEngine::Material>(MakeShader("Test/Shape"));
    material->SetFixedTextureProperty(New<RederEngine::Texture2D>(width, height));
    return material;
}

Ref<RederEngine::Shader> ShapeWorldTest::MakeShader(const char* name)
{
    // One pass with the one property materials keep their main texture in.
    Shader* shader = NewObject<Shader>();
    SerializedShader parsed;
    parsed.m_Name = name;
    SerializedProperty mainTexture;
    mainTexture.m_Name = "_MainTex";
    mainTexture.m_Type = kSerializedPropertyTexture;
    parsed.m_PropInfo.m_Props.push_back(mainTexture);
    SerializedPass& pass = parsed.m_SubShaders.emplace_back().m_Passes.emplace_back();
    for (int32_t stage : {1, 2})
    {
        pass.m_ProgramMask |= 1u << stage;
        pass.m_Programs[stage].m_SubPrograms.emplace_back().m_GpuProgramType = 5;
    }
    *shader->GetParsedForm() = parsed;
    shader->Parse();
    shader->SelectSubShaders();
    return Cast<RederEngine::Shader>(Ref<System::Object>(GetOrCreateManagedObject(shader)));
}

Ref<TileSet> ShapeWorldTest::MakeTileSet(int32_t width, int32_t height, int32_t tile, int32_t spacing, int32_t margin)
{
    if (!RederEngine::Object::OperatorBool(StaticsOf<MeshCacheAsset>().instance))
        StaticsOf<MeshCacheAsset>().instance = MeshCacheAsset::Create();
    Ref<TileSet> tileSet = TileSet::Create();
    tileSet->tileSize = New<GridPoint>(tile, tile);
    tileSet->spacing = spacing;
    tileSet->margin = margin;
    tileSet->material = MakeMaterial(width, height); // the tile shaders are not in this world
    tileSet->SetTexture(New<RederEngine::Texture2D>(width, height));
    return tileSet;
}

Ref<TileGridMesh> ShapeWorldTest::MakeGrid(Ref<TileSet> tileSet, int32_t columns, int32_t rows)
{
    Ref<TileGridMesh> grid = New<GameObject>(Str("grid"))->AddComponent<TileGridMesh>();
    grid->Init();
    grid->SetTileSet(tileSet->id);
    grid->Resize(New<GridPoint>(columns, rows));
    return grid;
}

Ref<FrameAtlas> ShapeWorldTest::MakeAtlas(std::initializer_list<RederEngine::Rect> frames)
{
    Ref<FrameAtlas> atlas = Cast<FrameAtlas>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<FrameAtlas>()));
    atlas->material = MakeMaterial(512, 256);
    int32_t i = 0;
    for (const RederEngine::Rect& r : frames)
    {
        Ref<AtlasFrame> frame = New<AtlasFrame>();
        frame->topLeft = {r.m_XMin, r.m_YMin};
        frame->bottomRight = {r.m_XMin + r.m_Width, r.m_YMin + r.m_Height};
        atlas->AddFrame(Str(("frame" + std::to_string(i++)).c_str()), frame);
    }
    atlas->Initialise();
    return atlas;
}

Ref<ShapeStyle> ShapeWorldTest::MakeStyle(Ref<FrameAtlas> atlas, std::initializer_list<int32_t> caps, std::initializer_list<int32_t> bodies)
{
    Ref<ShapeStyle> style = Cast<ShapeStyle>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<ShapeStyle>()));
    style->atlas = atlas;
    const auto listOf = [&atlas](std::initializer_list<int32_t> frames) {
        Ref<PieceList> list = New<PieceList>();
        list->pieces = System::Array<PieceEntry>::New(static_cast<int32_t>(frames.size()));
        int32_t i = 0;
        for (int32_t frame : frames)
        {
            Ref<PieceEntry> piece = New<PieceEntry>();
            piece->region = (*atlas->frames)[frame];
            (*list->pieces)[i++] = piece;
        }
        return list;
    };
    style->sideDefinitions = System::Array<SideDefinition>::New(4);
    for (int32_t side = 0; side < 4; ++side)
    {
        Ref<SideDefinition> definition = New<SideDefinition>();
        (*definition->pieceLists)[0] = listOf(caps);
        (*definition->pieceLists)[1] = listOf(bodies);
        (*definition->pieceLists)[2] = listOf(caps);
        (*style->sideDefinitions)[side] = definition;
    }
    return style;
}

Ref<ShapeMesh> ShapeWorldTest::MakeShape(Ref<ShapeStyle> style, std::initializer_list<Vector2> points)
{
    Ref<ShapeMesh> shape = New<GameObject>(Str("shape"))->AddComponent<ShapeMesh>();
    shape->style = style;
    shape->scale = 1.0f;
    shape->points = System::Array<ShapePoint>::New(static_cast<int32_t>(points.size()));
    int32_t i = 0;
    for (Vector2 p : points)
        (*shape->points)[i++] = New<ShapePoint>(RederEngine::Vector3{p.x, p.y, 0.0f});
    return shape;
}
} // namespace ShapeTests
