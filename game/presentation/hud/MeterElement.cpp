#include "game/presentation/hud/MeterElement.h"

#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/presentation/hud/SegmentMeter.h"
#include "game/presentation/hud/UIManager.h"

Ref<System::Object> MeterElement::OnInput(int32_t inputId, Ref<System::Object>)
{
    Ref<SegmentMeter> meter = GetMeter();
    if (meter)
    {
        if (inputId == kRemoveOne)
            meter->RemoveOne();
        else
            meter->Setup(true, count, halves ? 1 : 0);
        ReportCurrent();
    }
    return Box<float>(0.0f);
}

void MeterElement::ReportCurrent()
{
    if (!get_Connections())
        return;
    Ref<SegmentMeter> meter = GetMeter();
    FireOutput(0, Box<float>(meter ? static_cast<float>(meter->get_Current()) : 0.0f));
}

Ref<SegmentMeter> MeterElement::GetMeter()
{
    Ref<UIManager> manager = StaticsOf<UIManager>().instance;
    return manager ? manager->meter : nullptr;
}

REDER_CLASS_BEGIN(MeterElement, "", "MeterElement")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(count);
    REDER_FIELD(halves);
    REDER_FIELD_ACCESS(data, kFieldPrivate);
    REDER_METHOD(get_Data);
    REDER_METHOD(set_Data);
    REDER_METHOD(OnInput);
    REDER_METHOD(ReportCurrent);
    REDER_METHOD(GetMeter);
REDER_CLASS_END()
