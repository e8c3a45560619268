// SoundEventElement: a level element that posts sound events. Authored with a table, it turns the
// number it receives into one of the table's events, posted on its target. Authored with a list of
// event IDs instead (no table), its level start makes a child emitter and input n posts entry n on
// it, except during the frames gated by postFromFrame; input 0x8000 stops the last post and 0x7FFF
// moves the emitter.
#pragma once
#include "game/session/wiring/LevelSpace.h"
#include "game/session/wiring/ObjectOperationsElement.h"

struct SoundEventEntry
{
    int32_t number;
    uint32_t eventId;

    // By number; the event ID is not compared.
    int32_t CompareTo(const SoundEventEntry& other) const { return number < other.number ? -1 : (number > other.number ? 1 : 0); }
};
REDER_VALUE_TYPE(SoundEventEntry);

class SoundKitObject;

class SoundEventElement final : public PointElement
{
    REDER_CLASS(SoundEventElement, PointElement);
    static constexpr int32_t kStopInput = 0x8000;
    static constexpr int32_t kMoveInput = 0x7FFF;

    struct Statics
    {
        // The search key, shared so lookups do not allocate; main thread only.
        SoundEventEntry probe;
    };

    void ctor();
    // Start-up of the table form: sorts the table, defaults the target to the own object, makes
    // the kit know it.
    void Start();
    // The list form: the emitter, the initial input, then the frame gate.
    void StartInLevel(Ref<LevelRuntime> runtime) override;
    void OnDestroy();
    Ref<RederEngine::Transform> GetReferenceTransform(Ref<LevelSpace> space) override;
    void AssignTarget(Ref<System::Object> reference, Ref<RederEngine::Component> component);
    // Table form: every input acts alike, the boxed float, rounded half to even, selects the entry.
    // List form: the input number selects the entry; the reply is the boxed playing ID.
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    // A number without an entry posts nothing.
    void PostNumber(int32_t number);
    // Posts by the source's number query; the context is not used.
    void PostFor(Ref<System::Object> context, Ref<LevelElement> source);

    Ref<System::Array<SoundEventEntry>> table;
    Ref<RederEngine::GameObject> target;
    Ref<System::Array<uint32_t>> eventIds;
    Ref<SoundKitObject> emitter;
    int32_t initialInput; // -1: none
    uint32_t playingId;
    float postFromFrame; // authored as a delay in rendered frames, then the first frame posts pass

private:
    // The initial input passes ungated, whatever the authored delay.
    Ref<System::Object> OnIndexedInput(int32_t inputId, Ref<System::Object> value, bool gated);
};
