// Script calls on the render context's cameras and on culling-group disposal, through the
// registered bodies.
#include "api/core/BootConfigData.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/ScriptableRenderContext.h"
#include "engine/render/camera/RenderContextHandout.h"
#include "engine/render/camera/ScriptableRenderContextBindings.h"
#include "engine/render/culling/CullingGroup.h"
#include "engine/render/loops/SceneCullingKernels.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/bindings/RenderContextABI.h"
#include "engine/render/bindings/tests/BindingsTestSupport.h"

namespace
{
class RenderContextBindingsTest : public RenderBindingsTest
{
protected:
    void SetUp() override
    {
        RenderBindingsTest::SetUp();
        ClearLogStringOnce();
    }

    size_t CountMessage(const std::string& text) const
    {
        size_t count = 0;
        for (const std::string& message : m_Log.Messages())
            count += message == text ? 1 : 0;
        return count;
    }

    // Any wrapper class without a finaliser will do: its first field holds the native address.
    static System::Object* NewWrapper(void* address)
    {
        auto* wrapper = static_cast<RederEngine::BootConfigData*>(NewUnbound("RederEngine", "BootConfigData"));
        wrapper->m_Ptr = address;
        return wrapper;
    }
};

TEST_F(RenderContextBindingsTest, AHandedOutContextAnswersItsCamerasAndLogsABadIndexOnce)
{
    ScriptableRenderContext context;
    dynamic_array<Camera*> cameras(kMemTempAlloc);
    Camera* camera = NewObject<Camera>();
    cameras.push_back(camera);
    context.SetActiveCameras(&cameras);
    const icall::ScriptableRenderContextABI handle{&context};
    {
        RenderContextHandout handout(context);
        EXPECT_EQ(Body<icall::ScriptableRenderContext_GetNumberOfCameras_Internal_Injected>()(&handle), 1);
        System::Object* managed = Body<icall::ScriptableRenderContext_GetCamera_Internal_Injected>()(&handle, 0);
        ASSERT_NE(managed, nullptr);
        EXPECT_EQ(GetCachedPtr(managed), camera);
        EXPECT_EQ(Body<icall::ScriptableRenderContext_GetCamera_Internal_Injected>()(&handle, -1), nullptr);
        EXPECT_EQ(Body<icall::ScriptableRenderContext_GetCamera_Internal_Injected>()(&handle, -1), nullptr);
        EXPECT_EQ(Body<icall::ScriptableRenderContext_GetCamera_Internal_Injected>()(&handle, 1), nullptr);
    }
    EXPECT_EQ(CountMessage("Index -1 is out of bounds"), 1u);
    EXPECT_EQ(CountMessage("Index 1 is out of bounds"), 1u);
    context.SetActiveCameras(nullptr);
}

// An address no running loop handed out (a finished loop's, or made up) is never read.
TEST_F(RenderContextBindingsTest, AnAddressNoRunningLoopHandedOutHasNoCameras)
{
    ScriptableRenderContext context;
    dynamic_array<Camera*> cameras(kMemTempAlloc);
    cameras.push_back(NewObject<Camera>());
    context.SetActiveCameras(&cameras);
    { RenderContextHandout finished(context); }
    int notAContext = 0;
    const icall::ScriptableRenderContextABI handles[] = {{&context}, {&notAContext}, {nullptr}};
    for (const auto& handle : handles)
    {
        EXPECT_EQ(Body<icall::ScriptableRenderContext_GetNumberOfCameras_Internal_Injected>()(&handle), 0);
        EXPECT_EQ(Body<icall::ScriptableRenderContext_GetCamera_Internal_Injected>()(&handle, 0), nullptr);
    }
    EXPECT_EQ(CountMessage("Trying to access invalid active cameras pointer"), 1u);
    context.SetActiveCameras(nullptr);
}

TEST_F(RenderContextBindingsTest, CullingGroupsAreDisposedAtOnceOrByTheMainThreadAfterAFinalizer)
{
    CreateCullingGroupManager();
    auto* disposed = new CullingGroup();
    disposed->SetEnabled(true);
    auto* finalized = new CullingGroup();
    finalized->SetEnabled(true);
    ASSERT_EQ(GetCullingGroupManager()->GetGroups().size(), 2u);

    Body<icall::CullingGroup_DisposeInternal>()(NewWrapper(disposed));
    EXPECT_EQ(GetCullingGroupManager()->GetGroups().size(), 1u);

    Body<icall::CullingGroup_FinalizerFailure>()(NewWrapper(finalized));
    EXPECT_TRUE(m_Log.HasMessage(
        "Culling group was not disposed. You have to call Dispose explicitly from the main thread. This will likely result in a crash."));
    EXPECT_EQ(GetCullingGroupManager()->GetGroups().size(), 1u) << "the finaliser thread leaves the list alone";
    DestroyCullingGroupManager(); // the main thread's clean-up frees it

    EXPECT_EQ(ThrownText([] { Body<icall::CullingGroup_DisposeInternal>()(NewWrapper(nullptr)); }),
              "System.ArgumentNullException: Value cannot be null.\nParameter name: _reder_self");
}

// A script's handler disposing its own group in the first batch: the second batch is not sent to
// the disposed group, which the next cull frees.
TEST_F(RenderContextBindingsTest, AGroupDisposedByItsOwnEventsGetsNoMore)
{
    static int s_Batches;
    s_Batches = 0;
    CreateCullingGroupManager();
    GetCullingGroupManager()->SetSendEventsFunction([](CullingGroup& group, const CullingGroupStateChange*, int32_t) {
        ++s_Batches;
        Body<icall::CullingGroup_DisposeInternal>()(NewWrapper(&group));
    });
    Camera* camera = NewObject<Camera>();
    auto* group = new CullingGroup();
    group->SetTargetCamera(camera->GetInstanceID());
    group->SetEnabled(true);
    SceneCullingParameters parameters;
    GetCullingGroupManager()->CullAndSendEvents(parameters, camera->GetInstanceID(), JobFence());
    EXPECT_EQ(s_Batches, 1);
    GetCullingGroupManager()->CullAndSendEvents(parameters, camera->GetInstanceID(), JobFence());
    EXPECT_EQ(s_Batches, 1);
    EXPECT_TRUE(GetCullingGroupManager()->GetGroups().empty());
    DestroyCullingGroupManager();
    DestroyObject(camera);
}

// A handler of one group renders another camera, and a handler there disposes the first group
// while its batches are still being sent: it gets no second batch and lives until no sending
// refers to it; the next cull frees it.
TEST_F(RenderContextBindingsTest, AGroupDisposedFromANestedCameraCullGetsNoMore)
{
    static Camera* s_Inner;
    static CullingGroup* s_Outer;
    static int s_OuterBatches;
    static bool s_Disposed;
    s_OuterBatches = 0;
    s_Disposed = false;
    CreateCullingGroupManager();
    GetCullingGroupManager()->SetSendEventsFunction([](CullingGroup& group, const CullingGroupStateChange*, int32_t) {
        static SceneCullingParameters s_Parameters;
        if (&group == s_Outer)
        {
            ++s_OuterBatches;
            GetCullingGroupManager()->CullAndSendEvents(s_Parameters, s_Inner->GetInstanceID(), JobFence());
        }
        else if (!s_Disposed)
        {
            s_Disposed = true;
            Body<icall::CullingGroup_DisposeInternal>()(NewWrapper(s_Outer));
        }
    });
    Camera* outerCamera = NewObject<Camera>();
    s_Inner = NewObject<Camera>();
    s_Outer = new CullingGroup();
    s_Outer->SetTargetCamera(outerCamera->GetInstanceID());
    s_Outer->SetEnabled(true);
    CullingGroup inner;
    inner.SetTargetCamera(s_Inner->GetInstanceID());
    inner.SetEnabled(true);

    SceneCullingParameters parameters;
    GetCullingGroupManager()->CullAndSendEvents(parameters, outerCamera->GetInstanceID(), JobFence());
    EXPECT_EQ(s_OuterBatches, 1);
    EXPECT_EQ(GetCullingGroupManager()->GetGroups(), std::vector<CullingGroup*>{&inner});
    GetCullingGroupManager()->CullAndSendEvents(parameters, outerCamera->GetInstanceID(), JobFence());
    EXPECT_EQ(s_OuterBatches, 1);
    inner.SetEnabled(false);
    DestroyCullingGroupManager();
    DestroyObject(s_Inner);
    DestroyObject(outerCamera);
}
} // namespace
