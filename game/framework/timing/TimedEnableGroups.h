// TimedEnableGroups: groups of behaviours switched on for a while. Activating a group that is on
// extends it to the later end; the frame after its end it switches off again.
#pragma once
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedArray.h"
#include "engine/scripting/runtime/ManagedList.h"

class TimedGroup final : public System::Object
{
    REDER_CLASS(TimedGroup, System::Object);
    void SetEnabled(bool on);

    Ref<System::Array<RederEngine::Behaviour>> behaviours;
    int32_t listIndex;
    float endTime;
};

class TimedEnableGroups final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(TimedEnableGroups, RederEngine::MonoBehaviour);
    void Awake();
    void Activate(int32_t index, float seconds);
    // Switches the group off at the next update.
    void Expire(int32_t index);
    bool IsActive(int32_t index);
    void Update();

    Ref<System::Array<TimedGroup>> groups;
    Ref<System::Collections::Generic::List<TimedGroup>> active;

private:
    // Null, with an error, for a group the set does not have.
    Ref<TimedGroup> GroupAt(int32_t index);
};
