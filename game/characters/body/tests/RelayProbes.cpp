#include "game/characters/body/tests/RelayProbes.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"

void CharacterTests::TouchProbe::OnTouch(Ref<RederEngine::Collider2D> collider, bool entered)
{
    if (!calls)
        calls = New<System::Collections::Generic::List<System::String>>();
    const std::string name = RederEngine::Object::OperatorBool(collider) ? collider->get_name()->ToUtf8() : std::string("null");
    calls->Add(Str((name + (entered ? " in" : " out")).c_str()));
}

std::string CharacterTests::TouchProbe::TakeCalls()
{
    std::string text;
    for (int32_t i = 0; calls && i < calls->get_Count(); ++i)
        text += (i ? ", " : "") + (*calls)[i]->ToUtf8();
    calls = nullptr;
    return text;
}

REDER_CLASS_BEGIN(CharacterTests::TouchProbe, "CharacterTests", "TouchProbe")
    REDER_FIELD(calls);
    REDER_METHOD(OnTouch);
REDER_CLASS_END()

