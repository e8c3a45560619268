#include "game/characters/core/MarkingForceZone.h"

#include "api/core/Time.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "game/characters/core/Character.h"

void MarkingForceZone::ApplyTo(Ref<RederEngine::Rigidbody2D> body, Ref<Character> character, float dx, float dy)
{
    ForceZone::ApplyTo(body, character, dx, dy);
    if (Ref<RecentContactRegistry> registry = RecentContactRegistry::GetOrCreate(this))
        registry->Mark(character);
}

Ref<RecentContactRegistry> RecentContactRegistry::GetOrCreate(Ref<MarkingForceZone> zone)
{
    Statics& statics = StaticsOf<RecentContactRegistry>();
    Ref<DisposalRegistry> root = DisposalRegistry::get_Instance();
    if (!statics.current && root)
        statics.current = root->GetOrAddService<RecentContactRegistry>([&zone] {
            Ref<RecentContactRegistry> made = New<RecentContactRegistry>();
            made->table = New<System::Collections::Generic::Dictionary<Character, float>>();
            made->owner = zone;
            return made;
        });
    return statics.current;
}

Ref<RecentContactRegistry> RecentContactRegistry::get_Current()
{
    return StaticsOf<RecentContactRegistry>().current;
}

bool RecentContactRegistry::WasMarkedRecently(Ref<Character> character)
{
    Ref<RecentContactRegistry> current = get_Current();
    return current && current->IsRecent(character);
}

void RecentContactRegistry::Mark(Ref<Character> character)
{
    table->set_Item(character, RederEngine::Time::get_time());
}

bool RecentContactRegistry::IsRecent(Ref<Character> character)
{
    float markedAt = 0.0f;
    if (!table->TryGetValue(character, markedAt))
        return false;
    return RederEngine::Time::get_time() <= markedAt + owner->markWindow;
}

void RecentContactRegistry::Release()
{
    table->Clear();
    owner = nullptr;
    Statics& statics = StaticsOf<RecentContactRegistry>();
    if (statics.current.Get() == this)
        statics.current = nullptr;
}

REDER_CLASS_BEGIN(MarkingForceZone, "", "MarkingForceZone")
    REDER_FIELD(markWindow);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(ApplyTo);
REDER_CLASS_END()

REDER_CLASS_BEGIN(RecentContactRegistry, "", "RecentContactRegistry")
    REDER_FIELD_ACCESS(table, kFieldPrivate);
    REDER_FIELD_ACCESS(owner, kFieldPrivate);
    REDER_METHOD(GetOrCreate);
    REDER_METHOD(get_Current);
    REDER_METHOD(WasMarkedRecently);
    REDER_METHOD(Mark);
    REDER_METHOD(IsRecent);
    REDER_METHOD(Release);
REDER_CLASS_END()
