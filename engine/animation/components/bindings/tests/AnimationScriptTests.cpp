// The animation module as scripts reach it: legacy states through their wrappers (which go null
// with their state), the out-of-bounds index, the Animator's parameters by name, a humanoid's IK
// goals set inside OnAnimatorIK, and the animation playables and output that scripts make in a
// graph.
#include <gtest/gtest.h>
#include <bit>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>
#include "api/animation/Animation.h"
#include "api/animation/AnimationModule.h"
#include "api/animation/AnimationPlayables.h"
#include "api/core/CoreModule.h"
#include "api/core/GameObject.h"
#include "engine/animation/clips/AnimationClip.h"
#include "engine/animation/components/Animation.h"
#include "engine/animation/components/Animator.h"
#include "engine/animation/components/AnimatorController.h"
#include "engine/animation/components/AnimatorOverrideController.h"
#include "engine/animation/components/AnimatorControllerPlayable.h"
#include "engine/animation/components/AnimationPlayable.h"
#include "engine/animation/components/AnimationPlayableOutput.h"
#include "engine/animation/components/AnimationPosePlayable.h"
#include "engine/animation/components/AnimatorPasses.h"
#include "engine/animation/components/AvatarMask.h"
#include "engine/animation/runtime/AvatarConstant.h"
#include "engine/animation/runtime/HumanCurveAttributes.h"
#include "engine/animation/runtime/tests/HumanFixture.h"
#include "engine/animation/runtime/ControllerBuilder.h"
#include "engine/core/hash/Crc32.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/animation/components/GenericAnimationBindingCache.h"
#include "engine/animation/components/StateMachineBehaviourMessages.h"
#include "engine/animation/components/bindings/AnimationBindings.h"
#include "engine/animation/playables/PlayableGraph.h"
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/animation/AnimationModuleInterface.h"
#include "engine/animation/playables/PlayableGraphManager.h"
#include "engine/animation/playables/PlayableOutput.h"
#include "engine/animation/playables/ScriptPlayables.h"
#include "engine/animation/components/bindings/AnimationABI.h"
#include "engine/animation/components/bindings/AnimationPlayableABI.h"
#include "engine/scripting/runtime/InternalCall.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/ComponentRequirements.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/MonoManager.h"
#include "engine/scripting/ScriptingBridge.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/behaviours/MonoScriptCache.h"
#include "engine/scripting/lookup/ModuleLookupTables.h"
#include "engine/scripting/bindings/InternalCallRegistration.h"
#include "engine/scripting/bindings/core/CoreBindings.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/testing/ThrownExceptionText.h"
#include "engine/scripting/services/MonoBehaviourHooks.h"

namespace RE = RederEngine;

namespace animation_script_tests
{
class EnterBehaviour : public RE::StateMachineBehaviour
{
    REDER_CLASS(EnterBehaviour, RE::StateMachineBehaviour);
    void OnStateEnter(Ref<RE::Animator>, RE::AnimatorStateInfo, int32_t) {}
};
class WrongBehaviour : public RE::StateMachineBehaviour
{
    REDER_CLASS(WrongBehaviour, RE::StateMachineBehaviour);
    void OnStateEnter(Ref<RE::Animator>, int32_t, int32_t) {}
    void OnStateMachineEnter(Ref<RE::Animator>, int32_t) {}
};
// Loosely typed parameters fit; a one-parameter OnStateExit does not.
class LooseBehaviour : public RE::StateMachineBehaviour
{
    REDER_CLASS(LooseBehaviour, RE::StateMachineBehaviour);
    void OnStateEnter(Ref<System::Object>, RE::AnimatorStateInfo, Ref<System::Object>) {}
    void OnStateExit(Ref<RE::Animator>) {}
};
class MiddleBehaviour : public RE::StateMachineBehaviour
{
    REDER_CLASS(MiddleBehaviour, RE::StateMachineBehaviour);
    void OnStateUpdate(Ref<RE::Animator>, RE::AnimatorStateInfo, int32_t, RE::Animations::AnimatorControllerPlayable) {}
};
class DerivedBehaviour : public MiddleBehaviour
{
    REDER_CLASS(DerivedBehaviour, MiddleBehaviour);
};

REDER_CLASS_BEGIN(EnterBehaviour, "", "EnterBehaviour")
    REDER_METHOD(OnStateEnter);
REDER_CLASS_END()
REDER_CLASS_BEGIN(WrongBehaviour, "", "WrongBehaviour")
    REDER_METHOD(OnStateEnter);
    REDER_METHOD(OnStateMachineEnter);
REDER_CLASS_END()
REDER_CLASS_BEGIN(LooseBehaviour, "", "LooseBehaviour")
    REDER_METHOD(OnStateEnter);
    REDER_METHOD(OnStateExit);
REDER_CLASS_END()
REDER_CLASS_BEGIN(MiddleBehaviour, "", "MiddleBehaviour")
    REDER_METHOD(OnStateUpdate);
REDER_CLASS_END()
REDER_CLASS_BEGIN(DerivedBehaviour, "", "DerivedBehaviour")
REDER_CLASS_END()

// What the message methods of the recording behaviours received, in call order.
struct BehaviourCall
{
    std::string message;
    System::Object* behaviour;
    System::Object* animator;
    int32_t fullPathOrHash;
    int32_t layer;
    bool withPlayable;
};
std::vector<BehaviourCall> g_Calls;
// An awaking ResettingBehaviour empties this controller's behaviour list.
AnimatorController* g_ResetOnAwake = nullptr;

class FullFormBehaviour : public RE::StateMachineBehaviour
{
    REDER_CLASS(FullFormBehaviour, RE::StateMachineBehaviour);
    void OnStateEnter(Ref<RE::Animator> animator, RE::AnimatorStateInfo info, int32_t layer, RE::Animations::AnimatorControllerPlayable playable)
    {
        g_Calls.push_back({"enter", this, animator.Get(), info.m_FullPath, layer, playable.m_Handle.m_Handle != nullptr});
    }
    void OnStateMachineEnter(Ref<RE::Animator> animator, int32_t hash, RE::Animations::AnimatorControllerPlayable playable)
    {
        g_Calls.push_back({"machine enter", this, animator.Get(), hash, -1, playable.m_Handle.m_Handle != nullptr});
    }
};
class ShortFormBehaviour : public RE::StateMachineBehaviour
{
    REDER_CLASS(ShortFormBehaviour, RE::StateMachineBehaviour);
    void OnStateEnter(Ref<RE::Animator> animator, RE::AnimatorStateInfo info, int32_t layer)
    {
        g_Calls.push_back({"enter", this, animator.Get(), info.m_FullPath, layer, false});
    }
    void OnStateExit(Ref<RE::Animator> animator, RE::AnimatorStateInfo info, int32_t layer)
    {
        g_Calls.push_back({"exit", this, animator.Get(), info.m_FullPath, layer, false});
    }
    void OnStateMachineEnter(Ref<RE::Animator> animator, int32_t hash) { g_Calls.push_back({"machine enter", this, animator.Get(), hash, -1, false}); }
};
class SharedBehaviour : public ShortFormBehaviour
{
    REDER_CLASS(SharedBehaviour, ShortFormBehaviour);
};
class ResettingBehaviour : public RE::StateMachineBehaviour
{
    REDER_CLASS(ResettingBehaviour, RE::StateMachineBehaviour);
    void Awake()
    {
        if (g_ResetOnAwake != nullptr)
            const_cast<dynamic_array<PPtr<::Object>>*>(g_ResetOnAwake->GetStateMachineBehaviours())->clear();
    }
};

REDER_CLASS_BEGIN(FullFormBehaviour, "", "FullFormBehaviour")
    REDER_METHOD(OnStateEnter);
    REDER_METHOD(OnStateMachineEnter);
REDER_CLASS_END()
REDER_CLASS_BEGIN(ShortFormBehaviour, "", "ShortFormBehaviour")
    REDER_METHOD(OnStateEnter);
    REDER_METHOD(OnStateExit);
    REDER_METHOD(OnStateMachineEnter);
REDER_CLASS_END()
REDER_CLASS_BEGIN(SharedBehaviour, "", "SharedBehaviour")
    REDER_ATTRIBUTE(RE::SharedBetweenAnimatorsAttribute);
REDER_CLASS_END()
REDER_CLASS_BEGIN(ResettingBehaviour, "", "ResettingBehaviour")
    REDER_METHOD(Awake);
REDER_CLASS_END()

// The data of a script playable that a clip animates.
class AnimatedBehaviour : public System::Object
{
    REDER_CLASS(AnimatedBehaviour, System::Object);
    float speed;
    bool enabled;
};
REDER_CLASS_BEGIN(AnimatedBehaviour, "", "AnimatedBehaviour")
    REDER_FIELD(speed);
    REDER_FIELD(enabled);
REDER_CLASS_END()

// Inside OnAnimatorIK: records the layer and where the left hand stood, puts the hand's goal a
// little below it at full weight, and reads the goal and body back.
struct IKRecord
{
    std::vector<int32_t> layers;
    Transform* hand = nullptr;
    Transform* shoulder = nullptr; // the upper arm
    Vector3f handBefore;
    RE::Vector3 goal{};
    RE::Vector3 readBack{};
    float weightBack = 0.0f;
    RE::Vector3 body{};
};
IKRecord g_IK;

class GoalSettingScript : public RE::MonoBehaviour
{
    REDER_CLASS(GoalSettingScript, RE::MonoBehaviour);
    void OnAnimatorIK(int32_t layer)
    {
        Ref<RE::Animator> animator = get_gameObject()->GetComponent<RE::Animator>();
        g_IK.layers.push_back(layer);
        g_IK.handBefore = g_IK.hand->GetPosition();
        // The straight arm swung down about the shoulder: a goal it reaches without bending.
        const Vector3f shoulder = g_IK.shoulder->GetPosition();
        const Vector3f arm = g_IK.handBefore - shoulder;
        const float c = std::cos(0.2f), s = std::sin(0.2f);
        g_IK.goal = {shoulder.x + arm.x * c - arm.y * s, shoulder.y + arm.x * s + arm.y * c, shoulder.z + arm.z};
        animator->SetIKPositionWeight(RE::AvatarIKGoal::LeftHand, 2.0f);
        animator->SetIKPosition(RE::AvatarIKGoal::LeftHand, g_IK.goal);
        g_IK.readBack = animator->GetIKPosition(RE::AvatarIKGoal::LeftHand);
        g_IK.weightBack = animator->GetIKPositionWeight(RE::AvatarIKGoal::LeftHand);
        g_IK.body = animator->get_bodyPosition();
    }
};
REDER_CLASS_BEGIN(GoalSettingScript, "", "GoalSettingScript")
    REDER_METHOD(OnAnimatorIK);
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterBehaviourTestAssembly)
    REDER_ASSEMBLY_CLASS(GoalSettingScript);
    REDER_ASSEMBLY_CLASS(AnimatedBehaviour);
    REDER_ASSEMBLY_CLASS(FullFormBehaviour);
    REDER_ASSEMBLY_CLASS(ShortFormBehaviour);
    REDER_ASSEMBLY_CLASS(SharedBehaviour);
    REDER_ASSEMBLY_CLASS(ResettingBehaviour);
    REDER_ASSEMBLY_CLASS(EnterBehaviour);
    REDER_ASSEMBLY_CLASS(WrongBehaviour);
    REDER_ASSEMBLY_CLASS(LooseBehaviour);
    REDER_ASSEMBLY_CLASS(MiddleBehaviour);
    REDER_ASSEMBLY_CLASS(DerivedBehaviour);
