// Scripts' renderers, sorting layers, reflection-probe events, sprites and sprite atlases through
// the managed wrappers and the registered bodies, and the engine's by-name entry points.
#include <gtest/gtest.h>
#include <cmath>
#include <mutex>
#include <vector>
#include "api/core/Material.h"
#include "api/core/ReflectionProbe.h"
#include "api/core/Renderer.h"
#include "api/core/RuntimeReflectionSystem.h"
#include "api/core/SortingLayer.h"
#include "api/core/Sprite.h"
#include "api/core/SpriteAtlasManager.h"
#include "api/core/SpriteLayoutData.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/materials/Material.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/TagManager.h"
#include "engine/objects/tests/TransferDoubles.h"
#include "engine/render/probes/ReflectionProbe.h"
#include "engine/render/probes/ReflectionProbeScriptEvents.h"
#include "engine/render/probes/ReflectionProbes.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/render/probes/RuntimeReflectionSystem.h"
#include "engine/render/renderer/SpriteRenderer.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/render/sprites/SpriteAtlas.h"
#include "engine/render/sprites/SpriteAtlasManager.h"
#include "engine/render/tests/ScriptRenderBindingsFixture.h"
#include "engine/scripting/ManagedMethodCall.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/bindings/core/CoreBindings.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedException.h"
#include "engine/scripting/runtime/ManagedLookup.h"
#include "engine/scripting/runtime/ManagedMetadata.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/textures/Cubemap.h"
#include "engine/textures/Texture2D.h"
#include "engine/render/bindings/TextureBindings.h"

namespace ReflectionScripts
{
// A game's own reflection system: counts the engine's ticks.
class CountingReflectionSystem final : public System::Object, public RederEngine::Experimental::Rendering::IRuntimeReflectionSystem
{
    REDER_CLASS(CountingReflectionSystem, System::Object);

public:
    void ctor() {}
    bool TickRealtimeProbes() override
    {
        ++ticks;
        return true;
    }
    void Dispose() override { disposed = true; }
    int32_t ticks = 0;
    bool disposed = false;
};

// A broken one: every tick throws.
class ThrowingReflectionSystem final : public System::Object, public RederEngine::Experimental::Rendering::IRuntimeReflectionSystem
{
    REDER_CLASS(ThrowingReflectionSystem, System::Object);

public:
    void ctor() {}
    bool TickRealtimeProbes() override { ThrowNew<System::InvalidOperationException>(Str("probe tick broke")); }
    void Dispose() override {}
};

REDER_CLASS_BEGIN(ThrowingReflectionSystem, "ReflectionScripts", "ThrowingReflectionSystem")
    REDER_IMPLEMENTS(RederEngine::Experimental::Rendering::IRuntimeReflectionSystem);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(TickRealtimeProbes);
    REDER_METHOD_SIGNATURE(Dispose, void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(CountingReflectionSystem, "ReflectionScripts", "CountingReflectionSystem")
    REDER_IMPLEMENTS(RederEngine::Experimental::Rendering::IRuntimeReflectionSystem);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(TickRealtimeProbes);
    REDER_METHOD_SIGNATURE(Dispose, void());
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterReflectionScripts)
    REDER_ASSEMBLY_CLASS(CountingReflectionSystem);
    REDER_ASSEMBLY_CLASS(ThrowingReflectionSystem);
REDER_ASSEMBLY_END()
} // namespace ReflectionScripts

namespace
{
namespace api = RederEngine;
using AtlasManager = api::U2D::SpriteAtlasManager;

class RendererSpriteApiTest : public ScriptRenderBindingsTest
{
protected:
    void SetUp() override
    {
        ScriptRenderBindingsTest::SetUp();
        static std::once_flag once;
        std::call_once(once, [] {
            RegisterDebugInternalCalls();
            RegisterObjectInternalCalls();
            RegisterTextureInternalCalls();
            RegisterTexture2DInternalCalls();
            RegisterSpriteAtlasManagerInternalCalls();
            RegisterSpriteAtlasInternalCalls();
        });
    }
    void TearDown() override
    {
        StaticsOf<api::ReflectionProbe>() = {};
        StaticsOf<AtlasManager>() = {};
        ScriptRenderBindingsTest::TearDown();
    }

