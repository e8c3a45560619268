#include "game/presentation/screens/GraphicAlphaGroup.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/session/interfaces/GameInput.h"

float GraphicAlphaGroup::get_Alpha()
{
    return (*items)[0]->GetColor().a;
}

void GraphicAlphaGroup::set_Alpha(float alpha)
{
    for (int32_t i = 0; i < items->get_Count(); ++i)
    {
        RederEngine::Color colour = (*items)[i]->GetColor();
        colour.a = alpha;
        (*items)[i]->SetColor(colour);
    }
}

void GraphicAlphaGroup::set_Flag(bool value)
{
    if (flag != value)
        flag = value;
}

void GraphicAlphaGroup::SetEnabled(bool enabled)
{
    for (int32_t i = 0; i < items->get_Count(); ++i)
        (*items)[i]->set_enabled(enabled);
}

void InputModeUpdater::Update()
{
    GameInput::Update();
}

REDER_CLASS_BEGIN(GraphicAlphaGroup, "", "GraphicAlphaGroup")
    REDER_FIELD(items);
    REDER_FIELD(onTrigger);
    REDER_FIELD(flag);
    REDER_METHOD(get_Alpha);
    REDER_METHOD(set_Alpha);
    REDER_METHOD(get_Flag);
    REDER_METHOD(set_Flag);
    REDER_METHOD(SetEnabled);
    REDER_METHOD(Trigger);
REDER_CLASS_END()

REDER_CLASS_BEGIN(InputModeUpdater, "", "InputModeUpdater")
    REDER_METHOD(Update);
REDER_CLASS_END()