REDER_ASSEMBLY_END()
} // namespace animation_script_tests

namespace
{
void StartAnimationScripting()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RuntimeSetAssemblyList(kRederEngineAssemblies, std::size(kRederEngineAssemblies));
        RuntimeInitialize("Reder Root Domain");
        LoadManagedAssembly(kAnimationModuleAssembly);
        LoadManagedAssembly({"Assembly-Behaviours.dll", &animation_script_tests::RegisterBehaviourTestAssembly});
        static std::vector<InternalCallClassEntry> classes(kCoreBindingClasses, kCoreBindingClasses + kCoreBindingClassCount);
        classes.insert(classes.end(), kAnimationBindingClasses, kAnimationBindingClasses + kAnimationBindingClassCount);
        SetInternalCallClassList(classes.data(), classes.size());
        RegisterAllInternalCalls();
    });
}

class AnimationScriptTest : public testing::Test
{
protected:
    void SetUp() override
    {
        StartAnimationScripting();
        CleanupObjectRegistry();
        InitializeObjectRegistry();
        RegisterCoreModuleClasses();
        MonoManager::RegisterClass("Core");
        RegisterScriptComponentClasses();
        Motion::RegisterClass("Animation");
        AnimationClip::RegisterClass("Animation");
        Animation::RegisterClass("Animation");
        Animator::RegisterClass("Animation");
        RuntimeAnimatorController::RegisterClass("Animation");
        AnimatorController::RegisterClass("Animation");
        AnimatorOverrideController::RegisterClass("Animation");
        InitializeTypeRegistry();
        ClearComponentRequirementTables();
        GetMessageHandler().Reset();
        GetMessageHandler().NumberMessages(TypeOf<Object>());
        ResolveGameManagerTypes();
        CallTypeInitializeCallbacks();
        RegisterMonoBehaviourMessageHandler();
        GetMessageHandler().BuildSupportMatrix();
        CallTypePostInitializeCallbacks();
        Behaviour::InitializeClass();
        InstallManagedObjectBinding();
        InstallScriptingBridge();
        RegisterAnimationModule();
        {
            LogCapture quiet; // the API has few of the classes the lookup tables name
            MonoManager* manager = NewObject<MonoManager>();
            manager->SetAssemblyList({"RederEngine.dll", "RederEngine.CoreModule.dll", "RederEngine.AnimationModule.dll"}, {2, 2, 2});
            manager->AwakeAfterLoad(kAwakeAfterLoad);
        }
    }
    void TearDown() override
    {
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
        CleanupAnimationModule();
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
    static Ref<System::String> Text(const char* text) { return Ref<System::String>(NewManagedString(text)); }

    Animation& NewAnimation()
    {
        GameObject& holder = *CreateGameObject("Slider", {"Transform", "Animation"});
        AnimationClip* clip = NewObject<AnimationClip>(kMemAnimation);
        clip->SetName("Slide");
        clip->SetLegacy(true);
        AnimationCurveVec3 curve;
        curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f::zero));
        curve.AddKey(KeyframeTpl<Vector3f>(2.0f, Vector3f(4.0f, 0.0f, 0.0f)));
        clip->AddPositionCurve(curve, "");
        clip->ClipWasModified(false);
        Animation& animation = *holder.QueryComponent<Animation>();
        animation.AddClip(*clip);
        return animation;
    }
};

TEST_F(AnimationScriptTest, StatesReachScriptsAndGoNullWithTheirState)
{
    Animation& animation = NewAnimation();
    Ref<RE::Animation> managed = ManagedOf<RE::Animation>(&animation);
    EXPECT_EQ(managed->GetStateCount(), 1);
    Ref<RE::AnimationState> state = managed->get_Item(Text("Slide"));
    ASSERT_TRUE(state != nullptr);
    EXPECT_EQ(state.Get(), managed->GetStateAtIndex(0).Get()) << "one wrapper per state";
    // A tracked reference: the state's own handle holds the wrapper strongly and caches it, and the
    // wrapper's native pointer is that handle.
    const AnimationState& native = *animation.GetState("Slide");
    const ManagedObjectHandle& handle = native;
    EXPECT_EQ(handle.kind, kManagedHandleStrong);
    EXPECT_EQ(AsRuntimeObject(handle.cachedObject), static_cast<System::Object*>(state.Get()));
    EXPECT_EQ(GetCachedPtr(state.Get()), &handle);
    state->set_time(1.5f);
    EXPECT_FLOAT_EQ(state->get_time(), 1.5f);
    EXPECT_FLOAT_EQ(state->get_length(), 2.0f);
    EXPECT_TRUE(managed->get_Item(Text("Missing")) == nullptr);
    EXPECT_EQ(managed->GetState(Text("Slide")).Get(), state.Get());
    EXPECT_FALSE(managed->PlayDefaultAnimation(RE::PlayMode::StopSameLayer)) << "no default clip";
    EXPECT_EQ("RederEngine.RederException: Animation State out of bounds!", ThrownText([&] { managed->GetStateAtIndex(-1); }));
}

