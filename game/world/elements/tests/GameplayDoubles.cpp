#include "game/world/elements/tests/GameplayDoubles.h"

#include "engine/scripting/runtime/ManagedText.h"

namespace GameplayTests
{
namespace
{
void NoteCall(Ref<System::Collections::Generic::List<System::String>>& calls, const std::string& text)
{
    if (calls.Get() == nullptr)
        calls = New<System::Collections::Generic::List<System::String>>();
    calls->Add(Str(text.c_str()));
}

std::string TakeNotedCalls(Ref<System::Collections::Generic::List<System::String>>& calls)
{
    std::string text;
    for (int32_t i = 0; calls.Get() != nullptr && i < calls->get_Count(); ++i)
        text += (i ? ", " : "") + (*calls)[i]->ToUtf8();
    calls = nullptr;
    return text;
}

std::string NameOf(const Ref<RederEngine::Object>& object)
{
    return RederEngine::Object::OperatorBool(object) ? object->get_name()->ToUtf8() : std::string("null");
}
} // namespace

void MethodProbe::OnContact(Ref<RederEngine::Collider2D> collider, bool entered)
{
    Note("OnContact " + NameOf(collider) + (entered ? " true" : " false"));
}

void MethodProbe::OnTouch(Ref<RederEngine::Collider2D> collider)
{
    Note("OnTouch " + NameOf(collider));
}

void MethodProbe::OnCollide(Ref<RederEngine::Collision2D> collision, bool began)
{
    Note("OnCollide " + NameOf(collision->get_collider()) + (began ? " true" : " false"));
}

void MethodProbe::OnFacing(Ref<System::Object> argument)
{
    Note("OnFacing " + (argument.Get() != nullptr ? argument->ToString()->ToUtf8() : std::string("null")));
}

void MethodProbe::Typed(Ref<RederEngine::Collider2D>, int32_t)
{
    Note("Typed");
}

void MethodProbe::Note(const std::string& text)
{
    NoteCall(calls, text);
}

std::string MethodProbe::TakeCalls()
{
    return TakeNotedCalls(calls);
}

Ref<PosePlayEntry> PoseProbe::Play(int32_t range)
{
    played = range;
    return New<PosePlayEntry>();
}

void PoseProbe::PlayBlended(int32_t range, float seconds)
{
    NoteCall(calls, "blend " + std::to_string(range) + " " + std::to_string(seconds).substr(0, 3));
    Play(range);
}

Ref<PosePlayEntry> PoseProbe::Enqueue(int32_t range)
{
    NoteCall(calls, "queue " + std::to_string(range));
    queued = New<PosePlayEntry>();
    return queued;
}

std::string PoseProbe::TakeCalls()
{
    return TakeNotedCalls(calls);
}
} // namespace GameplayTests

REDER_CLASS_BEGIN(GameplayTests::MethodProbe, "GameplayTests", "MethodProbe")
    REDER_FIELD(calls);
    REDER_METHOD(OnContact);
    REDER_METHOD(OnTouch);
    REDER_METHOD(OnCollide);
    REDER_METHOD(OnFacing);
    REDER_METHOD(Typed);
REDER_CLASS_END()

REDER_CLASS_BEGIN(GameplayTests::PoseProbe, "GameplayTests", "PoseProbe")
    REDER_IMPLEMENTS(IPoseAnimator);
    REDER_FIELD(played);
    REDER_FIELD(colour);
    REDER_FIELD(calls);
REDER_CLASS_END()

REDER_CLASS_BEGIN(GameplayTests::SlotsProbe, "GameplayTests", "SlotsProbe")
    REDER_IMPLEMENTS(ISkeletonSlots);
    REDER_FIELD(shown);
REDER_CLASS_END()

REDER_CLASS_BEGIN(GameplayTests::BounceProbe, "GameplayTests", "BounceProbe")
    REDER_FIELD(accepts);
    REDER_FIELD(received);
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterGameplayTestClasses)
    REDER_ASSEMBLY_CLASS(GameplayTests::MethodProbe);
    REDER_ASSEMBLY_CLASS(GameplayTests::PoseProbe);
    REDER_ASSEMBLY_CLASS(GameplayTests::SlotsProbe);
    REDER_ASSEMBLY_CLASS(GameplayTests::BounceProbe);
REDER_ASSEMBLY_END()
