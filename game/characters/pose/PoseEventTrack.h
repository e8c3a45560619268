// Event tracks: a pose player's range changes turned into cues. Per range an entry plays one random
// cue when the range starts, or timed cues at points of its progress; when another range starts the
// old entry ends by its exit mode. What a cue does is the subclass's.
#pragma once
#include "api/core/RederEvent.h"
#include "game/characters/pose/PosePlayEntry.h"
#include "game/characters/pose/PoseMeshRenderer.h"

struct PoseCue
{
    int32_t value;
    float at; // progress 0 .. 1 for timed cues
};
REDER_VALUE_TYPE(PoseCue);

class PoseTrackEntry final : public System::Object
{
    REDER_CLASS(PoseTrackEntry, System::Object);
    int32_t GetCue(int32_t index) { return index < 0 ? closingCue : (*cues)[index].value; }
    void SetCue(int32_t index, int32_t value);

    int32_t id; // the range index
    bool timed;
    Ref<System::Array<PoseCue>> cues;
    int32_t closingCue;
    uint8_t exitMode; // 0 nothing, 1 stop, 2 closing cue, 3 and 4 the same two updates later
};

class PoseEventTrack : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PoseEventTrack, RederEngine::MonoBehaviour);
    static constexpr int32_t kNoPending = -5;

    void ctor() { pendingId = kNoPending; }
    virtual void Play(PoseCue cue, float progress) = 0;
    virtual void Stop() = 0;

    void set_Target(Ref<System::Object> value) { target = As<RederEngine::Object>(value); }
    Ref<IPoseTimeline> get_Timeline() { return As<IPoseTimeline>(target); }
    // Engine messages.
    virtual void Start();
    virtual void OnDestroy();
    void Update();
    void OnRangeChanged(int32_t index);
    int32_t GetCue(int32_t entry, int32_t cue) { return (*entries)[entry]->GetCue(cue); }
    void SetCue(int32_t entry, int32_t cue, int32_t value) { (*entries)[entry]->SetCue(cue, value); }
    void SortEntries();
    // Writes the message, with the object as context, when the object's parent is alive and its
    // name holds the trace marker.
    static void LogIfNamed(Ref<RederEngine::Component> object, Ref<System::String> message);
    void PlayEntryById(int32_t id);
    void SwitchEntry(Ref<PoseTrackEntry> next);
    void StartEntry(Ref<PoseTrackEntry> next);
    void StartEntryAfter(Ref<PoseTrackEntry> next, bool closing);
    void BeginTimed();

    Ref<System::Array<PoseTrackEntry>> entries; // ascending by id
    Ref<RederEngine::Object> target;
    Ref<PoseTrackEntry> currentEntry;
    float clipLength;
    int32_t nextCue;
    float lastProgress;
    int32_t phase;
    int32_t pendingId;

private:
    PoseCue RandomCue(Ref<PoseTrackEntry> entry);
    void RunExitAction(bool closing);
    Ref<PoseRangeHandler> listener;
};

// Each cue invokes one of the track's events.
class RederEventTrack final : public PoseEventTrack
{
    REDER_CLASS(RederEventTrack, PoseEventTrack);
    void Play(PoseCue cue, float) override { (*events)[cue.value]->Invoke(); }
    void Stop() override {}

    Ref<System::Array<RederEngine::Events::RederEvent>> events;
};