    static Ref<api::Texture2D> MakeTexture(int size)
    {
        Texture2D* texture = NewObject<Texture2D>(kMemTexture);
        texture->ResetToDefaults();
        texture->InitStorage(size, size, 4, 0, 1, 1);
        texture->AwakeAfterLoad(kAwakeAfterCreation);
        return static_cast<api::Texture2D*>(Managed(texture));
    }
    static Ref<api::Sprite> CreateSprite(Ref<api::Texture2D> texture, api::Rect rect, float pixelsPerUnit, api::Vector4 border = {0, 0, 0, 0})
    {
        return api::Sprite::Create(texture, rect, api::Vector2{0.5f, 0.5f}, pixelsPerUnit, 0, 0, border);
    }
    static ::Sprite& Native(const Ref<api::Sprite>& sprite) { return *static_cast<::Sprite*>(GetCachedPtr(sprite.Get())); }
    static ManagedClass* CoreClass(const char* nameSpace, const char* name)
    {
        return FindMonoManager()->FindClassInAssembly("RederEngine.CoreModule.dll", nameSpace, name);
    }
};

TEST_F(RendererSpriteApiTest, SortingOrderIsHeldIn16Bits)
{
    Ref<api::SpriteRenderer> renderer = static_cast<api::SpriteRenderer*>(Managed(&MakeComponent<::SpriteRenderer>("SpriteRenderer")));
    const std::pair<int32_t, int32_t> orders[] = {{40000, -25536}, {-1, -1}, {32767, 32767}, {32768, -32768}};
    for (auto [written, read] : orders)
    {
        renderer->set_sortingOrder(written);
        EXPECT_EQ(renderer->get_sortingOrder(), read) << written;
    }
}

TEST_F(RendererSpriteApiTest, MaterialReadTwiceIsOneInstanceThatSharedMaterialThenAnswers)
{
    Ref<api::SpriteRenderer> renderer = static_cast<api::SpriteRenderer*>(Managed(&MakeComponent<::SpriteRenderer>("SpriteRenderer")));
    Ref<api::Material> original = static_cast<api::Material*>(Managed(NewObject<Material>()));
    renderer->set_material(original);

    Ref<api::Material> first = renderer->get_material();
    Ref<api::Material> second = renderer->get_material();
    ASSERT_NE(first.Get(), nullptr);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_NE(first.Get(), original.Get());
    EXPECT_EQ(renderer->get_sharedMaterial().Get(), first.Get());
}

TEST_F(RendererSpriteApiTest, NullMaterialArrayAndPropertyBlockNameTheirParameters)
{
    Ref<api::SpriteRenderer> renderer = static_cast<api::SpriteRenderer*>(Managed(&MakeComponent<::SpriteRenderer>("SpriteRenderer")));
    EXPECT_EQ(ThrownParameter([&] { renderer->set_sharedMaterials(nullptr); }), "m");
    EXPECT_EQ(ThrownParameter([&] { renderer->GetPropertyBlock(nullptr); }), "dest");
}

TEST_F(RendererSpriteApiTest, SpriteRendererColourAndSpriteRoundTrip)
{
    Ref<api::SpriteRenderer> renderer = static_cast<api::SpriteRenderer*>(Managed(&MakeComponent<::SpriteRenderer>("SpriteRenderer")));
    renderer->set_color(api::Color{0.25f, 0.5f, 0.75f, 1.0f});
    api::Color color = renderer->get_color();
    EXPECT_FLOAT_EQ(color.g, 0.5f);
    EXPECT_FLOAT_EQ(color.b, 0.75f);
    Ref<api::Sprite> sprite = CreateSprite(MakeTexture(8), api::Rect{0, 0, 8, 8}, 100);
    renderer->set_sprite(sprite);
    EXPECT_EQ(renderer->get_sprite().Get(), sprite.Get());
}

TEST_F(RendererSpriteApiTest, SortingLayerValueOfTheDefaultAndUnknownLayersIsZero)
{
    EXPECT_EQ(api::SortingLayer::GetLayerValueFromID(0), 0);
    EXPECT_EQ(api::SortingLayer::GetLayerValueFromID(424242), 0);
}

TEST_F(RendererSpriteApiTest, SortingLayersListedBeforeTheDefaultOneAreNegative)
{
    // The stored form: no user tags, no layer names, then the sorting layers (name, unique ID).
    TestWriteTransfer out;
    out.Put<int32_t>(0);
    out.Put<int32_t>(0);
    const std::pair<std::string, uint32_t> layers[] = {{"Back", 7}, {"Default", 0}, {"Front", 9}};
    out.Put<int32_t>(int32_t(std::size(layers)));
    for (const auto& [name, id] : layers)
    {
        out.Put<int32_t>(int32_t(name.size()));
        out.Append(name.data(), name.size());
        out.Align();
        out.Put<uint32_t>(id);
    }
    TagManager* tags = NewObject<TagManager>();
    tags->ResetToDefaults();
    TestReadTransfer reader(out.bytes, 0, 2);
    tags->Transfer(reader);
    GameManager* previous = GetGameManagerByIndex(kManagerTagManager);
    SetGameManagerByIndex(kManagerTagManager, tags);

    EXPECT_EQ(api::SortingLayer::GetLayerValueFromID(7), -1);
    EXPECT_EQ(api::SortingLayer::GetLayerValueFromID(9), 1);
    EXPECT_EQ(api::SortingLayer::GetLayerValueFromID(0), 0);
    Ref<api::SpriteRenderer> renderer = static_cast<api::SpriteRenderer*>(Managed(&MakeComponent<::SpriteRenderer>("SpriteRenderer")));
    renderer->set_sortingLayerID(9);
    EXPECT_EQ(renderer->get_sortingLayerID(), 9);

    SetGameManagerByIndex(kManagerTagManager, previous);
}

TEST_F(RendererSpriteApiTest, ReflectionProbeEventsReachTheirHandlersByName)
{
    ManagedClass* klass = CoreClass("RederEngine", "ReflectionProbe");
    ASSERT_NE(klass, nullptr);
    System::Object* probe = NewManagedObject(klass);
    System::Object* cubemap = NewManagedObject(CoreClass("RederEngine", "Cubemap"));
    auto callProbeEvent = [&](int32_t event) {
        ManagedMethodCall call(klass, "CallReflectionProbeEvent");
        call.AddObject(probe);
        call.AddInt(event);
        System::Object* exception = nullptr;
        call.Invoke(&exception);
        EXPECT_EQ(exception, nullptr);
    };
    auto callDefault = [&] {
        ManagedMethodCall call(klass, "CallSetDefaultReflection");
        call.AddObject(cubemap);
        System::Object* exception = nullptr;
        call.Invoke(&exception);
        EXPECT_EQ(exception, nullptr);
    };

    // Without handlers nothing happens.
    callProbeEvent(0);
    callDefault();

    struct Seen
    {
        std::vector<std::pair<System::Object*, int32_t>> events;
        std::vector<System::Object*> cubemaps;
    } seen;
    Seen* record = &seen;
    StaticsOf<api::ReflectionProbe>().reflectionProbeChanged = api::ReflectionProbe::ProbeChangedHandler::FromLambda(
        [record](Ref<api::ReflectionProbe> p, int32_t event) { record->events.emplace_back(p.Get(), event); });
    StaticsOf<api::ReflectionProbe>().defaultReflectionSet =
        api::ReflectionProbe::DefaultReflectionSetHandler::FromLambda([record](Ref<api::Cubemap> c) { record->cubemaps.push_back(c.Get()); });
    callProbeEvent(0);
    callProbeEvent(1);
    callDefault();

    const std::vector<std::pair<System::Object*, int32_t>> expected = {{probe, 0}, {probe, 1}};
    EXPECT_EQ(seen.events, expected);
    EXPECT_EQ(seen.cubemaps, std::vector<System::Object*>{cubemap});
}

// The probe manager's reports reach the managed events once the player's hooks are installed.
TEST_F(RendererSpriteApiTest, TheEngineRaisesTheProbeEventsThroughItsHooks)
{
    const ReflectionProbeEventHooks saved = GetReflectionProbeEventHooks();
    InstallReflectionProbeScriptEvents();
    ::ReflectionProbe& probe = MakeComponent<::ReflectionProbe>("ReflectionProbe");
    ::Cubemap* cubemap = NewObject<::Cubemap>();
    std::vector<std::pair<System::Object*, int32_t>> events;
    std::vector<System::Object*> cubemaps;
    auto* seenEvents = &events;
    auto* seenCubemaps = &cubemaps;
    StaticsOf<api::ReflectionProbe>().reflectionProbeChanged = api::ReflectionProbe::ProbeChangedHandler::FromLambda(
        [seenEvents](Ref<api::ReflectionProbe> p, int32_t event) { seenEvents->emplace_back(p.Get(), event); });
    StaticsOf<api::ReflectionProbe>().defaultReflectionSet =
        api::ReflectionProbe::DefaultReflectionSetHandler::FromLambda([seenCubemaps](Ref<api::Cubemap> c) { seenCubemaps->push_back(c.Get()); });

    GetReflectionProbeEventHooks().probeEvent(probe, 0);
    GetReflectionProbeEventHooks().defaultReflectionSet(cubemap->GetInstanceID());
    const std::vector<std::pair<System::Object*, int32_t>> expected = {{Managed(&probe), 0}};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(cubemaps, std::vector<System::Object*>{Managed(cubemap)});

    StaticsOf<api::ReflectionProbe>().reflectionProbeChanged = nullptr;
    StaticsOf<api::ReflectionProbe>().defaultReflectionSet = nullptr;
    DestroyObject(cubemap);
    GetReflectionProbeEventHooks() = saved;
}

TEST_F(RendererSpriteApiTest, CreateChecksTheRectangleAndTheScale)
{
    Ref<api::Texture2D> texture = MakeTexture(64);
    EXPECT_NE(CreateSprite(texture, api::Rect{0, 0, 64, 64}, 100).Get(), nullptr);
    EXPECT_EQ(ThrownText([&] { CreateSprite(texture, api::Rect{0, 0, 65, 64}, 100); }),
              "System.ArgumentException: Could not create sprite (0, 0, 65, 64) from a 64x64 texture.");
    EXPECT_EQ(ThrownText([&] { CreateSprite(texture, api::Rect{0, 1, 64, 64}, 100); }).rfind("System.ArgumentException", 0), 0u);
    EXPECT_EQ(ThrownText([&] { CreateSprite(texture, api::Rect{0, 0, 8, 8}, 0); }),
              "System.ArgumentException: pixelsPerUnit must be set to a positive non-zero value.");
    EXPECT_EQ(ThrownText([&] { CreateSprite(texture, api::Rect{0, 0, 8, 8}, -1); }).rfind("System.ArgumentException", 0), 0u);
    EXPECT_NE(CreateSprite(texture, api::Rect{0, 0, 8, 8}, 0.01f).Get(), nullptr);
    // Negative corners and a NaN scale are the engine's to judge.
    EXPECT_EQ(ThrownText([&] { CreateSprite(texture, api::Rect{-4, -4, 8, 8}, 100); }), "");
    EXPECT_EQ(ThrownText([&] { CreateSprite(texture, api::Rect{0, 0, 8, 8}, std::nanf("")); }), "");
}

TEST_F(RendererSpriteApiTest, CreateFromADestroyedTextureGivesNull)
{
    Ref<api::Texture2D> texture = MakeTexture(64);
    DestroyObject(static_cast<Object*>(GetCachedPtr(texture.Get())));
    EXPECT_EQ(CreateSprite(texture, api::Rect{0, 0, 8, 8}, 100).Get(), nullptr);
    EXPECT_EQ(CreateSprite(nullptr, api::Rect{0, 0, 8, 8}, 100).Get(), nullptr);
}

TEST_F(RendererSpriteApiTest, PackedSpritesReportTheirRectangleOnlyInRectangleMode)
{
    Ref<api::Sprite> sprite = CreateSprite(MakeTexture(64), api::Rect{0, 0, 16, 16}, 100);
    SpriteRenderData& data = Native(sprite).GetSpriteRenderData();
    data.textureRect = Rectf(3, 4, 10, 12);
    struct Case { uint32_t settings; float x, width; };
    const Case cases[] = {{1u, 0, 0}, {3u, 3, 10}, {0u, 3, 10}};
    for (const Case& c : cases)
    {
        data.settingsRaw = c.settings;
        api::Rect rect = sprite->get_textureRect();
        EXPECT_FLOAT_EQ(rect.m_XMin, c.x) << c.settings;
        EXPECT_FLOAT_EQ(rect.m_Width, c.width) << c.settings;
    }
}

TEST_F(RendererSpriteApiTest, TheRawPackingAndGeometryMembersAreHiddenFromScripts)
{
    for (const char* name : {"GetPackingMode", "GetPackingRotation", "GetPacked", "GetTextureRect", "GetInnerUVs", "GetOuterUVs", "GetPadding", "CreateSprite"})
    {
        ManagedMethod* method = FindManagedMethodInClass(api::Sprite::ClassOf(), name, -1, kMethodLookupDeclaredOnly);
        ASSERT_NE(method, nullptr) << name;
        EXPECT_EQ(method->access & kFieldAccessMask, kFieldPrivate) << name;
    }
    for (const char* name : {"get_packed", "get_textureRect", "Create"})
        EXPECT_EQ(FindManagedMethodInClass(api::Sprite::ClassOf(), name, -1, kMethodLookupDeclaredOnly)->access & kFieldAccessMask, kFieldPublic) << name;
}

TEST_F(RendererSpriteApiTest, MinSizeAddsTheBorderInPairs)
{
    Ref<api::Sprite> sprite = CreateSprite(MakeTexture(64), api::Rect{0, 0, 32, 32}, 100, api::Vector4{4, 2, 6, 8});
    api::Vector2 size = api::SpriteLayoutData::GetMinSize(sprite);
    EXPECT_FLOAT_EQ(size.x, 10);
    EXPECT_FLOAT_EQ(size.y, 10);
    EXPECT_EQ(ThrownText([] { api::SpriteLayoutData::GetMinSize(nullptr); }).rfind("System.NullReferenceException", 0), 0u);
}

TEST_F(RendererSpriteApiTest, RequestAtlasWithoutListenerAnswersFalseAndMakesNoCallback)
{
    EXPECT_FALSE(AtlasManager::RequestAtlas(Str("tag")));
    EXPECT_EQ(StaticsOf<AtlasManager>().registerCallback.Get(), nullptr);
}

TEST_F(RendererSpriteApiTest, RequestsPassOneCallbackThatRegistersTheAtlas)
{
    SpriteAtlas* atlas = NewObject<SpriteAtlas>(kMemBaseObject);
    atlas->SetTag("heroes");
    Ref<api::U2D::SpriteAtlas> managedAtlas = static_cast<api::U2D::SpriteAtlas*>(Managed(atlas));
    struct Seen
    {
        std::vector<System::Object*> callbacks;
        System::Object* atlas;
    } seen{{}, managedAtlas.Get()};
    Seen* record = &seen;
    StaticsOf<AtlasManager>().atlasRequested =
        AtlasManager::AtlasRequestedHandler::FromLambda([record](Ref<System::String>, Ref<AtlasManager::AtlasCallback> callback) {
            record->callbacks.push_back(callback.Get());
            callback->Invoke(static_cast<api::U2D::SpriteAtlas*>(record->atlas));
        });
    int registered = 0;
    int* count = &registered;
    AtlasManager::add_onAtlasRegistered(AtlasManager::AtlasCallback::FromLambda([count](Ref<api::U2D::SpriteAtlas>) { ++*count; }));

    EXPECT_TRUE(AtlasManager::RequestAtlas(Str("heroes")));
    EXPECT_TRUE(AtlasManager::RequestAtlas(Str("heroes")));

    ASSERT_EQ(seen.callbacks.size(), 2u);
    EXPECT_EQ(seen.callbacks[0], seen.callbacks[1]);
    const dynamic_array<InstanceID>* listed = GetSpriteAtlasManager().GetRegisteredAtlases("heroes");
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->size(), 1u);
    // The engine's "PostRegisteredAtlas" ran once per registration.
    EXPECT_EQ(registered, 2);
}