TEST_F(AnimationScriptTest, EnumeratingAnAnimationWalksItsStatesInOrder)
{
    Animation& animation = NewAnimation();
    AnimationClip* second = NewObject<AnimationClip>(kMemAnimation);
    second->SetName("Hop");
    second->SetLegacy(true);
    animation.AddClip(*second);
    Ref<RE::Animation> managed = ManagedOf<RE::Animation>(&animation);
    Ref<System::Collections::IEnumerator> states = managed->GetEnumerator();
    EXPECT_THAT(ThrownText([&] { states->get_Current(); }), testing::HasSubstr("Animation State out of bounds!")) << "before the first step";
    for (int pass = 0; pass < 2; ++pass)
    {
        std::vector<System::Object*> seen;
        while (states->MoveNext())
            seen.push_back(states->get_Current().Get());
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0], managed->GetStateAtIndex(0).Get());
        EXPECT_EQ(seen[1], managed->GetStateAtIndex(1).Get());
        states->Reset();
    }
}

TEST_F(AnimationScriptTest, TheShortCrossFadesFadeOverThreeTenthsStoppingTheSameLayer)
{
    Animation& shortForm = NewAnimation();
    Animation& fullForm = NewAnimation();
    ManagedOf<RE::Animation>(&shortForm)->CrossFade(Text("Slide"));
    ManagedOf<RE::Animation>(&fullForm)->CrossFade(Text("Slide"), 0.3f, RE::PlayMode::StopSameLayer);
    const AnimationState& faded = *shortForm.GetState("Slide");
    const AnimationState& expected = *fullForm.GetState("Slide");
    EXPECT_TRUE(faded.IsEnabled());
    EXPECT_EQ(faded.m_TargetWeight, expected.m_TargetWeight);
    EXPECT_EQ(faded.m_FadeSpeed, expected.m_FadeSpeed);
    EXPECT_NE(faded.m_FadeSpeed, 0.0f);
    Ref<RE::AnimationState> queued = ManagedOf<RE::Animation>(&shortForm)->CrossFadeQueued(Text("Slide"));
    EXPECT_TRUE(queued != nullptr) << "queued after the others";
}

TEST_F(AnimationScriptTest, AWrapperOfADestroyedStateRaisesANullReference)
{
    Animation& animation = NewAnimation();
    Ref<RE::Animation> managed = ManagedOf<RE::Animation>(&animation);
    Ref<RE::AnimationState> state = managed->GetStateAtIndex(0);
    DestroyObjectHighLevel(animation.GetGameObjectPtr());
    EXPECT_EQ("System.NullReferenceException: GetRef", ThrownText([&] { state->get_time(); }));
}

TEST_F(AnimationScriptTest, AnimatorParametersByNameWarnOnlyWhenSomethingAnswered)
{
    GameObject& holder = *CreateGameObject("Animated", {"Transform", "Animator"});
    Ref<RE::Animator> animator = ManagedOf<RE::Animator>(holder.QueryComponent<Animator>());
    EXPECT_EQ(RE::Animator::StringToHash(Text("")), 0);
    EXPECT_EQ(RE::Animator::StringToHash(Text("Jump")), Animator::StringToHash("Jump"));
    LogCapture capture;
    animator->SetBool(Text("Jump"), true);
    EXPECT_EQ(capture.Count(), 0u) << "nothing plays the Animator";
    animator->set_speed(-1.0f);
    EXPECT_EQ(animator->get_speed(), 0.0f);
    EXPECT_EQ(animator->GetLayerWeight(0), -1.0f);
    EXPECT_FALSE(animator->get_hasBoundPlayables());
}

TEST_F(AnimationScriptTest, ScriptsPlayControllerStatesByNameAndAskWhichStateIsCurrent)
{
    EXPECT_EQ(RE::Animator::StringToHash(Ref<System::String>()), 0) << "a null name";
    EXPECT_EQ(uint32_t(RE::Animator::StringToHash(Text("Idle"))), ComputeCrc32(std::string_view("Idle")));
    ControllerDescription description;
    ControllerLayerDescription layer;
    layer.states = {{"Idle"}, {"Run"}};
    description.layers = {layer};
    AnimatorController& controller = *NewObject<AnimatorController>(kMemAnimation);
    controller.SetFromDescription(description, AnimationClipList(kMemAnimation));
    GameObject& holder = *CreateGameObject("Animated", {"Transform", "Animator"});
    Animator& native = *holder.QueryComponent<Animator>();
    native.SetController(&controller);
    Ref<RE::Animator> animator = ManagedOf<RE::Animator>(&native);
    ASSERT_EQ(native.GetControllerPlayables().size(), 1u);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).MatchesName(Text("Idle")));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).MatchesName(Text("Base Layer.Idle"))) << "the full path";
    animator->Play(Text("Run"));
    native.GetControllerPlayables().front()->Prepare(0.1f);
    const RE::AnimatorStateInfo run = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(run.MatchesName(Text("Run")));
    EXPECT_FALSE(run.MatchesName(Text("Idle")));
    EXPECT_FLOAT_EQ(run.get_length(), 1.0f) << "a state without motion lasts one second";
    EXPECT_FALSE(animator->get_hasRootMotion());
    EXPECT_EQ(animator->GetCurrentAnimatorClipInfo(0)->get_Length(), 0) << "a state without clips";

    // A query that answers false leaves the caller's record as it was.
    using Query = icall::Animator_GetAnimatorStateInfo;
    auto* query = reinterpret_cast<Query::Function*>(LookupInternalCall(Query::kSignature, InternalCallTypeOf<Query::Function*>()));
    ASSERT_NE(query, nullptr);
    AnimatorStateInfo kept;
    kept.m_NameID = 77;
    EXPECT_FALSE(query(animator.Get(), 0, 1, &kept)) << "no next state outside a transition";
    EXPECT_EQ(kept.m_NameID, 77);

    // Bindings released with the controller playable kept: the jump waits for the next binding.
    native.ReleaseBindings();
    ASSERT_FALSE(animator->get_isInitialized());
    animator->Play(Text("Idle"));
    native.GetControllerPlayables().front()->Prepare(0.1f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).MatchesName(Text("Run")));
}

TEST_F(AnimationScriptTest, BehaviourMethodsAreFoundByNameAndCheckedByForm)
{
    using namespace animation_script_tests;
    {
        LogCapture quiet; // the test API lacks some of the module table's classes
        GetAnimationModuleLookupTable();
    }
    LogCapture capture;
    EXPECT_NE(FindStateMachineBehaviourMethod(EnterBehaviour::ClassOf(), "OnStateEnter", false), nullptr);
    EXPECT_NE(FindStateMachineBehaviourMethod(WrongBehaviour::ClassOf(), "OnStateMachineEnter", true), nullptr);
    EXPECT_NE(FindStateMachineBehaviourMethod(DerivedBehaviour::ClassOf(), "OnStateUpdate", false), nullptr) << "inherited from a base";
    EXPECT_EQ(FindStateMachineBehaviourMethod(DerivedBehaviour::ClassOf(), "OnStateExit", false), nullptr) << "the empty base method";
    EXPECT_NE(FindStateMachineBehaviourMethod(LooseBehaviour::ClassOf(), "OnStateEnter", false), nullptr) << "System.Object parameters";
    EXPECT_EQ(capture.Count(), 0u);

    EXPECT_EQ(FindStateMachineBehaviourMethod(WrongBehaviour::ClassOf(), "OnStateEnter", false), nullptr) << "(Animator, Int32, Int32)";
    EXPECT_TRUE(capture.HasMessage("Script error(WrongBehaviour): OnStateEnter.\nThe function parameters have to be of type: "
                                   "Animator and AnimatorStateInfo and Int32.\nThe function will be ignored."));
    EXPECT_EQ(FindStateMachineBehaviourMethod(LooseBehaviour::ClassOf(), "OnStateExit", false), nullptr);
    EXPECT_TRUE(capture.HasMessage("Script error (LooseBehaviour): OnStateExit.\nThe function must have exactly 4 parameters.\n"
                                   "The function will be ignored."));
}

