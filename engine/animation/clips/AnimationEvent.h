// A named script call at a time of a clip, and the windows of clip time that decide which events
// fire. Firing calls the method of that name on every script of the animated GameObject, with no
// argument or with one taken from the event.
#pragma once
#include <cstdint>
#include "engine/core/string/CoreString.h"
#include "engine/objects/PPtr.h"
#include "engine/objects/Serialize.h"

class AnimationClip;
namespace System
{
class Object;
}
namespace Reder { class Component; }

// 36 bytes, filled by the controller playable; copied unchanged to scripts.
struct AnimatorStateInfo
{
    int32_t m_NameID = 0;
    int32_t m_PathID = 0;
    int32_t m_FullPathID = 0;
    float m_NormalizedTime = 0.0f;
    int32_t m_TimingWord = 0;
    float m_Speed = 0.0f;
    int32_t m_SpeedWord = 0;
    int32_t m_TagID = 0;
    int32_t m_LoopWord = 0;
};
static_assert(sizeof(AnimatorStateInfo) == 36, "the state block scripts receive");

struct AnimatorClipInfo
{
    int32_t m_ClipInstanceID = 0;
    float m_Weight = 0.0f;
};

struct AnimationEvent
{
    float time = 0.0f;
    core::string functionName;
    core::string data;
    PPtr<Object> objectReferenceParameter;
    float floatParameter = 0.0f;
    int32_t intParameter = 0;
    int32_t messageOptions = 0;
    // Set only during a call: the managed object of the legacy state that fired it, and what an
    // Animator's state knows.
    System::Object* stateSender = nullptr;
    const AnimatorStateInfo* animatorStateInfo = nullptr;
    const AnimatorClipInfo* animatorClipInfo = nullptr;

    static const char* GetTypeString() { return "AnimationEvent"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        TransferString(transfer, functionName, "functionName");
        TransferString(transfer, data, "data");
        transfer.Transfer(objectReferenceParameter, "objectReferenceParameter");
        transfer.Transfer(floatParameter, "floatParameter");
        transfer.Transfer(intParameter, "intParameter");
        transfer.Transfer(messageOptions, "messageOptions");
    }
};

// One window of clip time collected by a clip playable.
struct AnimationEventWindow
{
    AnimationClip* clip = nullptr;
    float endTime = 0.0f;
    float startTime = 0.0f;
    AnimatorStateInfo stateInfo{};
    AnimatorClipInfo clipInfo;
    float speed = 1.0f; // only its sign is read
    uint8_t fireEvents = 1;
};

// A clip met by the event walk, with the product of the weights on its path and, from clip
// playables, the window of clip-local seconds played this frame and the state playing it.
struct AnimationEventClip
{
    AnimationClip* clip;
    float weight;
    float startTime = 0.0f;
    float endTime = 0.0f;
    AnimatorStateInfo stateInfo{};
    float speed = 1.0f;
    bool fireEvents = true;
};

// Calls the event's method on the scripts of the component's GameObject. False when the
// GameObject is not active in the hierarchy.
bool FireAnimationEvent(AnimationEvent& event, Reder::Component& component, System::Object* stateSender, const AnimatorStateInfo* stateInfo,
                        const AnimatorClipInfo* clipInfo);
