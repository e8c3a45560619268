#include "game/characters/pose/PoseEventTrack.h"

#include "api/core/Debug.h"
#include "api/core/GameObject.h"
#include "api/core/Random.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ManagedText.h"

namespace
{
// The cues due in one update; shared by all tracks and emptied after each.
struct DueCues
{
    PoseCue cues[64];
    int32_t count = 0;
};
DueCues& Due()
{
    static DueCues due;
    return due;
}
} // namespace

void PoseTrackEntry::SetCue(int32_t index, int32_t value)
{
    if (index < 0)
        closingCue = value;
    else
        (*cues)[index].value = value;
}

void PoseEventTrack::Start()
{
    set_enabled(false);
    listener = PoseRangeHandler::FromLambda([this](int32_t index) { OnRangeChanged(index); });
    get_Timeline()->add_rangeChanged(listener);
}

void PoseEventTrack::OnDestroy()
{
    if (Ref<IPoseTimeline> timeline = get_Timeline())
        if (listener)
            timeline->remove_rangeChanged(listener);
    if (!currentEntry)
        return;
    if (currentEntry->exitMode == 2 || currentEntry->exitMode == 3)
        Play({currentEntry->closingCue, 0.0f}, 0.0f);
    else if (currentEntry->exitMode == 1 || currentEntry->exitMode == 4)
        Stop();
}

void PoseEventTrack::OnRangeChanged(int32_t index)
{
    pendingId = index;
    set_enabled(true);
}

void PoseEventTrack::LogIfNamed(Ref<RederEngine::Component> object, Ref<System::String> message)
{
    Ref<RederEngine::Transform> parent = object->get_transform()->get_parent();
    if (RederEngine::Object::OperatorBool(parent) && parent->get_name()->Contains(Str(kPoseTraceMarker)))
        RederEngine::Debug::Log(message, object);
}

void PoseEventTrack::SortEntries()
{
    for (int32_t i = 1; i < entries->get_Length(); ++i)
    {
        Ref<PoseTrackEntry> moving = (*entries)[i];
        int32_t j = i - 1;
        while (j >= 0 && (*entries)[j]->id > moving->id)
        {
            (*entries)[j + 1] = (*entries)[j];
            --j;
        }
        (*entries)[j + 1] = moving;
    }
}

PoseCue PoseEventTrack::RandomCue(Ref<PoseTrackEntry> entry)
{
    return (*entry->cues)[RederEngine::Random::RandomRangeInt(0, entry->cues->get_Length())];
}

void PoseEventTrack::RunExitAction(bool closing)
{
    if (closing)
        Play({currentEntry->closingCue, 0.0f}, 0.0f);
    else
        Stop();
}

void PoseEventTrack::Update()
{
    if (pendingId != kNoPending)
    {
        PlayEntryById(pendingId);
        pendingId = kNoPending;
        if (!get_enabled())
            return;
    }
    if (phase >= 0)
    {
        Ref<IPoseTimeline> timeline = get_Timeline();
        const float p = timeline->get_Time();
        const float c = p / clipLength;
        const Ref<System::Array<PoseCue>>& cues = currentEntry->cues;
        DueCues& due = Due();
        if (c < lastProgress)
        {
            for (; nextCue < cues->get_Length(); ++nextCue)
                if (due.count < 64)
                    due.cues[due.count++] = (*cues)[nextCue];
            nextCue = 0;
        }
        while (nextCue < cues->get_Length() && (*cues)[nextCue].at < c)
        {
            if (due.count < 64)
                due.cues[due.count++] = (*cues)[nextCue];
            ++nextCue;
        }
        if (due.count > 0)
        {
            const PoseCue cue = due.cues[RederEngine::Random::RandomRangeInt(0, due.count)];
            if (lastProgress >= 0.0f)
                Play(cue, lastProgress);
            else
            {
                // First update of the entry: a cue the clip passed before this frame's step counts.
                Ref<PosePlayEntry> entry = timeline->get_CurrentEntry();
                const float speed = entry ? entry->range->speed : 1.0f;
                const float start = c - 1.05f * p * speed * static_cast<float>(timeline->get_FrameRate()) / clipLength;
                if (start <= cue.at)
                    Play(cue, start);
            }
        }
        due.count = 0;
        lastProgress = c;
        return;
    }
    const int32_t was = phase++;
    if (was != -1 || !currentEntry)
        return;
    if (currentEntry->exitMode == 3 || currentEntry->exitMode == 4)
    {
        RunExitAction(currentEntry->exitMode == 3);
        set_enabled(false);
        currentEntry = nullptr;
    }
}