class BehaviourScriptTest : public AnimationScriptTest
{
protected:
    void SetUp() override
    {
        AnimationScriptTest::SetUp();
        animation_script_tests::g_Calls.clear();
        ControllerDescription description;
        ControllerLayerDescription layer;
        layer.states = {{"Idle"}, {"Run"}};
        description.layers = {layer};
        controller = NewObject<AnimatorController>(kMemAnimation);
        controller->SetFromDescription(description, AnimationClipList(kMemAnimation));
    }
    void TearDown() override
    {
        animation_script_tests::g_ResetOnAwake = nullptr;
        AnimationScriptTest::TearDown();
    }
    template<class Script>
    MonoBehaviour& Attach(const char* state, bool enabled = true)
    {
        MonoBehaviour& behaviour = *NewObject<MonoBehaviour>(kMemBaseObject);
        behaviour.SetScriptClass(Script::ClassOf());
        behaviour.SetEnabled(enabled);
        controller->AddStateMachineBehaviour(Animator::StringToHash(state), 0, behaviour);
        return behaviour;
    }
    Animator& NewAnimator()
    {
        GameObject& holder = *CreateGameObject("Animated", {"Transform", "Animator"});
        Animator& animator = *holder.QueryComponent<Animator>();
        animator.SetController(controller);
        return animator;
    }
    static AnimatorControllerPlayable& PlayableOf(Animator& animator)
    {
        return *static_cast<AnimatorControllerPlayable*>(animator.GetControllerPlayables().front());
    }
    // Plays Run at once and sends the frame's enter, exit and update messages, as the prepare
    // pass does.
    static void EnterRun(Animator& animator)
    {
        animator.CrossFade(-1, Animator::StringToHash("Run"), 0.0f, 0.0f, 0.0f);
        PlayableOf(animator).Prepare(0.1f);
        animator.SendStateMachineMessages(7, -1);
        PlayableOf(animator).AdvanceFirstEval();
    }

    AnimatorController* controller = nullptr;
};

TEST_F(BehaviourScriptTest, ScriptClassesAreMarkedAsBehavioursAndAsShared)
{
    using namespace animation_script_tests;
    EXPECT_TRUE(Attach<ShortFormBehaviour>("Base Layer.Run").IsStateMachineBehaviour());
    MonoBehaviour& shared = Attach<SharedBehaviour>("Base Layer.Run");
    EXPECT_TRUE(shared.IsStateMachineBehaviour());
    EXPECT_NE(shared.GetScriptCache()->isSharedBetweenAnimators, 0) << "the attribute";
    EXPECT_EQ(Attach<ShortFormBehaviour>("Base Layer.Run").GetScriptCache()->isSharedBetweenAnimators, 0);
}

TEST_F(BehaviourScriptTest, EachAnimatorClonesItsBehavioursButSharedOnesAndDestroysTheClonesWithIt)
{
    using namespace animation_script_tests;
    MonoBehaviour& own = Attach<ShortFormBehaviour>("Base Layer.Run");
    MonoBehaviour& shared = Attach<SharedBehaviour>("Base Layer.Run");
    Animator& first = NewAnimator();
    Animator& second = NewAnimator();
    const dynamic_array<int32_t> firstInstances = *PlayableOf(first).GetStateMachineBehaviourInstances();
    const dynamic_array<int32_t> secondInstances = *PlayableOf(second).GetStateMachineBehaviourInstances();
    EXPECT_EQ(first.GetStateMachineBehaviours(), PlayableOf(first).GetStateMachineBehaviourInstances()) << "the Animator hands out its playable's";
    ASSERT_EQ(firstInstances.size(), 2u);
    ASSERT_EQ(secondInstances.size(), 2u);
    EXPECT_NE(firstInstances[0], own.GetInstanceID());
    EXPECT_NE(firstInstances[0], secondInstances[0]) << "one clone per Animator";
    EXPECT_EQ(firstInstances[1], shared.GetInstanceID());
    EXPECT_EQ(secondInstances[1], shared.GetInstanceID());
    MonoBehaviour* clone = PPtr<MonoBehaviour>::FromInstanceID(firstInstances[0]).Resolve();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetHideFlags(), 61u);
    EXPECT_EQ(clone->GetClass(), ShortFormBehaviour::ClassOf());

    EnterRun(first);
    ASSERT_EQ(g_Calls.size(), 2u) << "Idle has no behaviours; Run's two enter";
    EXPECT_EQ(g_Calls[0].behaviour, clone->GetInstance()) << "the clone receives, not the asset's behaviour";
    EXPECT_EQ(g_Calls[1].behaviour, shared.GetInstance());

    DestroyObjectHighLevel(first.GetGameObjectPtr());
    GetPlayableGraphManager().ProcessGraphCommands();
    EXPECT_EQ(FindRegisteredObject(firstInstances[0]), nullptr) << "the clone went with its Animator";
    EXPECT_NE(FindRegisteredObject(secondInstances[0]), nullptr);
    EXPECT_NE(FindRegisteredObject(shared.GetInstanceID()), nullptr);
    EXPECT_NE(FindRegisteredObject(own.GetInstanceID()), nullptr);
}

TEST_F(BehaviourScriptTest, EnabledBehavioursReceiveTheArgumentsOfTheirForm)
{
    using namespace animation_script_tests;
    Attach<FullFormBehaviour>("Base Layer.Run", false);
    Attach<FullFormBehaviour>("Base Layer.Run");
    Attach<ShortFormBehaviour>("Base Layer.Run");
    Attach<ShortFormBehaviour>("Base Layer.Idle");
    Attach<FullFormBehaviour>("Base Layer.Sub");
    Attach<ShortFormBehaviour>("Base Layer.Sub");
    Animator& animator = NewAnimator();
    System::Object* managedAnimator = GetOrCreateManagedObject(&animator);
    EnterRun(animator);
    ASSERT_EQ(g_Calls.size(), 3u) << "the disabled behaviour is skipped";
    EXPECT_EQ(g_Calls[0].message, "exit") << "the state left first";
    EXPECT_EQ(g_Calls[0].fullPathOrHash, Animator::StringToHash("Base Layer.Idle"));
    EXPECT_EQ(g_Calls[1].message, "enter");
    EXPECT_TRUE(g_Calls[1].withPlayable) << "four parameters take the controller playable";
    EXPECT_EQ(g_Calls[2].message, "enter");
    for (const BehaviourCall& call : g_Calls)
    {
        EXPECT_EQ(call.animator, managedAnimator);
        EXPECT_EQ(call.layer, 0);
    }
    EXPECT_EQ(g_Calls[2].fullPathOrHash, Animator::StringToHash("Base Layer.Run"));

    // Sub-state machine messages of an evaluation wait for the main thread's send.
    g_Calls.clear();
    const int32_t sub = Animator::StringToHash("Base Layer.Sub");
    PlayableOf(animator).Prepare(0.1f);
    PlayableOf(animator).SendStateMachineMessage(uint32_t(sub), kOnStateMachineEnter, 0);
    EXPECT_TRUE(g_Calls.empty());
    EXPECT_TRUE(animator.SendStateMachineMessages(7, -1));
    ASSERT_EQ(g_Calls.size(), 2u) << "Run's update has no methods";
    EXPECT_EQ(g_Calls[0].message, "machine enter");
    EXPECT_EQ(g_Calls[0].fullPathOrHash, sub);
    EXPECT_TRUE(g_Calls[0].withPlayable) << "three parameters take the controller playable";
    EXPECT_FALSE(g_Calls[1].withPlayable);
    g_Calls.clear();
    animator.SendStateMachineMessages(7, -1);
    EXPECT_TRUE(g_Calls.empty()) << "sent once";
}