TEST_F(RendererSpriteApiTest, HandlerAddedTwiceRunsTwiceAndRemovedOnceRunsOnce)
{
    int calls = 0;
    int* count = &calls;
    Ref<AtlasManager::AtlasCallback> handler = AtlasManager::AtlasCallback::FromLambda([count](Ref<api::U2D::SpriteAtlas>) { ++*count; });
    AtlasManager::add_onAtlasRegistered(handler);
    AtlasManager::add_onAtlasRegistered(handler);
    AtlasManager::PostRegisteredAtlas(nullptr);
    EXPECT_EQ(calls, 2);
    AtlasManager::remove_onAtlasRegistered(handler);
    AtlasManager::PostRegisteredAtlas(nullptr);
    EXPECT_EQ(calls, 3);
}

TEST_F(RendererSpriteApiTest, ThrowingListenerIsLoggedByTheEngine)
{
    StaticsOf<AtlasManager>().atlasRequested = AtlasManager::AtlasRequestedHandler::FromLambda(
        [](Ref<System::String>, Ref<AtlasManager::AtlasCallback>) { ThrowNew<System::InvalidOperationException>(Str("no atlas")); });
    // The previous hooks are the engine's calls into the managed class.
    SpriteAtlasManagerScripts engine = SetSpriteAtlasManagerScripts({nullptr, nullptr});
    SetSpriteAtlasManagerScripts(engine);
    LogCapture log;
    EXPECT_EQ(engine.requestAtlas("heroes"), kSpriteAtlasRequestThrew);
    EXPECT_NE(log.ConsoleText().find("Sprite Atlas : Exception triggering SpriteAtlasManager.atlasRequested callback."), std::string::npos)
        << log.ConsoleText();
}