void PoseEventTrack::PlayEntryById(int32_t id)
{
    Ref<PoseTrackEntry> found;
    int32_t lo = 0, hi = entries ? entries->get_Length() - 1 : -1;
    while (lo <= hi)
    {
        const int32_t mid = (lo + hi) / 2;
        const int32_t at = (*entries)[mid]->id;
        if (at == id)
        {
            found = (*entries)[mid];
            break;
        }
        if (at < id)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    SwitchEntry(found);
}

void PoseEventTrack::SwitchEntry(Ref<PoseTrackEntry> next)
{
    if (!currentEntry)
    {
        StartEntry(next);
        return;
    }
    switch (currentEntry->exitMode)
    {
    case 0:
        StartEntry(next);
        break;
    case 1:
        Stop();
        StartEntry(next);
        break;
    case 2:
        Play({currentEntry->closingCue, 0.0f}, 0.0f);
        StartEntry(next);
        break;
    case 3:
        StartEntryAfter(next, true);
        break;
    case 4:
        StartEntryAfter(next, false);
        break;
    default:
        break;
    }
}

void PoseEventTrack::StartEntry(Ref<PoseTrackEntry> next)
{
    if (!next)
    {
        set_enabled(false);
        currentEntry = nullptr;
        return;
    }
    if (next->timed)
        BeginTimed();
    else
    {
        set_enabled(false);
        Play(RandomCue(next), 0.0f);
    }
    currentEntry = next;
}

void PoseEventTrack::StartEntryAfter(Ref<PoseTrackEntry> next, bool closing)
{
    if (!next)
    {
        phase = -2;
        set_enabled(true);
        return;
    }
    if (!next->timed)
    {
        const PoseCue cue = RandomCue(next);
        const bool continuing = currentEntry && currentEntry->exitMode == next->exitMode && currentEntry->cues->get_Length() > 0 &&
                                (*currentEntry->cues)[0].value == (*next->cues)[0].value;
        if (!continuing)
        {
            RunExitAction(closing);
            Play(cue, 0.0f);
        }
        set_enabled(false);
        currentEntry = next;
        return;
    }
    RunExitAction(closing);
    BeginTimed();
    currentEntry = next;
}

void PoseEventTrack::BeginTimed()
{
    set_enabled(true);
    phase = 0;
    Ref<PosePlayEntry> entry = get_Timeline()->get_CurrentEntry();
    clipLength = entry ? entry->range->get_Length() : 1.0f;
    nextCue = 0;
    lastProgress = -1.0f;
}

REDER_VALUE_TYPE_BEGIN(PoseCue, "", "PoseCue")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(value);
    REDER_FIELD(at);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(PoseTrackEntry, "", "PoseTrackEntry")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(id);
    REDER_FIELD(timed);
    REDER_FIELD(cues);
    REDER_FIELD(closingCue);
    REDER_FIELD(exitMode);
    REDER_METHOD(GetCue);
    REDER_METHOD(SetCue);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PoseEventTrack, "", "PoseEventTrack")
    REDER_FIELD(entries);
    REDER_FIELD(target);
    REDER_FIELD_ACCESS(currentEntry, kFieldPrivate);
    REDER_FIELD_ACCESS(clipLength, kFieldPrivate);
    REDER_FIELD_ACCESS(nextCue, kFieldPrivate);
    REDER_FIELD_ACCESS(lastProgress, kFieldPrivate);
    REDER_FIELD_ACCESS(phase, kFieldPrivate);
    REDER_FIELD_ACCESS(pendingId, kFieldPrivate);
    REDER_FIELD_ACCESS(listener, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Start);
    REDER_METHOD(OnDestroy);
    REDER_METHOD(Update);
    REDER_METHOD(OnRangeChanged);
    REDER_METHOD(SortEntries);
    REDER_METHOD(LogIfNamed);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RederEventTrack, "", "RederEventTrack")
    REDER_FIELD(events);
REDER_CLASS_END()
