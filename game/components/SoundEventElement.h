// SoundEventElement: a level element that turns the number it receives into one of its table's
// sound events, posted on its target.
#pragma once
#include "game/levels/LevelElement.h"

struct SoundEventEntry
{
    int32_t number;
    uint32_t eventId;

    // By number; the event ID is not compared.
    int32_t CompareTo(const SoundEventEntry& other) const { return number < other.number ? -1 : (number > other.number ? 1 : 0); }
};
REDER_VALUE_TYPE(SoundEventEntry);

class SoundEventElement final : public PointElement
{
    REDER_CLASS(SoundEventElement, PointElement);

    struct Statics
    {
        // The search key, shared so lookups do not allocate; main thread only.
        SoundEventEntry probe;
    };

    // Start-up: sorts the table, defaults the target to the own object, makes the kit know it.
    void Start();
    Ref<RederEngine::Transform> GetReferenceTransform(Ref<LevelSpace> space) override;
    void AssignTarget(Ref<System::Object> reference, Ref<RederEngine::Component> component);
    // Every input acts alike: the boxed float, rounded half to even, selects the entry.
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    // A number without an entry posts nothing.
    void PostNumber(int32_t number);

    Ref<System::Array<SoundEventEntry>> table;
    Ref<RederEngine::GameObject> target;
};
