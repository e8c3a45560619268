#include "engine/animation/clips/tests/AnimationClipsFixture.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include "engine/animation/clips/AnimationEvents.h"
#include "engine/animation/runtime/MuscleClipImage.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"
#include "engine/scripting/services/MonoBehaviourHooks.h"

namespace clips_fixture
{
REDER_CLASS_BEGIN(AnimationEvent, "RederEngine", "AnimationEvent")
REDER_CLASS_END()
REDER_CLASS_BEGIN(AnimatedScript, "Game", "AnimatedScript")
    REDER_FIELD(speed);
    REDER_FIELD(count);
    REDER_FIELD(on);
    REDER_FIELD(day);
    REDER_FIELD(partner);
REDER_CLASS_END()
REDER_CLASS_BEGIN(EventReceiver, "Game", "EventReceiver")
    REDER_METHOD(Step);
    REDER_METHOD(OnAnimatorMove);
    REDER_METHOD(OnAnimatorIK);
    REDER_METHOD(TakeFloat);
    REDER_METHOD(TakeInt);
    REDER_METHOD(TakeString);
    REDER_METHOD(TakeObject);
    REDER_METHOD(TakeEvent);
    REDER_METHOD(TakeDay);
    REDER_METHOD(TwoParameters);
    REDER_METHOD(TakeReceiver);
REDER_CLASS_END()

void EventReceiver::Step()
{
    s_Calls.push_back({"Step", ""});
    if (s_OnStep != nullptr)
        s_OnStep();
}
void EventReceiver::OnAnimatorMove()
{
    s_Calls.push_back({"OnAnimatorMove", ""});
}
void EventReceiver::OnAnimatorIK(int32_t layer)
{
    s_Calls.push_back({"OnAnimatorIK", std::to_string(layer)});
}
void EventReceiver::TakeFloat(float value)
{
    s_Calls.push_back({"TakeFloat", std::to_string(value)});
}
void EventReceiver::TakeInt(int32_t value)
{
    s_Calls.push_back({"TakeInt", std::to_string(value)});
}
void EventReceiver::TakeString(Ref<System::String> value)
{
    s_Calls.push_back({"TakeString", value ? ManagedStringToCoreString(value.Get()).c_str() : "null"});
}
void EventReceiver::TakeObject(Ref<RederEngine::Object> value)
{
    s_LastObject = value.Get();
    s_Calls.push_back({"TakeObject", value.Get() != nullptr ? "object" : "null"});
}
void EventReceiver::TakeEvent(Ref<AnimationEvent> value)
{
    const uint8_t* block = reinterpret_cast<const uint8_t*>(value.Get()) + kManagedObjectHeaderSize;
    s_LastEventBlock.assign(block, block + kManagedAnimationEventFieldBytes);
    s_Calls.push_back({"TakeEvent", ManagedStringToCoreString(value->functionName.Get()).c_str()});
}
void EventReceiver::TakeDay(System::DayOfWeek value)
{
    s_Calls.push_back({"TakeDay", std::to_string(int(value))});
}
void EventReceiver::TakeReceiver(Ref<EventReceiver>)
{
    s_Calls.push_back({"TakeReceiver", ""});
}
void EventReceiver::TwoParameters(float, int32_t)
{
    s_Calls.push_back({"TwoParameters", ""});
}

namespace
{
REDER_ASSEMBLY_BEGIN(RegisterAnimationModuleAssembly)
    REDER_ASSEMBLY_CLASS(AnimationEvent);
REDER_ASSEMBLY_END()
REDER_ASSEMBLY_BEGIN(RegisterAnimationGameAssembly)
    REDER_ASSEMBLY_CLASS(EventReceiver);
    REDER_ASSEMBLY_CLASS(AnimatedScript);
REDER_ASSEMBLY_END()

constexpr const char* kAnimationModuleAssembly = "RederEngine.AnimationModule.dll";
constexpr const char* kAnimationGameAssembly = "Assembly-Animation.dll";

void LoadAnimationAssemblies()
{
    static std::once_flag once;
    std::call_once(once, [] {
        LoadFixtureAssemblies();
        LoadManagedAssembly({kAnimationModuleAssembly, RegisterAnimationModuleAssembly});
        LoadManagedAssembly({kAnimationGameAssembly, RegisterAnimationGameAssembly});
    });
}

int g_ModifyCount = 0;
int g_DeleteCount = 0;
} // namespace
} // namespace clips_fixture

using services_fixture::TextMesh;

void AnimationClipsTest::RegisterMoreClasses()
{
    MonoManager::RegisterClass("Core");
    RegisterScriptComponentClasses();
    Motion::RegisterClass("Animation");
    AnimationClip::RegisterClass("Animation");
}

