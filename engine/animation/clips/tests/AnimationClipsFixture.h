// The object model with scripts and animation clips: a scripting manager over the behaviour
// doubles and this module's managed classes (RederEngine.AnimationEvent and event receivers), a
// user component that counts the clip messages, and a filled muscle clip.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "engine/animation/clips/AnimationClip.h"
#include "engine/scripting/behaviours/tests/BehaviourDoubles.h"
#include "engine/scripting/runtime/ManagedDateTime.h"
#include "engine/scripting/services/tests/ServicesFixture.h"
#include "engine/scripting/tests/ScriptingFixture.h"

class MonoBehaviour;
class MonoManager;

namespace clips_fixture
{
// The managed event object: a 100-byte field block after the header.
class AnimationEvent : public System::Object
{
    REDER_CLASS(AnimationEvent, System::Object);
    float time;
    float unused;
    Ref<System::String> functionName;
    Ref<System::String> stringParameter;
    Ref<System::Object> objectReferenceParameter;
    float floatParameter;
    int32_t intParameter;
    int32_t messageOptions;
    int32_t source;
    Ref<System::Object> animationState;
    uint8_t stateInfo[36];
    int32_t clipInstanceID;
    float clipWeight;
};

// Each call as the script saw it.
struct EventCall
{
    std::string method;
    std::string argument;
};

class EventReceiver : public RederEngine::MonoBehaviour
{
    REDER_CLASS(EventReceiver, RederEngine::MonoBehaviour);
    void Step();
    void OnAnimatorMove();
    void OnAnimatorIK(int32_t layer);
    void TakeFloat(float value);
    void TakeInt(int32_t value);
    void TakeString(Ref<System::String> value);
    void TakeObject(Ref<RederEngine::Object> value);
    void TakeEvent(Ref<AnimationEvent> value);
    void TakeDay(System::DayOfWeek value);
    void TwoParameters(float first, int32_t second);
    void TakeReceiver(Ref<EventReceiver> value);

    static inline std::vector<EventCall> s_Calls;
    static inline System::Object* s_LastObject = nullptr;
    static inline std::vector<uint8_t> s_LastEventBlock;
    // What a test has Step do besides recording it.
    static inline void (*s_OnStep)() = nullptr;
};
// A script with animatable fields.
class AnimatedScript : public RederEngine::MonoBehaviour
{
    REDER_CLASS(AnimatedScript, RederEngine::MonoBehaviour);

public:
    float speed = 0.0f;
    int32_t count = 0;
    bool on = false;
    System::DayOfWeek day = System::DayOfWeek(0);
    Ref<RederEngine::MonoBehaviour> partner;
};
} // namespace clips_fixture

class AnimationClipsTest : public ServicesObjectTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    void RegisterMoreClasses() override;
    void RegisterMessageCallbacks() override;

    AnimationClip& NewClip();
    // A component on a GameObject that counts "OnDidModifyMotion" and "OnDidDeleteMotion".
    Reder::Component& NewUser();
    // The user list of a new user (a motion links with it) or its single link (a controller takes
    // it); the fixture keeps them until the test ends.
    ObjectLinkList& NewUserLinks();
    ObjectLink& NewUserLink();
    int ModifyCount() const;
    int DeleteCount() const;
    MonoBehaviour& AddScript(GameObject& gameObject, ManagedClass* klass);
    RuntimeBaseAllocator& Scratch() { return m_Scratch; }
    // 10 stream words (five empty frames of one curve), 3 frames of 2 dense curves, 2 constants,
    // 3 value deltas, 4 reference-pose values; a root curve in slot 7; looping, stop time 2.5.
    static ClipMuscleConstant* MakeFilledMuscleClip(RuntimeBaseAllocator& allocator);

    MonoManager* m_Manager = nullptr;
    std::vector<std::unique_ptr<ObjectLinkList>> m_UserLinkLists;
    std::vector<std::unique_ptr<ObjectLink>> m_UserLinks;
    ravidez::memory::ChainedAllocator m_Scratch{4096, kMemAnimation};
};
