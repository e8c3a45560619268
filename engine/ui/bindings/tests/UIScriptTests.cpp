// The UI module as scripts reach it: canvas properties through the internal calls, the vertex
// stream helpers on managed lists, the rect-transform helpers, the will-render event the canvas
// update raises, and the exceptions of null receivers and unregistered calls.
#include <gtest/gtest.h>
#include <mutex>
#include <vector>
#include "api/core/CoreModule.h"
#include "api/core/Material.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/RectTransform.h"
#include "api/ui/Canvas.h"
#include "api/ui/CanvasRenderer.h"
#include "api/ui/RectTransformUtility.h"
#include "api/ui/UIModule.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/materials/Material.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/ComponentRequirements.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/render/camera/Camera.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/ScriptingBridge.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/core/CoreBindings.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "engine/scripting/runtime/testing/ThrownExceptionText.h"
#include "engine/scripting/services/MonoBehaviourHooks.h"
#include "engine/scripting/services/ScriptObjectServices.h"
#include "engine/scripting/testing/ScriptClassStartup.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasManager.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/bindings/UIBindings.h"

namespace RE = RederEngine;
template<class T>
using ManagedList = System::Collections::Generic::List<T>;

namespace ui_script_tests
{
// A render pipeline asset of a game that supplies its own UI material.
class PipelineAsset final : public RederEngine::ScriptableObject
{
    REDER_CLASS(PipelineAsset, RederEngine::ScriptableObject);

public:
    Ref<RederEngine::Material> GetDefaultUIMaterial() { return uiMaterial; }
    Ref<RederEngine::Material> uiMaterial;
};

REDER_CLASS_BEGIN(PipelineAsset, "Game", "PipelineAsset")
    REDER_FIELD(uiMaterial);
    REDER_METHOD(GetDefaultUIMaterial);
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterPipelineAssembly)
    REDER_ASSEMBLY_CLASS(PipelineAsset);
REDER_ASSEMBLY_END()
} // namespace ui_script_tests

namespace
{
int s_WillRenderCalls = 0;

void StartUIScripting()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RuntimeSetAssemblyList(kRederEngineAssemblies, std::size(kRederEngineAssemblies));
        RuntimeInitialize("Reder Root Domain");
        LoadManagedAssembly(kUIModuleAssembly);
        LoadManagedAssembly({"Assembly-Pipeline.dll", ui_script_tests::RegisterPipelineAssembly});
        // The profiler's calls stay unregistered: their wrappers show the missing-call path.
        static std::vector<InternalCallClassEntry> classes(kCoreBindingClasses, kCoreBindingClasses + kCoreBindingClassCount);
        for (size_t i = 0; i < kUIBindingClassCount; ++i)
            if (std::string(kUIBindingClasses[i].className) != "RederEngine.UISystemProfilerApi")
                classes.push_back(kUIBindingClasses[i]);
        SetInternalCallClassList(classes.data(), classes.size());
        RegisterAllInternalCalls();
    });
}
} // namespace

class UIScriptTest : public testing::Test
{
protected:
    void SetUp() override
    {
        StartUIScripting();
        CleanupObjectRegistry();
        InitializeObjectRegistry();
        RegisterCoreModuleClasses();
        MonoManager::RegisterClass("Core");
        RegisterScriptComponentClasses();
        ::Camera::RegisterClass("Core");
        UI::Canvas::RegisterClass("UI");
        UI::CanvasRenderer::RegisterClass("UI");
        UI::CanvasGroup::RegisterClass("UI");
        ::Material::RegisterClass("Core");
        GraphicsSettings::RegisterClass("Core");
        StartRegisteredScriptClasses();
        InstallCanvasWillRenderEvent();
        {
            LogCapture quiet; // the API has few of the classes the lookup tables name
            MonoManager* manager = NewObject<MonoManager>();
            manager->SetAssemblyList({"RederEngine.dll", "RederEngine.CoreModule.dll", "RederEngine.UIModule.dll", "Assembly-Pipeline.dll"}, {2, 2, 2, 1});
            manager->AwakeAfterLoad(kAwakeAfterLoad);
        }
        s_WillRenderCalls = 0;
    }
    void TearDown() override
    {
        UI::GetCanvasHostHooks().sendWillRenderCanvases = nullptr;
        dynamic_array<InstanceID> gameObjectIDs(kMemTempAlloc);
        CollectInstanceIDsOfType(TypeOf<GameObject>(), gameObjectIDs, false);
        for (InstanceID id : gameObjectIDs)
        {
            GameObject* gameObject = static_cast<GameObject*>(FindRegisteredObject(id));
            if (gameObject != nullptr && gameObject->GetTransform() != nullptr && gameObject->GetTransform()->GetParent() == nullptr)
                DestroyObjectHighLevel(gameObject);
        }
        dynamic_array<Object*> leftovers(kMemTempAlloc);
        CollectObjectsOfType(TypeOf<Object>(), leftovers, false);
        for (Object* object : leftovers)
            DestroyObject(object);
        for (int32_t slot = 0; slot < kGameManagerCount; ++slot)
            SetGameManagerByIndex(slot, nullptr);
        UninstallScriptingBridge();
        CallTypeCleanupCallbacks();
        GetMessageHandler().Reset();
        Behaviour::CleanupClass();
        GetGlobalCallbacks().beforeScriptingDomainUnload.InvokeCallbacks();
        UninstallManagedObjectBinding();
    }
    template<class Managed>
    static Ref<Managed> ManagedOf(::Object* native)
    {
        return static_cast<Managed*>(GetOrCreateManagedObject(native));
    }
    GameObject& MakeCanvasObject(const char* name)
    {
        return *CreateGameObject(name, {"RectTransform", "Canvas"});
    }
};

