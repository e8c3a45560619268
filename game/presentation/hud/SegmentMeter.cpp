#include "game/presentation/hud/SegmentMeter.h"

#include "api/core/Gradient.h"
#include "api/core/RectTransform.h"
#include "api/core/Time.h"
#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/framework/utils/GameUtils.h"
#include "packages/ui-toolkit/core/Graphic.h"

using RederEngine::Color;
using RederEngine::UI::Graphic;

namespace
{
constexpr int32_t kDefaultMaxSegments = 5;

// The blend's colour with the half's own alpha.
void SetMeterColour(const Ref<Graphic>& graphic, Color c)
{
    c.a = graphic->GetColor().a;
    graphic->SetColor(c);
}
} // namespace

void SegmentMeter::ctor()
{
    maxSegments = kDefaultMaxSegments;
    timers = New<TimerService>();
}

Color SegmentMeter::GradientAt(float f)
{
    return gradient ? gradient->Evaluate(f) : Color{1.0f, 1.0f, 1.0f, 1.0f};
}

void SegmentMeter::Build()
{
    if (segments)
        return;
    segments = System::Array<MeterSegment>::New(maxSegments);
    Ref<RederEngine::Transform> parent = segmentTemplate->rect->get_parent();
    (*segments)[0] = segmentTemplate;
    for (int32_t i = 1; i < maxSegments; ++i)
        (*segments)[i] = Cast<MeterSegment>(RederEngine::Object::Instantiate(segmentTemplate, parent, false));
    for (int32_t i = 0; i < maxSegments; ++i)
        (*segments)[i]->get_gameObject()->SetActive(false);
    Setup(false, 0, 0);
    set_enabled(false);
}

void SegmentMeter::Setup(bool shown, int32_t count, int32_t unitHalves)
{
    if (!shown)
    {
        get_gameObject()->SetActive(false);
        return;
    }
    Build();
    count = count > maxSegments ? maxSegments : (count < 0 ? 0 : count);
    group->set_alpha(0.0f);
    Ref<RederEngine::CanvasGroup> fadeGroup = group;
    timers->Add(kShowSeconds, System::ActionOf<float>::FromLambda([fadeGroup](float f) { fadeGroup->set_alpha(f); }), nullptr);
    set_enabled(true);
    get_gameObject()->SetActive(true);

    current = total = count << unitHalves;
    halves = unitHalves;
    const float width = bar->get_sizeDelta().x;
    const float templateWidth = segmentTemplate->rect->get_sizeDelta().x;
    const float scale = count > 0 ? width / (templateWidth * static_cast<float>(count)) : 1.0f;
    const float length = templateWidth * scale;
    float x = width * 0.5f - length * 0.5f;
    const Color start = GradientAt(0.0f);
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<MeterSegment> segment = (*segments)[i];
        segment->get_gameObject()->SetActive(true);
        segment->firstHalf->SetColor(start);
        segment->secondHalf->SetColor(start);
        segment->rect->set_localPosition({x, 0.0f, kSegmentZ});
        RederEngine::Vector3 localScale = segment->rect->get_localScale();
        localScale.x = scale;
        segment->rect->set_localScale(localScale);
        x -= length;
    }
    for (int32_t i = count; i < maxSegments; ++i)
        (*segments)[i]->get_gameObject()->SetActive(false);
}

void SegmentMeter::RemoveOne()
{
    if (current <= 0)
        return;
    const int32_t n = --current;
    const int32_t index = halves ? n / 2 : n;
    Ref<MeterSegment> segment = (*segments)[index];
    Ref<System::Collections::Generic::List<Graphic>> fading = New<System::Collections::Generic::List<Graphic>>();
    if (!halves || n % 2 == 0)
        fading->Add(segment->secondHalf);
    if (!halves || n % 2 == 1)
        fading->Add(segment->firstHalf);
    // With one unit in all the division gives -inf, which the limit turns into the end colour.
    float f = 1.0f - static_cast<float>(n - 1) / static_cast<float>(total - 1);
    f = f > 1.0f ? 1.0f : f;
    const Color to = GradientAt(f);
    const Color from = (*segments)[0]->secondHalf->GetColor();
    Ref<System::Array<MeterSegment>> all = segments;
    timers->Add(kRemoveSeconds, System::ActionOf<float>::FromLambda([fading, all, index, from, to](float p) {
        for (int32_t i = 0; i < fading->get_Count(); ++i)
            GameUtils::SetAlpha((*fading)[i], 1.0f - p);
        const Color c{from.r + (to.r - from.r) * p, from.g + (to.g - from.g) * p, from.b + (to.b - from.b) * p, from.a + (to.a - from.a) * p};
        for (int32_t i = 0; i <= index; ++i)
        {
            SetMeterColour((*all)[i]->firstHalf, c);
            SetMeterColour((*all)[i]->secondHalf, c);
        }
    }), nullptr);
    set_enabled(true);
}

void SegmentMeter::Update()
{
    if (timers->get_Count() == 0)
    {
        set_enabled(false);
        return;
    }
    timers->Update(RederEngine::Time::get_deltaTime());
}

REDER_CLASS_BEGIN(MeterSegment, "", "MeterSegment")
    REDER_FIELD(firstHalf);
    REDER_FIELD(secondHalf);
    REDER_FIELD(rect);
REDER_CLASS_END()

REDER_CLASS_BEGIN(SegmentMeter, "", "SegmentMeter")
    REDER_CONSTRUCTOR(void());
    REDER_FIELD(group);
    REDER_FIELD(bar);
    d.Field("template", &ManagedSelf::segmentTemplate);
    REDER_FIELD_ACCESS(segments, kFieldPrivate);
    REDER_FIELD(maxSegments);
    REDER_FIELD_ACCESS(current, kFieldPrivate);
    REDER_FIELD_ACCESS(total, kFieldPrivate);
    REDER_FIELD_ACCESS(halves, kFieldPrivate);
    REDER_FIELD(gradient);
    REDER_FIELD_ACCESS(timers, kFieldPrivate);
    REDER_METHOD(Build);
    REDER_METHOD(Setup);
    REDER_METHOD(RemoveOne);
    REDER_METHOD(get_Current);
    REDER_METHOD(Update);
REDER_CLASS_END()