TEST_F(BehaviourScriptTest, UnknownMessagesAreReportedOncePerBehaviourAndAbsentKeysSendNothing)
{
    Attach<animation_script_tests::ShortFormBehaviour>("Base Layer.Run");
    Attach<animation_script_tests::FullFormBehaviour>("Base Layer.Run");
    Attach<animation_script_tests::FullFormBehaviour>("Base Layer.Run", false);
    Animator& animator = NewAnimator();
    AnimatorControllerPlayable& playable = PlayableOf(animator);
    const BehaviourMessageContext context{&animator, playable.GetHandle(), playable.GetStateMachineBehaviourInstances(),
                                          controller->GetStateMachineBehaviourVectorDescription(), &playable};
    AnimatorStateInfo run;
    run.m_FullPathID = Animator::StringToHash("Base Layer.Run");
    for (const auto& [message, text] : {std::pair<uint32_t, const char*>{3, "Unknow Message ID: 3"}, {128, "Unknow Message ID: 80"}})
    {
        LogCapture capture;
        EXPECT_FALSE(SendStateMessage(context, run, 0, message));
        EXPECT_EQ(capture.Count(), 2u) << "the two enabled behaviours";
        EXPECT_TRUE(capture.HasMessage(text)) << text;
    }
    AnimatorStateInfo idle;
    idle.m_FullPathID = Animator::StringToHash("Base Layer.Idle");
    EXPECT_FALSE(SendStateMessage(context, idle, 0, kOnStateEnter)) << "no behaviours there";
    EXPECT_FALSE(SendStateMessage(context, run, 1, kOnStateEnter)) << "nor on another layer";
    EXPECT_TRUE(SendStateMessage(context, run, 0, kOnStateEnter));
}

TEST_F(BehaviourScriptTest, AResetDuringAwakeDestroysTheClonesAndReleasesTheController)
{
    MonoBehaviour& behaviour = Attach<animation_script_tests::ResettingBehaviour>("Base Layer.Run");
    animation_script_tests::g_ResetOnAwake = controller;
    LogCapture capture;
    Animator& animator = NewAnimator();
    EXPECT_TRUE(capture.HasMessage("An animator Reset was caused during ResettingBehaviour::Awake. This will lead to undefined behaviour"));
    dynamic_array<Object*> behaviours(kMemTempAlloc);
    CollectObjectsOfType(TypeOf<MonoBehaviour>(), behaviours, false);
    EXPECT_EQ(behaviours.size(), 1u) << "only the asset's behaviour is left";
    EXPECT_EQ(behaviours.empty() ? nullptr : behaviours[0], &behaviour);
    ASSERT_FALSE(animator.GetControllerPlayables().empty());
    EXPECT_FALSE(PlayableOf(animator).IsValid());
    EXPECT_TRUE(PlayableOf(animator).GetStateMachineBehaviourInstances()->empty());
}

class AnimationPlayableScriptTest : public AnimationScriptTest
{
protected:
    void SetUp() override
    {
        AnimationScriptTest::SetUp();
        native = PlayableGraph::CreateGraph("script");
        graph = std::bit_cast<RE::Playables::PlayableGraph>(native);
    }
    void TearDown() override
    {
        PlayableGraph::DestroyGraph(native);
        GetPlayableGraphManager().ProcessGraphCommands();
        AnimationScriptTest::TearDown();
    }
    uint32_t PlayableCount() { return PlayableGraph::FromHandle(native)->GetPlayableCount(); }

    HPlayableGraph native;
    RE::Playables::PlayableGraph graph;
};

// Every call the module registers, by its full signature and its function type.
template<class... Calls>
std::vector<std::string> UnregisteredCalls()
{
    std::vector<std::string> missing;
    ((LookupInternalCall(Calls::kSignature, InternalCallTypeOf<typename Calls::Function*>()) == nullptr ? missing.push_back(Calls::kSignature) : void()),
     ...);
    return missing;
}

// What the module's start-up made goes at its clean-up: the interface other modules reach it by,
// the legacy manager with its loop steps, the skinning callback and the binding cache.
TEST_F(AnimationScriptTest, TheModuleCleanUpTakesBackWhatItsStartUpMade)
{
    ASSERT_NE(GetAnimationModuleInterface(), nullptr);
    ASSERT_NE(GetLegacyAnimationManager(), nullptr);
    CleanupAnimationModule();
    EXPECT_EQ(GetAnimationModuleInterface(), nullptr);
    EXPECT_EQ(GetLegacyAnimationManager(), nullptr);
    for (int step = 0; step < kPlayerLoopStepCount; ++step)
    {
        const std::string name = GetPlayerLoopStepName(step);
        if (name == "FixedUpdate/LegacyFixedAnimationUpdate" || name == "PreLateUpdate/LegacyAnimationUpdate")
        {
            EXPECT_EQ(GetPlayerLoopStepTable().nativeSteps[step], nullptr) << name;
        }
    }
    RegisterAnimationModule();
    EXPECT_NE(GetAnimationModuleInterface(), nullptr) << "and starts again";
}

TEST_F(AnimationScriptTest, AnOverrideControllersDirtyCallbackHearsOfEveryChangeOnceSet)
{
    AnimatorOverrideController& controller = *NewObject<AnimatorOverrideController>(kMemAnimation);
    AnimatorController& base = *NewObject<AnimatorController>(kMemAnimation);
    controller.SetBase(&base);
    Ref<RE::AnimatorOverrideController> managed = ManagedOf<RE::AnimatorOverrideController>(&controller);
    ASSERT_TRUE(managed.Get());
    int calls = 0;
    managed->dirtyCallback = RE::AnimatorOverrideController::DirtyCallback::FromLambda([&calls] { ++calls; });
    controller.SetBase(nullptr);
    controller.OnClipsChanged();
    EXPECT_EQ(calls, 2);
    managed->dirtyCallback = nullptr;
    controller.SetBase(&base);
    EXPECT_EQ(calls, 2) << "no callback, nothing called";
}