void AnimationClipsTest::RegisterMessageCallbacks()
{
    RegisterMonoBehaviourMessageHandler();
    GetMessageHandler().RegisterMessageCallback(
        TypeOf<TextMesh>(), kDidModifyMotion, [](Object*, int32_t, const MessageData&) { ++clips_fixture::g_ModifyCount; }, nullptr);
    GetMessageHandler().RegisterMessageCallback(
        TypeOf<TextMesh>(), kDidDeleteMotion, [](Object*, int32_t, const MessageData&) { ++clips_fixture::g_DeleteCount; }, nullptr);
}

void AnimationClipsTest::SetUp()
{
    clips_fixture::EventReceiver::s_Calls.clear();
    clips_fixture::EventReceiver::s_LastObject = nullptr;
    clips_fixture::EventReceiver::s_LastEventBlock.clear();
    clips_fixture::g_ModifyCount = 0;
    clips_fixture::g_DeleteCount = 0;
    clips_fixture::LoadAnimationAssemblies();
    ServicesObjectTest::SetUp();
    InstallManagedObjectBinding();
    m_Manager = NewAwakeMonoManager(
        {kEngineAssembly, kCoreModuleAssembly, kFixtureModuleAssembly, clips_fixture::kAnimationModuleAssembly, clips_fixture::kAnimationGameAssembly},
        {2, 2, 2, 2, 1});
}

void AnimationClipsTest::TearDown()
{
    m_UserLinkLists.clear();
    m_UserLinks.clear();
    DestroyLeftoverObjects({m_Manager});
    DestroyObject(m_Manager);
    m_Manager = nullptr;
    UnloadScriptingDomain();
    ServicesObjectTest::TearDown();
}

AnimationClip& AnimationClipsTest::NewClip()
{
    return *NewObject<AnimationClip>(kMemAnimation);
}

Reder::Component& AnimationClipsTest::NewUser()
{
    GameObject& holder = NewGameObject("user");
    return *Add<TextMesh>(holder);
}

ObjectLinkList& AnimationClipsTest::NewUserLinks()
{
    m_UserLinkLists.push_back(std::make_unique<ObjectLinkList>(&NewUser()));
    return *m_UserLinkLists.back();
}

ObjectLink& AnimationClipsTest::NewUserLink()
{
    m_UserLinks.push_back(std::make_unique<ObjectLink>(&NewUser()));
    return *m_UserLinks.back();
}

int AnimationClipsTest::ModifyCount() const
{
    return clips_fixture::g_ModifyCount;
}

int AnimationClipsTest::DeleteCount() const
{
    return clips_fixture::g_DeleteCount;
}

MonoBehaviour& AnimationClipsTest::AddScript(GameObject& gameObject, ManagedClass* klass)
{
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(AddComponentUnchecked(gameObject, ::TypeOf<MonoBehaviour>()));
    behaviour.SetScriptClass(klass);
    return behaviour;
}

ClipMuscleConstant* AnimationClipsTest::MakeFilledMuscleClip(RuntimeBaseAllocator& allocator)
{
    ClipMuscleConstant* clip = CreateDefaultMuscleClip(allocator);
    Clip* curves = CreateEmptyClip(allocator);
    clip->m_Clip = curves;
    const float times[] = {-FLT_MAX, 0.0f, 1.0f, 2.0f, std::numeric_limits<float>::infinity()};
    uint32_t* words = allocator.ConstructArray<uint32_t>(10, 4);
    for (int i = 0; i < 5; ++i)
    {
        std::memcpy(&words[2 * i], &times[i], 4);
        words[2 * i + 1] = 0;
    }
    curves->m_StreamedClip.dataSize = 10;
    curves->m_StreamedClip.data = words;
    curves->m_StreamedClip.curveCount = 1;
    float* samples = allocator.ConstructArray<float>(6, 4);
    for (int i = 0; i < 6; ++i)
        samples[i] = float(i);
    curves->m_DenseClip.m_FrameCount = 3;
    curves->m_DenseClip.m_CurveCount = 2;
    curves->m_DenseClip.m_SampleRate = 30.0f;
    curves->m_DenseClip.m_SampleArraySize = 6;
    curves->m_DenseClip.m_SampleArray = samples;
    float* constants = allocator.ConstructArray<float>(2, 4);
    constants[0] = 7.0f;
    constants[1] = 8.0f;
    curves->m_ConstantClip.curveCount = 2;
    curves->m_ConstantClip.data = constants;
    ValueDelta* deltas = allocator.ConstructArray<ValueDelta>(3, 4);
    for (int i = 0; i < 3; ++i)
        deltas[i] = ValueDelta{float(i), float(i + 1)};
    clip->m_ValueArrayCount = 3;
    clip->m_ValueArrayDelta = deltas;
    float* pose = allocator.ConstructArray<float>(4, 4);
    for (int i = 0; i < 4; ++i)
        pose[i] = float(10 + i);
    clip->m_ValueArrayReferencePoseCount = 4;
    clip->m_ValueArrayReferencePose = pose;
    clip->m_IndexArray[7] = 3;
    clip->m_StopTime = 2.5f;
    clip->m_LoopTime = true;
    return clip;
}
