// The clip fixture with the animation components registered, the legacy module running and a
// small native component (AnimatedDial) whose float, int, bool and nested colour fields curves can
// drive. Clips are built from linear curves in plain words.
#pragma once
#include <initializer_list>
#include <utility>
#include <vector>
#include "engine/animation/clips/tests/AnimationClipsFixture.h"
#include "engine/animation/components/Animation.h"
#include "engine/animation/components/RuntimeAnimatorController.h"
#include "engine/animation/runtime/ControllerConstant.h"
#include "engine/core/threads/CurrentThread.h"
#include "engine/objects/Component.h"

namespace components_fixture
{
struct DialColor
{
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(r, "r");
        transfer.Transfer(g, "g");
        transfer.Transfer(b, "b");
        transfer.Transfer(a, "a");
    }
};

class AnimatedDial : public Reder::Component
{
    REDER_DECLARE_CLASS(AnimatedDial, Reder::Component)
    REDER_DECLARE_TRANSFER()
public:
    explicit AnimatedDial(MemLabelId label) : Reder::Component(label) {}
    float m_Speed = 0.0f;
    DialColor m_Color;
    int32_t m_Count = 0;
    bool m_On = false;
    int awakeCount = 0;
    bool awakeOffMainThread = false;
    void AwakeAfterLoad(AwakeMode mode) override
    {
        if (mode != AwakeMode(16))
            return;
        ++awakeCount;
        awakeOffMainThread = awakeOffMainThread || !CurrentThread::IsMainThread();
    }
};
// A controller with a plain clip list and a stand-in constant.
class FixtureController : public RuntimeAnimatorController
{
    REDER_DECLARE_CLASS(FixtureController, RuntimeAnimatorController)
public:
    explicit FixtureController(MemLabelId label) : RuntimeAnimatorController(label) {}
    const ControllerConstant* GetControllerConstant() override { return &constant; }
    const AnimationClipList& GetAnimationClips() override { return clips; }
    const AnimationSetBindings* GetAnimationSetBindings() override { return animationSet; }
    // Tests of the Animator alone stand in a playable of their own for the controller graph.
    IAnimatorSourcePlayable* CreateSourcePlayable(Animator& animator) override
    {
        return makeSource != nullptr ? makeSource(animator) : RuntimeAnimatorController::CreateSourcePlayable(animator);
    }
    static inline IAnimatorSourcePlayable* (*makeSource)(Animator&) = nullptr;
    AnimationClipList clips{kMemAnimation};
    ControllerConstant constant;
    const AnimationSetBindings* animationSet = nullptr;
};
} // namespace components_fixture

class AnimationComponentsTest : public AnimationClipsTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    void RegisterMoreClasses() override;
    void RegisterMessageCallbacks() override;
    // How often the users made by NewUser heard "OnDidModifyAnimatorController".
    static int ControllerChangeCount();

    // Linear from start at time 0 to end at time 1.
    static AnimationCurve LinearCurve(float start, float end);
    // A legacy clip with one position curve at the path, linear through (time, x) keys.
    AnimationClip& PositionClip(const char* name, const char* path, std::initializer_list<std::pair<float, float>> keys, int32_t wrapMode = 0);
    AnimationClip& RotationClip(const char* name, const Quaternionf& rotation);
    // An Animation on a new GameObject playing the clips, states built.
    Animation& NewAnimation(GameObject& holder, std::initializer_list<AnimationClip*> clips);
    GameObject& NewChild(GameObject& parent, const char* name);
    static Vector3f LocalPosition(GameObject& gameObject);
    // A clip with a muscle clip of these bindings: the first animatedCurves curves dense, the rest
    // constant with the given values.
    AnimationClip& MuscleClipWith(const std::vector<GenericBinding>& bindings, uint32_t animatedCurves, const std::vector<float>& constants);
    // Reads target through the type tree of another object's stored form, as old data reads.
    static void ReadStoredAs(Object& target, Object& stored);
};