TEST_F(AnimationScriptTest, AllFiftyNineCallsAreRegisteredWithTheirSignatures)
{
    using namespace icall;
    const std::vector<std::string> legacy =
        UnregisteredCalls<Animation_get_clip, Animation_INTERNAL_CALL_Stop, Animation_get_isPlaying, Animation_Play, Animation_CrossFade,
                          Animation_CrossFadeQueued, Animation_PlayDefaultAnimation, Animation_GetState, Animation_GetStateAtIndex, Animation_GetStateCount,
                          AnimationState_get_time, AnimationState_set_time, AnimationState_get_speed, AnimationState_set_speed, AnimationState_get_length>();
    const std::vector<std::string> animator =
        UnregisteredCalls<AnimatorClipInfo_InstanceIDToAnimationClipPPtr, Animator_get_hasRootMotion, Animator_get_isInitialized, Animator_get_layerCount,
                          Animator_GetLayerWeight, Animator_GetAnimatorStateInfo, Animator_GetCurrentAnimatorClipInfo, Animator_GetNextAnimatorClipInfo,
                          Animator_set_speed, Animator_CrossFade, Animator_Play, Animator_get_runtimeAnimatorController, Animator_get_hasBoundPlayables,
                          Animator_StringToHash, Animator_SetBoolString, Animator_SetTriggerString, Animator_ResetTriggerString>();
    const std::vector<std::string> clips =
        UnregisteredCalls<AnimationClip_Internal_CreateAnimationClip, AnimationClip_get_length, AnimationClip_get_frameRate, AnimationClip_get_legacy,
                          AnimationClip_get_empty, AnimationClip_get_hasGenericRootTransform, AnimationClip_get_hasMotionCurves, AnimationClip_get_hasRootCurves,
                          AnimationClip_get_hasRootMotion, Motion_get_isLooping>();
    const std::vector<std::string> playables = UnregisteredCalls<
        AnimationClipPlayable_CreateHandleInternal_Injected, AnimationClipPlayable_SetApplyFootIKInternal, AnimationClipPlayable_SetRemoveStartOffsetInternal,
        AnimationMixerPlayable_CreateHandleInternal_Injected, AnimationLayerMixerPlayable_CreateHandleInternal_Injected,
        AnimationLayerMixerPlayable_SetLayerMaskFromAvatarMaskInternal, AnimationMotionXToDeltaPlayable_CreateHandleInternal_Injected,
        AnimationMotionXToDeltaPlayable_IsAbsoluteMotionInternal, AnimationMotionXToDeltaPlayable_SetAbsoluteMotionInternal,
        AnimationOffsetPlayable_CreateHandleInternal_Injected, AnimationOffsetPlayable_GetPositionInternal_Injected,
        AnimationOffsetPlayable_GetRotationInternal_Injected, AnimationRemoveScalePlayable_CreateHandleInternal_Injected,
        AnimationPlayableOutput_InternalGetTarget, AnimationPlayableOutput_InternalSetTarget, AnimationPlayableGraphExtensions_InternalCreateAnimationOutput,
        AnimationPlayableExtensions_SetAnimatedPropertiesInternal>();
    EXPECT_TRUE(legacy.empty() && animator.empty() && clips.empty() && playables.empty())
        << testing::PrintToString(legacy) << testing::PrintToString(animator) << testing::PrintToString(clips) << testing::PrintToString(playables);
    std::vector<std::string> unresolved;
    for (const std::string& site : FindUnresolvedInternalCallSites())
        if (site.find("Anim") != std::string::npos || site.find("Motion") != std::string::npos)
            unresolved.push_back(site);
    EXPECT_TRUE(unresolved.empty()) << testing::PrintToString(unresolved) << " the managed module's calls all resolve";
}

TEST_F(AnimationScriptTest, AClipMadeByAScriptIsAnEmptyEngineClip)
{
    Ref<RE::AnimationClip> clip = New<RE::AnimationClip>();
    AnimationClip* native = static_cast<AnimationClip*>(GetCachedPtr(clip.Get()));
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(GetOrCreateManagedObject(native), clip.Get()) << "bound both ways";
    EXPECT_TRUE(clip->get_empty());
    EXPECT_FALSE(clip->get_legacy());
    EXPECT_FLOAT_EQ(clip->get_frameRate(), native->GetSampleRate());
}

TEST_F(AnimationScriptTest, AClipHasRootMotionThroughMotionOrRootCurvesOnly)
{
    AnimationCurve ramp;
    ramp.AddKey(Keyframe(0.0f, 0.0f));
    ramp.AddKey(Keyframe(1.0f, 2.0f));
    AnimationClip& rooted = *NewObject<AnimationClip>(kMemAnimation);
    rooted.AddFloatCurve(ramp, "", TypeOf<Animator>(), GetHumanCurveName(7));
    rooted.GenerateMuscleClip();
    ASSERT_TRUE(rooted.HasRootCurves());
    EXPECT_TRUE(ManagedOf<RE::AnimationClip>(&rooted)->get_hasRootMotion());

    AnimationClip& flagged = *NewObject<AnimationClip>(kMemAnimation);
    flagged.AddPositionCurve(AnimationCurveVec3(), "Arm");
    flagged.GenerateMuscleClip();
    flagged.SetGeneratedCurveFlags(true, false);
    EXPECT_FALSE(ManagedOf<RE::AnimationClip>(&flagged)->get_hasRootMotion()) << "a generic root transform alone is no root motion";
}

TEST_F(AnimationPlayableScriptTest, AClipAnimatesTheFieldsOfAScriptPlayableBeforeEachFrame)
{
    PlayableGraph& nativeGraph = *PlayableGraph::FromHandle(native);
    ScriptPlayableOutput* output = ScriptPlayableOutput::Create(&nativeGraph, "out");
    Playable* node = nativeGraph.CreatePlayable(kPlayableKindGeneric);
    auto* data = static_cast<animation_script_tests::AnimatedBehaviour*>(NewManagedObject(animation_script_tests::AnimatedBehaviour::ClassOf()));
    ScriptPlayables::SetScriptInstance(*node, data);
    output->SetSourcePlayable(node);

    AnimationClip& clip = *NewObject<AnimationClip>(kMemAnimation);
    AnimationCurve speed;
    speed.AddKey(Keyframe(0.0f, 0.0f));
    speed.AddKey(Keyframe(1.0f, 2.0f));
    speed.SetLinearTangents();
    clip.AddFloatCurve(speed, "", nullptr, "speed");
    AnimationCurve enabled;
    enabled.AddKey(Keyframe(0.0f, -0.002f));
    clip.AddFloatCurve(enabled, "", nullptr, "enabled");
    AnimationCurve missing;
    missing.AddKey(Keyframe(0.0f, 1.0f));
    clip.AddFloatCurve(missing, "", nullptr, "missing");
    const RE::Playables::Playable managed(std::bit_cast<RE::Playables::PlayableHandle>(node->GetHandle()));
    RE::Animations::AnimationPlayableExtensions::SetAnimatedProperties(managed, ManagedOf<RE::AnimationClip>(&clip));
    ASSERT_TRUE(node->HasAnimatedProperties());

    node->SetTime(0.25);
    GetPlayableGraphManager().EvaluateNow(native, 0.0);
    EXPECT_FLOAT_EQ(data->speed, 0.5f);
    EXPECT_TRUE(data->enabled) << "one key: its value, away from zero";

    RE::Animations::AnimationPlayableExtensions::SetAnimatedProperties(managed, nullptr);
    EXPECT_FALSE(node->HasAnimatedProperties()) << "no clip drops the binding";
    EXPECT_NE("", ThrownText([] { RE::Animations::AnimationPlayableExtensions::SetAnimatedProperties(RE::Playables::Playable(), nullptr); }))
        << "a null handle is refused";
}

TEST_F(AnimationPlayableScriptTest, EachPlayableIsMadeOfItsOwnTypeAndAHandleOfAnotherTypeIsRefused)
{
    // The script types, not the native playables of the same names.
    using RE::Animations::AnimationClipPlayable, RE::Animations::AnimationMixerPlayable, RE::Animations::AnimationLayerMixerPlayable,
        RE::Animations::AnimationRemoveScalePlayable, RE::Animations::AnimationMotionXToDeltaPlayable, RE::Animations::AnimationOffsetPlayable,
        RE::Animations::AnimationPlayableOutput;
    AnimationClipPlayable clip = AnimationClipPlayable::Create(graph, nullptr);
    ASSERT_TRUE(clip.GetHandle().IsValid());
    EXPECT_EQ(clip.GetHandle().GetPlayableType().Get(), ManagedClassTypeObject(AnimationClipPlayable::ClassOf()));
    AnimationMixerPlayable mixer = AnimationMixerPlayable::Create(graph, 3, true);
    EXPECT_EQ(mixer.GetHandle().GetInputCount(), 3);
    EXPECT_EQ(AnimationLayerMixerPlayable::Create(graph, 2).GetHandle().GetInputCount(), 2);
    EXPECT_EQ(AnimationRemoveScalePlayable::Create(graph, 1).GetHandle().GetInputCount(), 1);
    EXPECT_EQ(AnimationMotionXToDeltaPlayable::Create(graph).GetHandle().GetInputCount(), 1);
    EXPECT_EQ(PlayableCount(), 5u);

    const RE::Playables::Playable plain = AnimationMixerPlayable::op_Implicit(mixer);
    EXPECT_TRUE(AnimationMixerPlayable::op_Explicit(plain).Equals(mixer));
    EXPECT_EQ("System.InvalidCastException: Can't set handle: the playable is not an AnimationClipPlayable.",
              ThrownText([&] { AnimationClipPlayable::op_Explicit(plain); }));
    EXPECT_NE("", ThrownText([] { AnimationClipPlayable().SetApplyFootIK(true); })) << "a null handle is refused";
}

