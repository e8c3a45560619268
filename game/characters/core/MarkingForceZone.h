// The force zone that remembers the characters it caught, so that a later kill can be credited to
// it, and the level-long registry of those marks.
#pragma once
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "game/framework/pools/DisposalRegistry.h"
#include "game/characters/core/ForceZone.h"

class Character;

class MarkingForceZone final : public ForceZone
{
    REDER_CLASS(MarkingForceZone, ForceZone);
    void ctor() { markWindow = 4.0f; }
    void ApplyTo(Ref<RederEngine::Rigidbody2D> body, Ref<Character> character, float dx, float dy) override;

    float markWindow;
};

class RecentContactRegistry final : public DisposalService
{
    REDER_CLASS(RecentContactRegistry, DisposalService);
    struct Statics
    {
        Ref<RecentContactRegistry> current;
    };

    // The level's registry, made by the first zone that marks; null without a disposal registry,
    // so that marks are dropped.
    static Ref<RecentContactRegistry> GetOrCreate(Ref<MarkingForceZone> zone);
    static Ref<RecentContactRegistry> get_Current();
    static bool WasMarkedRecently(Ref<Character> character);
    void Mark(Ref<Character> character);
    // Within the owning zone's window of the character's last mark, inclusive.
    bool IsRecent(Ref<Character> character);
    void Release() override;

    Ref<System::Collections::Generic::Dictionary<Character, float>> table;
    Ref<MarkingForceZone> owner;
};