TEST_F(UIScriptTest, TheSortingOrderIsCutToSixteenBitsBothWays)
{
    GameObject& gameObject = MakeCanvasObject("Canvas");
    Ref<RE::Canvas> canvas = ManagedOf<RE::Canvas>(gameObject.QueryComponent<UI::Canvas>());
    canvas->set_sortingOrder(40000);
    EXPECT_EQ(-25536, canvas->get_sortingOrder());
    EXPECT_TRUE(canvas->get_isRootCanvas());
    EXPECT_EQ(canvas.Get(), canvas->get_rootCanvas().Get());
}

TEST_F(UIScriptTest, AnActiveRenderPipelineSuppliesTheDefaultUIMaterial)
{
    LogCapture quiet; // without a "UI/Default" shader the engine's own material is missing
    ::Material* fallback = UI::GetDefaultUIMaterial();
    GraphicsSettings* settings = NewObject<GraphicsSettings>();
    SetGameManagerByIndex(kManagerGraphicsSettings, settings);
    System::Object* made = CreateScriptableObjectInstanceFromType(RE::TypeOfClass<ui_script_tests::PipelineAsset>().Get(), true);
    ASSERT_NE(made, nullptr);
    ::Material* supplied = NewObject<::Material>();
    static_cast<ui_script_tests::PipelineAsset*>(made)->uiMaterial = ManagedOf<RE::Material>(supplied);
    settings->SetCustomRenderPipeline(static_cast<::Object*>(GetCachedPtr(made))->GetInstanceID());
    EXPECT_EQ(UI::GetDefaultUIMaterial(), supplied);
    // An asset that gives none leaves the engine's own material.
    static_cast<ui_script_tests::PipelineAsset*>(made)->uiMaterial = Ref<RE::Material>();
    EXPECT_EQ(UI::GetDefaultUIMaterial(), fallback);
    EXPECT_NE(fallback, supplied);
    settings->SetCustomRenderPipeline(0);
}

TEST_F(UIScriptTest, ANullOrDestroyedCanvasRaisesANullReferenceWithAnEmptyMessage)
{
    GameObject& gameObject = MakeCanvasObject("Canvas");
    Ref<RE::Canvas> canvas = ManagedOf<RE::Canvas>(gameObject.QueryComponent<UI::Canvas>());
    DestroyObjectHighLevel(&gameObject);
    EXPECT_EQ("System.NullReferenceException: ", ThrownText([&] { canvas->get_scaleFactor(); }));
}

TEST_F(UIScriptTest, AnUnregisteredCallRaisesAMissingMethodNamingTheFullSignature)
{
    EXPECT_EQ("System.MissingMethodException: RederEngine.UISystemProfilerApi::BeginSample(RederEngine.UISystemProfilerApi/SampleType)",
              ThrownText([] { RE::UISystemProfilerApi::BeginSample(RE::UISystemProfilerApi::SampleType::Layout); }));
}

