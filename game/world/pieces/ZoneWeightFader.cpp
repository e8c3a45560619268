#include "game/world/pieces/ZoneWeightFader.h"

#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "game/world/camera/DecorationPieceBuilder.h"
#include "game/world/decoration/PlacedSet.h"

void ZoneWeightFader::Init(Ref<RederEngine::GameObject> owner)
{
    RegionSpace::Initialise();
    fades = New<System::Collections::Generic::List<WeightFade>>();
    follower = PaletteChangedHandler::Bind(Ref<ZoneWeightFader>(this), &ZoneWeightFader::FadeTo);
    builder = owner->GetComponent<DecorationPieceBuilder>();
    Follow();
}

void ZoneWeightFader::Follow()
{
    // The owner's variant switch is the palette set its decoration was built into; each build
    // makes a new one, so the binding moves to it.
    Ref<PlacedSet> current = RederEngine::Object::OperatorBool(builder) ? builder->placedSet : nullptr;
    if (current.Get() == variants.Get())
        return;
    if (variants)
        variants->remove_PaletteChanged(follower);
    variants = current;
    if (!variants)
        return;
    if (variants->get_PaletteIndex() >= 0)
        FadeTo(variants->get_PaletteIndex(), 0.0f);
    variants->add_PaletteChanged(follower);
}

void ZoneWeightFader::FadeTo(int32_t index, float length)
{
    if (activeSlots->get_Count() == 1 && (*activeSlots)[0] == index)
        return;
    startTime = RederEngine::Time::get_time();
    duration = length;
    fading = true;
    fades->Clear();
    fades->Add(WeightFade{GetWeight(index), 1.0f, index});
    for (int32_t i = 0; i < activeSlots->get_Count(); ++i)
    {
        const int32_t zone = (*activeSlots)[i];
        if (zone != index)
            fades->Add(WeightFade{GetWeight(zone), 0.0f, zone});
    }
}

void ZoneWeightFader::Update()
{
    Follow();
    if (!fading)
        return;
    // A fade without length (the start-up fade) arrives at once instead of dividing by 0.
    float t = duration > 0.0f ? (RederEngine::Time::get_time() - startTime) / duration : 1.0f;
    if (t >= 1.0f)
    {
        t = 1.0f;
        fading = false;
    }
    for (int32_t i = 0; i < fades->get_Count(); ++i)
    {
        const WeightFade fade = (*fades)[i];
        SetWeight(fade.index, fade.Evaluate(t));
    }
    MarkMembersDirty();
}

REDER_VALUE_TYPE_BEGIN(WeightFade, "", "WeightFade")
    REDER_FIELD(from);
    REDER_FIELD(to);
    REDER_FIELD(index);
    REDER_METHOD(Evaluate);
REDER_VALUE_TYPE_END()

REDER_CLASS_BEGIN(ZoneWeightFader, "", "ZoneWeightFader")
    REDER_FIELD(fades);
    REDER_FIELD(startTime);
    REDER_FIELD(duration);
    REDER_FIELD(fading);
    REDER_FIELD_ACCESS(builder, kFieldPrivate);
    REDER_FIELD_ACCESS(variants, kFieldPrivate);
    REDER_FIELD_ACCESS(follower, kFieldPrivate);
    REDER_METHOD(Initialise);
    REDER_METHOD(Init);
    REDER_METHOD(Follow);
    REDER_METHOD(GetWeight);
    REDER_METHOD(FadeTo);
    REDER_METHOD(Update);
REDER_CLASS_END()