TEST_F(RendererSpriteApiTest, TheEngineTicksTheReflectionSystemTheScriptsSet)
{
    using namespace api::Experimental::Rendering;
    static std::once_flag once;
    std::call_once(once, [] { LoadManagedAssembly({"ReflectionScripts.dll", &ReflectionScripts::RegisterReflectionScripts}); });
    InstallBuiltinReflectionSystem();
    Ref<ScriptableRuntimeReflectionSystemWrapper> wrapper = ScriptableRuntimeReflectionSystemSettings::get_Internal_ScriptableRuntimeReflectionSystemSettings_instance();
    EXPECT_NE(nullptr, Cast<BuiltinRuntimeReflectionSystem>(wrapper->get_implementation()).Get()) << "the engine installs the built-in one";

    Ref<ReflectionScripts::CountingReflectionSystem> own = New<ReflectionScripts::CountingReflectionSystem>();
    ScriptableRuntimeReflectionSystemSettings::set_Internal_ScriptableRuntimeReflectionSystemSettings_system(own);
    TickReflectionProbesBeforeRender();
    TickReflectionProbesBeforeRender();
    EXPECT_EQ(2, own->ticks);

    InstallBuiltinReflectionSystem();
    EXPECT_TRUE(own->disposed) << "the replaced system is disposed";

    // A system that throws is reported each frame, and the frame goes on.
    ScriptableRuntimeReflectionSystemSettings::set_Internal_ScriptableRuntimeReflectionSystemSettings_system(New<ReflectionScripts::ThrowingReflectionSystem>());
    LogCapture log;
    TickReflectionProbesBeforeRender();
    TickReflectionProbesBeforeRender();
    size_t reported = 0;
    for (const std::string& message : log.Messages())
        reported += message.find("probe tick broke") != std::string::npos ? 1 : 0;
    EXPECT_EQ(2u, reported) << log.ConsoleText();
    InstallBuiltinReflectionSystem();
}

