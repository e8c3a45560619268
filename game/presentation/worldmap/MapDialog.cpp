#include "game/presentation/worldmap/MapDialog.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/session/interfaces/GameInput.h"
#include "game/presentation/menus/ChoiceDialog.h"

Ref<ChoiceRequest> MapDialog::Show(const Ref<System::ActionOf<int32_t>>& onAnswer, const Ref<System::String>& text)
{
    callback = onAnswer;
    value = text;
    Ref<System::Array<System::String>> answers = System::Array<System::String>::New(2);
    (*answers)[0] = Str(kYesKey);
    (*answers)[1] = Str(kNoKey);
    return ChoiceDialog::Show(text, answers, onAnswer, true);
}

void MapPopup::Awake()
{
    input = New<GameInput>();
}

REDER_CLASS_BEGIN(MapDialog, "", "MapDialog")
    REDER_FIELD(callback);
    REDER_FIELD(value);
    REDER_METHOD(Show);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MapPopup, "", "MapPopup")
    REDER_FIELD(input);
    REDER_METHOD(Awake);
REDER_CLASS_END()
