#include "game/framework/timing/TimedEnableGroups.h"

#include "engine/scripting/runtime/ClassRegistration.h"

#include <algorithm>
#include <string>
#include "api/core/Debug.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ManagedText.h"

void TimedGroup::SetEnabled(bool on)
{
    if (behaviours.Get() == nullptr)
        return;
    for (int32_t i = 0; i < behaviours->get_Length(); ++i)
        if (RederEngine::Object::OperatorBool((*behaviours)[i]))
            (*behaviours)[i]->set_enabled(on);
}

void TimedEnableGroups::Awake()
{
    for (int32_t i = 0; groups.Get() != nullptr && i < groups->get_Length(); ++i)
        (*groups)[i]->SetEnabled(false);
    active = New<System::Collections::Generic::List<TimedGroup>>();
}

Ref<TimedGroup> TimedEnableGroups::GroupAt(int32_t index)
{
    if (groups.Get() != nullptr && index >= 0 && index < groups->get_Length() && (*groups)[index].Get() != nullptr)
        return (*groups)[index];
    RederEngine::Debug::LogError(Str(("TimedEnableGroups: no group " + std::to_string(index) + "; nothing changes").c_str()));
    return nullptr;
}

void TimedEnableGroups::Activate(int32_t index, float seconds)
{
    Ref<TimedGroup> group = GroupAt(index);
    if (group.Get() == nullptr)
        return;
    if (active.Get() == nullptr)
        active = New<System::Collections::Generic::List<TimedGroup>>();
    const float now = RederEngine::Time::get_time();
    if (now < group->endTime)
    {
        group->endTime = std::max(group->endTime, now + seconds);
        return;
    }
    group->listIndex = active->get_Count();
    active->Add(group);
    group->endTime = now + seconds;
    group->SetEnabled(true);
    set_enabled(true);
}

void TimedEnableGroups::Expire(int32_t index)
{
    Ref<TimedGroup> group = GroupAt(index);
    if (group.Get() != nullptr)
        group->endTime = 0.0f;
}

bool TimedEnableGroups::IsActive(int32_t index)
{
    // A group the set lacks never runs; asking is no error.
    if (groups.Get() == nullptr || index < 0 || index >= groups->get_Length() || (*groups)[index].Get() == nullptr)
        return false;
    return RederEngine::Time::get_time() < (*groups)[index]->endTime;
}

void TimedEnableGroups::Update()
{
    if (active.Get() == nullptr)
        return;
    const float now = RederEngine::Time::get_time();
    for (int32_t i = 0; i < active->get_Count();)
    {
        Ref<TimedGroup> group = (*active)[i];
        if (now < group->endTime)
        {
            ++i;
            continue;
        }
        // The last group takes the ended one's place and is looked at next.
        const int32_t last = active->get_Count() - 1;
        Ref<TimedGroup> moved = (*active)[last];
        active->set_Item(i, moved);
        moved->listIndex = i;
        active->RemoveAt(last);
        group->SetEnabled(false);
    }
    if (active->get_Count() == 0)
        set_enabled(false);
}

REDER_CLASS_BEGIN(TimedGroup, "", "TimedGroup")
    // The groups are written in the prefabs that own them.
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(behaviours);
    REDER_FIELD_ACCESS(listIndex, kFieldPrivate);
    REDER_FIELD_ACCESS(endTime, kFieldPrivate);
    REDER_METHOD(SetEnabled);
REDER_CLASS_END()

REDER_CLASS_BEGIN(TimedEnableGroups, "", "TimedEnableGroups")
    REDER_FIELD(groups);
    REDER_FIELD_ACCESS(active, kFieldPrivate);
    REDER_METHOD(Awake);
    REDER_METHOD(Activate);
    REDER_METHOD(Expire);
    REDER_METHOD(IsActive);
    REDER_METHOD(Update);
REDER_CLASS_END()