TEST_F(AnimationPlayableScriptTest, TheControllerAndPosePlayablesAreSeenByTheirOwnTypes)
{
    using RE::Animations::AnimationMixerPlayable, RE::Animations::AnimationPosePlayable, RE::Animations::AnimatorControllerPlayable;
    PlayableGraph& nodes = *PlayableGraph::FromHandle(native);
    const auto handleOf = [](Playable* playable) { return std::bit_cast<RE::Playables::PlayableHandle>(playable->GetHandle()); };
    const RE::Playables::PlayableHandle pose = handleOf(nodes.CreatePlayableOfType<::AnimationPosePlayable>());
    const RE::Playables::PlayableHandle controller = handleOf(::AnimatorControllerPlayable::Create(nodes, nullptr));
    EXPECT_EQ(pose.GetPlayableType().Get(), ManagedClassTypeObject(AnimationPosePlayable::ClassOf()));
    EXPECT_TRUE(AnimationPosePlayable(pose).GetHandle().IsValid());
    EXPECT_EQ("System.InvalidCastException: Can't set handle: the playable is not an AnimationPosePlayable.",
              ThrownText([&] { AnimationPosePlayable{controller}; }));

    AnimatorControllerPlayable held(controller);
    EXPECT_TRUE(held.Equals(AnimatorControllerPlayable(controller)));
    EXPECT_EQ("System.InvalidOperationException: The AnimatorControllerPlayable holds a valid handle already.",
              ThrownText([&] { held.SetHandle(controller); }));
    EXPECT_NE("", ThrownText([&] { AnimatorControllerPlayable{pose}; })) << "a pose is not a controller";
    EXPECT_FALSE(AnimationMixerPlayable::get_Null().GetHandle().IsValid());
}

TEST_F(AnimationPlayableScriptTest, OffsetsKeepTheirPlaceAndANormalisedTurnAndMotionTakesItsFlag)
{
    // The script types, not the native playables of the same names.
    using RE::Animations::AnimationClipPlayable, RE::Animations::AnimationMixerPlayable, RE::Animations::AnimationLayerMixerPlayable,
        RE::Animations::AnimationRemoveScalePlayable, RE::Animations::AnimationMotionXToDeltaPlayable, RE::Animations::AnimationOffsetPlayable,
        RE::Animations::AnimationPlayableOutput;
    AnimationOffsetPlayable offset = AnimationOffsetPlayable::Create(graph, {1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 0.0f, 2.0f}, 1);
    const RE::Vector3 position = offset.GetPosition();
    EXPECT_EQ(position.x, 1.0f);
    EXPECT_EQ(position.z, 3.0f);
    EXPECT_FLOAT_EQ(offset.GetRotation().w, 1.0f) << "normalised";
    AnimationOffsetPlayable still = AnimationOffsetPlayable::Create(graph, {}, {0.0f, 0.0f, 0.0f, 0.0f}, 0);
    EXPECT_FLOAT_EQ(still.GetRotation().w, 1.0f) << "no length: the identity";

    AnimationMotionXToDeltaPlayable motion = AnimationMotionXToDeltaPlayable::Create(graph);
    EXPECT_TRUE(motion.IsAbsoluteMotion());
    motion.SetAbsoluteMotion(false);
    EXPECT_FALSE(motion.IsAbsoluteMotion());

    AnimationLayerMixerPlayable layers = AnimationLayerMixerPlayable::Create(graph, 2);
    EXPECT_NE(std::string::npos, ThrownText([&] { layers.SetLayerMaskFromAvatarMask(2, nullptr); }).find("ArgumentOutOfRangeException"));
    EXPECT_NE(std::string::npos, ThrownText([&] { layers.SetLayerMaskFromAvatarMask(1, nullptr); }).find("ArgumentNullException"));
    EXPECT_THAT(ThrownText([&] { layers.SetLayerMaskFromAvatarMask(2, nullptr); }), testing::HasSubstr("layerIndex 2 must be in the range of 0 to 1."));
    AvatarMask* mask = NewObject<AvatarMask>(kMemAnimation);
    Ref<RE::AvatarMask> destroyed = ManagedOf<RE::AvatarMask>(mask);
    DestroyObject(mask);
    EXPECT_THAT(ThrownText([&] { layers.SetLayerMaskFromAvatarMask(1, destroyed); }), testing::HasSubstr("ArgumentNullException")) << "a destroyed mask is none";

    using RE::Experimental::Animations::AnimationScriptPlayable;
    EXPECT_EQ("System.InvalidCastException: Can't set handle: the playable is not an AnimationScriptPlayable.",
              ThrownText([&] { AnimationScriptPlayable{layers.GetHandle()}; }));
    EXPECT_TRUE(AnimationScriptPlayable(RE::Playables::PlayableHandle::get_Null()).Equals(AnimationScriptPlayable::get_Null()));
}

TEST_F(AnimationPlayableScriptTest, ALegacyClipIsRefusedAfterItsPlayableIsMadeAndOutputsTakeTheirAnimator)
{
    // The script types, not the native playables of the same names.
    using RE::Animations::AnimationClipPlayable, RE::Animations::AnimationMixerPlayable, RE::Animations::AnimationLayerMixerPlayable,
        RE::Animations::AnimationRemoveScalePlayable, RE::Animations::AnimationMotionXToDeltaPlayable, RE::Animations::AnimationOffsetPlayable,
        RE::Animations::AnimationPlayableOutput;
    AnimationClip* legacy = NewObject<AnimationClip>(kMemAnimation);
    legacy->SetLegacy(true);
    EXPECT_EQ("System.ArgumentException: Legacy clips cannot be used in Playables.",
              ThrownText([&] { AnimationClipPlayable::Create(graph, ManagedOf<RE::AnimationClip>(legacy)); }));
    EXPECT_EQ(PlayableCount(), 1u) << "made all the same";

    GameObject& holder = *CreateGameObject("Animated", {"Transform", "Animator"});
    Ref<RE::Animator> animator = ManagedOf<RE::Animator>(holder.QueryComponent<Animator>());
    AnimationPlayableOutput output = AnimationPlayableOutput::Create(graph, Text("out"), animator);
    ASSERT_TRUE(output.GetHandle().IsValid());
    EXPECT_EQ(output.GetTarget().Get(), animator.Get());
    output.SetTarget(nullptr);
    EXPECT_EQ(output.GetTarget().Get(), nullptr);
    EXPECT_EQ(PlayableGraph::FromHandle(native)->GetOutputs().size(), 1u);
}

// A human pose standing with its centre of mass a metre up, its feet asking for foot IK; it plays
// one clip so that the Animator has bindings to evaluate through.
class StandingPosePlayable final : public AnimationPlayable
{
public:
    void ProcessRootMotion(const AnimationBindingContext&, const AnimationPassInput&, AnimationResultHolder&) override {}
    void ProcessAnimation(const AnimationBindingContext& context, const AnimationPassInput&, AnimationResultHolder& out) override
    {
        if (!context.isHumanoid)
            return;
        HumanPose& pose = *out.result->m_HumanPose;
        ResetHumanPose(pose);
        pose.m_RootX.t = {0.0f, 1.0f, 0.0f, 0.0f};
        if (out.result->m_HumanPoseB != nullptr)
            CopyHumanPose(*out.result->m_HumanPoseB, pose, false);
        out.result->m_HumanPoseValid = 1;
        out.footIKRequested = footIK;
    }
    void CollectClips(dynamic_array<AnimationClip*>& clips) override { clips.push_back(clip); }

    AnimationClip* clip = nullptr;
    uint8_t footIK = 1;
};