TEST_F(RendererSpriteApiTest, TheReflectionSystemFollowsTheEngineEventsFromModuleStartToStop)
{
    using namespace api::Experimental::Rendering;
    GlobalCallbacks& events = GetGlobalCallbacks();
    RegisterRuntimeReflectionSystem();
    EXPECT_TRUE(events.didLoadScriptingAssemblies.IsRegistered(&InstallBuiltinReflectionSystem));
    EXPECT_TRUE(events.engineStartedGraphics.IsRegistered(&InstallBuiltinReflectionSystem));
    EXPECT_TRUE(events.beforeFirstSceneLoad.IsRegistered(&RefreshReflectionSystemInstance));

    // Module stop drops the managed instance with the registrations.
    UnregisterRuntimeReflectionSystem();
    EXPECT_FALSE(events.didLoadScriptingAssemblies.IsRegistered(&InstallBuiltinReflectionSystem));
    EXPECT_FALSE(events.engineStartedGraphics.IsRegistered(&InstallBuiltinReflectionSystem));
    EXPECT_FALSE(events.beforeFirstSceneLoad.IsRegistered(&RefreshReflectionSystemInstance));
    EXPECT_EQ(nullptr, GetReflectionSystemInstance());

    RegisterRuntimeReflectionSystem();
    events.engineStartedGraphics.InvokeCallbacks();
    events.beforeFirstSceneLoad.InvokeCallbacks();
    Ref<ScriptableRuntimeReflectionSystemWrapper> wrapper = ScriptableRuntimeReflectionSystemSettings::get_Internal_ScriptableRuntimeReflectionSystemSettings_instance();
    EXPECT_EQ(static_cast<System::Object*>(wrapper.Get()), GetReflectionSystemInstance());
    EXPECT_NE(nullptr, Cast<BuiltinRuntimeReflectionSystem>(wrapper->get_implementation()).Get());
}
} // namespace
