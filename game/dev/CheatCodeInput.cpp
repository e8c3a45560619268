#include "game/dev/CheatCodeInput.h"

#include <initializer_list>
#include "game/session/interfaces/GameDirector.h"
#include "packages/ui-toolkit/core/Text.h"

namespace
{
Ref<System::Array<int32_t>> Pattern(std::initializer_list<int32_t> values)
{
    Ref<System::Array<int32_t>> array = System::Array<int32_t>::New(static_cast<int32_t>(values.size()));
    int32_t i = 0;
    for (int32_t value : values)
        (*array)[i++] = value;
    return array;
}
} // namespace

void CheatCodeInput::Sequence::ctor(Ref<System::Action> onDone, Ref<System::Array<int32_t>> expected, Ref<System::String> label)
{
    action = onDone;
    values = expected;
    name = label;
}

void CheatCodeInput::Sequence::Advance(int32_t input)
{
    if ((*values)[progress] == input)
    {
        if (++progress == values->get_Length())
        {
            progress = 0;
            action->Invoke();
        }
        return;
    }
    progress = (*values)[0] == input ? 1 : 0;
}

void CheatCodeInput::Feed(int32_t value)
{
    EnsureSequences();
    for (int32_t i = 0; i < sequences->get_Count(); ++i)
        sequences->get_Item(i)->Advance(value);
}

void CheatCodeInput::EnsureSequences()
{
    if (sequences)
        return;
    Ref<CheatCodeInput> self(this);
    sequences = New<System::Collections::Generic::List<Sequence>>();
    sequences->Add(New<Sequence>(System::Action::Bind(self, &CheatCodeInput::UnlockAndAnnounce),
                                 Pattern({1, 1, 0, 1, 0, 0, 1, 0, 1, 1, 1, 0}), Str("unlock")));
    sequences->Add(New<Sequence>(System::Action::Bind(self, &CheatCodeInput::Announce), Pattern({0, 1, 1, 0, 0, 1, 0, 0, 1, 1, 0}),
                                 Str("greeting")));
    sequences->Add(
        New<Sequence>(System::Action::Bind(self, &CheatCodeInput::ResetAll), Pattern({0, 0, 0, 0, 1, 1, 1, 1, 0, 0}), Str("reset")));
}

// The director's own loop: it runs the same unlock for its complete-all-levels setting.
void CheatCodeInput::UnlockCurrentWorld()
{
    GameDirector::get_Instance()->CompleteAllLevels();
}

void CheatCodeInput::UnlockAndAnnounce()
{
    UnlockCurrentWorld();
    message->SetText(Str(kUnlockedText));
}

void CheatCodeInput::Announce()
{
    message->SetText(Str(kGreetingText));
}

void CheatCodeInput::ResetAll()
{
    for (int32_t i = 0; i < sequences->get_Count(); ++i)
        sequences->get_Item(i)->progress = 0;
}

REDER_CLASS_BEGIN(CheatCodeInput::Sequence, "", "Sequence")
    REDER_FIELD(action);
    REDER_FIELD(values);
    REDER_FIELD(progress);
    REDER_FIELD(name);
    REDER_CONSTRUCTOR(void(Ref<System::Action>, Ref<System::Array<int32_t>>, Ref<System::String>));
    REDER_METHOD(Advance);
REDER_CLASS_END()

REDER_CLASS_BEGIN(CheatCodeInput, "", "CheatCodeInput")
    REDER_FIELD_ACCESS(sequences, kFieldPrivate);
    REDER_FIELD(message);
    REDER_METHOD(PressZero);
    REDER_METHOD(PressOne);
    REDER_METHOD(Feed);
    REDER_METHOD(EnsureSequences);
    REDER_METHOD(UnlockCurrentWorld);
    REDER_METHOD(UnlockAndAnnounce);
    REDER_METHOD(Announce);
    REDER_METHOD(ResetAll);
REDER_CLASS_END()