// A humanoid on the test human, driven by a graph of its own (no controller, so no IK layers),
// with GoalSettingScript on it.
class HumanoidScriptTest : public AnimationScriptTest
{
protected:
    void SetUp() override
    {
        AnimationScriptTest::SetUp();
        InitializeSynchronousJobQueues();
        animation_script_tests::g_IK = {};
        human.Build();
        // The test bones' twist axes do not run along them: sharing twist out would swing them.
        human.human.upperArmTwistShare = human.human.forearmTwistShare = 1.0f;
        human.human.upperLegTwistShare = human.human.lowerLegTwistShare = 1.0f;
        handle = PlayableGraph::CreateGraph("humanoid");
    }
    void TearDown() override
    {
        PlayableGraph::DestroyGraph(handle);
        GetPlayableGraphManager().ProcessGraphCommands();
        AnimationScriptTest::TearDown();
        ravidez::DestroyAvatarConstant(avatar, allocator);
        ShutdownJobQueues();
    }
    Animator& NewHumanoid()
    {
        GameObject& holder = *CreateGameObject("Walker", {"Transform", "Animator"});
        GameObject* nodes[human_fixture::kNodeCount] = {&holder};
        std::string paths[human_fixture::kNodeCount];
        for (int32_t node = 1; node < human_fixture::kNodeCount; ++node)
        {
            const int32_t parent = human.nodes[node].parentIndex;
            const std::string name = "n" + std::to_string(node);
            paths[node] = parent == 0 ? name : paths[parent] + "/" + name;
            human.ids[node] = ComputeCrc32(std::string_view(paths[node]));
            nodes[node] = Child(*nodes[parent], name.c_str());
            const math::float4& t = human.reference[node].t;
            nodes[node]->QueryComponent<Transform>()->SetLocalPosition(Vector3f(t.x, t.y, t.z));
        }
        human.ids[0] = 0;
        Child(holder, "prop");
        animation_script_tests::g_IK.hand = nodes[human.Node(ravidez::kLeftHand)]->QueryComponent<Transform>();
        animation_script_tests::g_IK.shoulder = nodes[human.Node(ravidez::kLeftUpperArm)]->QueryComponent<Transform>();
        Animator& animator = *holder.QueryComponent<Animator>();
        animator.SetupVisibilityCulling();
        avatar = ravidez::CreateAvatarConstant(&human.skeleton, &human.referencePose, &human.referencePose, &human.human, nullptr, -1,
                                               math::xformIdentity(), allocator);
        animator.SetAvatarConstant(avatar);
        AnimationClip* clip = NewObject<AnimationClip>(kMemAnimation);
        AnimationCurveVec3 curve;
        curve.AddKey(KeyframeTpl<Vector3f>(0.0f, Vector3f::zero));
        curve.AddKey(KeyframeTpl<Vector3f>(1.0f, Vector3f::zero));
        clip->AddPositionCurve(curve, "prop");
        clip->ClipWasModified(false);
        clip->GenerateMuscleClip();
        PlayableGraph* graph = PlayableGraph::FromHandle(handle);
        pose = graph->CreatePlayableOfType<StandingPosePlayable>();
        pose->clip = clip;
        AnimationPlayableOutput::Create(graph, "out", &animator)->SetSourcePlayable(pose);
        MonoBehaviour& script = *static_cast<MonoBehaviour*>(AddComponentUnchecked(holder, ::TypeOf<MonoBehaviour>()));
        script.SetScriptClass(animation_script_tests::GoalSettingScript::ClassOf());
        return animator;
    }
    static GameObject* Child(GameObject& parent, const char* name)
    {
        GameObject* child = CreateGameObject(name, {"Transform"});
        child->QueryComponent<Transform>()->SetParent(parent.QueryComponent<Transform>(), false);
        return child;
    }
    // One frame of the player loop's two animation passes.
    static void Frame(Animator& animator) { AnimatorPasses::UpdateAnimator(animator, true, true); }

    human_fixture::TestHuman human;
    ravidez::memory::HeapAllocator allocator{kMemAnimation};
    ravidez::AvatarConstant* avatar = nullptr;
    HPlayableGraph handle;
    StandingPosePlayable* pose = nullptr;
};

// The IK step of a graph's poses that ask for foot IK: the script hears OnAnimatorIK 0 with the
// evaluated pose already in the bones, its goal (weight clamped to 1) is read back and the hand
// is solved onto it in the pass that follows; the pose is not pending afterwards.
TEST_F(HumanoidScriptTest, AScriptsHandGoalInsideOnAnimatorIKMovesTheHandThere)
{
    Animator& animator = NewHumanoid();
    ASSERT_EQ(animator.GetIKPassCount(), 0) << "no controller, no IK layers";
    Frame(animator);
    ASSERT_TRUE(animator.IsHumanoid());
    const animation_script_tests::IKRecord& ik = animation_script_tests::g_IK;
    EXPECT_EQ(ik.layers, std::vector<int32_t>{0});
    EXPECT_EQ(animator.GetAvatarInput()->m_IKCount, 1);
    EXPECT_EQ(ik.readBack.x, ik.goal.x);
    EXPECT_EQ(ik.readBack.y, ik.goal.y);
    EXPECT_EQ(ik.readBack.z, ik.goal.z);
    EXPECT_EQ(ik.weightBack, 1.0f);
    EXPECT_NEAR(ik.body.y, 1.0f, 1e-5f) << "the body's centre of mass, a metre up";
    // The straight arm has no elbow bend to give: the solve swings it most of the way.
    const Vector3f hand = ik.hand->GetPosition();
    const Vector3f goal(ik.goal.x, ik.goal.y, ik.goal.z);
    EXPECT_LT(Magnitude(hand - goal), 0.25f * Magnitude(ik.handBefore - goal)) << "the hand went to its goal";
    EXPECT_NEAR(hand.y, goal.y, 2e-3f);
    EXPECT_EQ(animator.GetAvatarWorkspace()->m_PosePending, 0);

    // Poses that ask for no IK leave a count of 0: no IK step, no message.
    pose->footIK = 0;
    animation_script_tests::g_IK.layers.clear();
    Frame(animator);
    EXPECT_EQ(animator.GetAvatarInput()->m_IKCount, 0);
    EXPECT_TRUE(ik.layers.empty()) << "the frame's own evaluation left the count";
}

// Outside the IK messages every goal call warns with its name and changes nothing; reads give
// zero. stabilizeFeet reaches the Animator and, with the next frame, the avatar's input.
TEST_F(HumanoidScriptTest, GoalsOutsideOnAnimatorIKWarnAndStabilizeFeetReachesTheAvatar)
{
    Animator& animator = NewHumanoid();
    Frame(animator);
    Ref<RE::Animator> managed = ManagedOf<RE::Animator>(&animator);
    {
        LogCapture capture;
        managed->SetIKPosition(RE::AvatarIKGoal::RightFoot, {1.0f, 2.0f, 3.0f});
        managed->SetLookAtWeight(1.0f);
        const RE::Vector3 read = managed->GetIKPosition(RE::AvatarIKGoal::RightFoot);
        EXPECT_EQ(read.x, 0.0f);
        EXPECT_EQ(managed->get_bodyPosition().y, 0.0f);
        EXPECT_EQ(capture.Messages(), (std::vector<std::string>{"SetIKPosition is only valid inside OnAnimatorIK or OnStateIK.",
                                                                "SetLookAtWeight is only valid inside OnAnimatorIK or OnStateIK.",
                                                                "GetIKPosition is only valid inside OnAnimatorIK or OnStateIK.",
                                                                "bodyPosition is only valid inside OnAnimatorIK or OnStateIK."}));
    }
    EXPECT_EQ(animator.GetAvatarOutput()->m_HumanPoseAdditiveOutput->m_LookAtWeight.z, 0.0f);

    EXPECT_FALSE(managed->get_stabilizeFeet());
    managed->set_stabilizeFeet(true);
    EXPECT_TRUE(animator.GetStabilizeFeet());
    EXPECT_TRUE(managed->get_stabilizeFeet());
    Frame(animator);
    EXPECT_EQ(animator.GetAvatarInput()->m_StabilizeFeet, 1);
}
} // namespace