TEST_F(UIScriptTest, SplittingIntoALargerArrayKeepsItsTail)
{
    Ref<ManagedList<RE::UIVertex>> vertices = New<ManagedList<RE::UIVertex>>();
    for (int i = 0; i < 6; ++i)
    {
        RE::UIVertex vertex = RE::UIVertex::Default();
        vertex.position = RE::Vector3{float(i), 0.0f, 0.0f};
        vertices->Add(vertex);
    }
    Ref<ManagedList<RE::Vector3>> positions = New<ManagedList<RE::Vector3>>(10);
    for (int i = 0; i < 10; ++i)
        positions->Add(RE::Vector3{-1.0f, -1.0f, -1.0f});
    auto uv = [] { return New<ManagedList<RE::Vector2>>(); };
    Ref<ManagedList<int32_t>> indices = New<ManagedList<int32_t>>();
    RE::CanvasRenderer::SplitUIVertexStreams(vertices, positions, New<ManagedList<RE::Color32>>(), uv(), uv(), uv(), uv(), New<ManagedList<RE::Vector3>>(),
                                         New<ManagedList<RE::Vector4>>(), indices);
    EXPECT_EQ(6, positions->get_Count());
    EXPECT_EQ(10, positions->get_Capacity());
    EXPECT_EQ(5.0f, (*positions)[5].x);
    // The reused array keeps elements 6 to 9 (the list's item array lies first after the header).
    System::Array<RE::Vector3>* items = *reinterpret_cast<System::Array<RE::Vector3>**>(reinterpret_cast<char*>(positions.Get()) + 16);
    for (int i = 6; i < 10; ++i)
        EXPECT_EQ(-1.0f, items->begin()[i].x);
    EXPECT_EQ(6, indices->get_Count());
    EXPECT_EQ(5, (*indices)[5]);
}

TEST_F(UIScriptTest, BuildingAStreamChecksEveryIndexBeforeWriting)
{
    Ref<ManagedList<RE::Vector3>> positions = New<ManagedList<RE::Vector3>>();
    Ref<ManagedList<RE::Color32>> colors = New<ManagedList<RE::Color32>>();
    Ref<ManagedList<RE::Vector2>> uvs = New<ManagedList<RE::Vector2>>();
    Ref<ManagedList<RE::Vector3>> normals = New<ManagedList<RE::Vector3>>();
    Ref<ManagedList<RE::Vector4>> tangents = New<ManagedList<RE::Vector4>>();
    for (int i = 0; i < 4; ++i)
    {
        positions->Add(RE::Vector3{float(i), 0, 0});
        colors->Add(RE::Color32{255, 0, 0, 255});
        uvs->Add(RE::Vector2{0, 0});
        normals->Add(RE::Vector3{0, 0, -1});
        tangents->Add(RE::Vector4{1, 0, 0, -1});
    }
    Ref<ManagedList<int32_t>> indices = New<ManagedList<int32_t>>();
    for (int32_t index : {0, 1, 2, 2, 3, 0})
        indices->Add(index);
    Ref<ManagedList<RE::UIVertex>> vertices = New<ManagedList<RE::UIVertex>>();
    RE::CanvasRenderer::CreateUIVertexStream(vertices, positions, colors, uvs, uvs, uvs, uvs, normals, tangents, indices);
    ASSERT_EQ(6, vertices->get_Count());
    EXPECT_EQ(3.0f, (*vertices)[4].position.x);

    indices->Add(4);
    EXPECT_EQ(0u, ThrownText([&] {
                      RE::CanvasRenderer::CreateUIVertexStream(vertices, positions, colors, uvs, uvs, uvs, uvs, normals, tangents, indices);
                  }).find("System.ArgumentOutOfRangeException"));
    EXPECT_EQ(6, vertices->get_Count());
}

TEST_F(UIScriptTest, AScreenPointRayWithoutACameraLooksDownTheZAxis)
{
    const RE::Ray ray = RE::RectTransformUtility::ScreenPointToRay(Ref<RE::Camera>(), RE::Vector2{10.0f, 20.0f});
    EXPECT_EQ(10.0f, ray.get_origin().x);
    EXPECT_EQ(20.0f, ray.get_origin().y);
    EXPECT_EQ(-100.0f, ray.get_origin().z);
    EXPECT_EQ(1.0f, ray.get_direction().z);
    EXPECT_EQ(0.0f, ray.get_direction().x);
}

