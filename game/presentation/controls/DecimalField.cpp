#include "game/presentation/controls/DecimalField.h"

#include "api/imgui/GUILayoutControls.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNumbers.h"
#include "engine/scripting/runtime/ManagedText.h"

void DecimalField::ctor()
{
    text = Str("");
    value = 0.0;
}

void DecimalField::ctor(double initial)
{
    value = initial;
    text = System::Double{initial}.ToString();
}

double DecimalField::Draw(RederEngine::GUISizeOptions options)
{
    Take(RederEngine::GUILayoutControls::TextField(text, options));
    return value;
}

void DecimalField::Take(Ref<System::String> typed)
{
    double parsed = 0.0;
    if (!TryParse(typed, parsed))
        return;
    text = typed;
    value = parsed;
}

bool DecimalField::TryParse(Ref<System::String> typed, double& result)
{
    if (typed && typed->get_Length() == 0)
    {
        result = 0.0;
        return true;
    }
    return System::Double::TryParse(typed, result);
}

REDER_CLASS_BEGIN(DecimalField, "", "DecimalField")
    REDER_FIELD(text);
    REDER_FIELD(value);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(double));
    REDER_METHOD(Draw);
    REDER_METHOD(Take);
    REDER_METHOD(TryParse).Out(1);
REDER_CLASS_END()
