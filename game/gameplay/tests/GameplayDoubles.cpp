#include "game/gameplay/tests/GameplayDoubles.h"

#include "engine/scripting/runtime/ManagedText.h"

namespace GameplayTests
{
namespace
{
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
    if (calls.Get() == nullptr)
        calls = New<System::Collections::Generic::List<System::String>>();
    calls->Add(Str(text.c_str()));
}

std::string MethodProbe::TakeCalls()
{
    std::string text;
    for (int32_t i = 0; calls.Get() != nullptr && i < calls->get_Count(); ++i)
        text += (i ? ", " : "") + (*calls)[i]->ToUtf8();
    calls = nullptr;
    return text;
}

Ref<PosePlayEntry> PoseProbe::Play(int32_t range)
{
    played = range;
    return New<PosePlayEntry>();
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
REDER_CLASS_END()

REDER_CLASS_BEGIN(GameplayTests::SlotsProbe, "GameplayTests", "SlotsProbe")
    REDER_IMPLEMENTS(ISkeletonSlots);
    REDER_FIELD(shown);
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterGameplayTestClasses)
    REDER_ASSEMBLY_CLASS(GameplayTests::MethodProbe);
    REDER_ASSEMBLY_CLASS(GameplayTests::PoseProbe);
    REDER_ASSEMBLY_CLASS(GameplayTests::SlotsProbe);
REDER_ASSEMBLY_END()