TEST_F(UIScriptTest, MirroringOnXFlipsPivotAnchorsAndPosition)
{
    GameObject& gameObject = *CreateGameObject("Element", {"RectTransform"});
    Ref<RE::RectTransform> rect = ManagedOf<RE::RectTransform>(gameObject.GetTransform());
    rect->set_pivot(RE::Vector2{0.2f, 0.5f});
    rect->set_anchorMin(RE::Vector2{0.1f, 0.0f});
    rect->set_anchorMax(RE::Vector2{0.3f, 1.0f});
    rect->set_anchoredPosition(RE::Vector2{5.0f, 7.0f});
    RE::RectTransformUtility::MirrorLayoutOnAxis(rect, 0, false, false);
    EXPECT_FLOAT_EQ(0.8f, rect->get_pivot().x);
    EXPECT_FLOAT_EQ(0.5f, rect->get_pivot().y);
    EXPECT_FLOAT_EQ(0.7f, rect->get_anchorMin().x);
    EXPECT_FLOAT_EQ(0.9f, rect->get_anchorMax().x);
    EXPECT_FLOAT_EQ(-5.0f, rect->get_anchoredPosition().x);
    EXPECT_FLOAT_EQ(7.0f, rect->get_anchoredPosition().y);
}

TEST_F(UIScriptTest, TheCanvasUpdateRaisesTheWillRenderEventOnce)
{
    RE::Canvas::AddWillRender(RE::Canvas::WillRenderHandler::FromLambda([] { ++s_WillRenderCalls; }));
    UI::GetCanvasManager().UpdateCanvases();
    EXPECT_EQ(1, s_WillRenderCalls);
    StaticsOf<RE::Canvas>().WillRenderEvent = nullptr;
}

TEST_F(UIScriptTest, SetMaterialWithTextureFillsSlotZeroOfAtLeastOneSlot)
{
    GameObject& gameObject = *CreateGameObject("Element", {"RectTransform", "CanvasRenderer"});
    UI::CanvasRenderer& native = *gameObject.QueryComponent<UI::CanvasRenderer>();
    Ref<RE::CanvasRenderer> renderer = ManagedOf<RE::CanvasRenderer>(&native);
    ::Material* material = NewObject<::Material>();
    renderer->SetMaterialWithTexture(ManagedOf<RE::Material>(material), Ref<RE::Texture>());
    ASSERT_EQ(1, native.GetMaterialCount());
    EXPECT_EQ(material->GetInstanceID(), native.GetMaterialID(0));
    native.SetMaterialCount(3);
    renderer->SetMaterialWithTexture(Ref<RE::Material>(), Ref<RE::Texture>());
    EXPECT_EQ(3, native.GetMaterialCount()) << "a larger count stays";
    EXPECT_EQ(0, native.GetMaterialID(0));
}

// Scripts and stored data name the sample kind as the profiler's nested type.
TEST_F(UIScriptTest, TheSampleTypeIsNestedInTheProfilerApi)
{
    ManagedImage* image = ManagedAssemblyImage(FindManagedAssembly("RederEngine.UIModule.dll"));
    ASSERT_NE(nullptr, image);
    ManagedClass* profiler = FindManagedClassInImage(image, "RederEngine", "UISystemProfilerApi");
    ManagedClass* sampleType = FindManagedClassInImage(image, "RederEngine", "UISystemProfilerApi/SampleType");
    ASSERT_NE(nullptr, sampleType);
    std::vector<ManagedClass*> nested;
    ManagedClassNestedTypes(profiler, nested);
    EXPECT_EQ(std::vector<ManagedClass*>{sampleType}, nested);
}

TEST_F(UIScriptTest, ACanvasGroupAcceptsLocationsByItsBlocksRaycastsSwitch)
{
    GameObject& gameObject = *CreateGameObject("Group", {"RectTransform", "CanvasGroup"});
    Ref<RE::CanvasGroup> group = ManagedOf<RE::CanvasGroup>(gameObject.QueryComponent<UI::CanvasGroup>());
    EXPECT_TRUE(group->IsLocationValid(RE::Vector2{1, 2}, Ref<RE::Camera>()));
    gameObject.QueryComponent<UI::CanvasGroup>()->SetBlocksRaycastsForData(false);
    EXPECT_FALSE(group->IsLocationValid(RE::Vector2{1, 2}, Ref<RE::Camera>()));
    group->set_alpha(1.5f);
    EXPECT_EQ(1.0f, group->get_alpha());
}
