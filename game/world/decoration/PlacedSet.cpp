#include "game/world/decoration/PlacedSet.h"
#include "game/world/effects/PulsingHighlight.h"

using RederEngine::Color;

namespace
{
using Handler = PaletteChangedHandler;

// Stores desired when the field still holds seen.
bool SwapHandlers(Ref<Handler>& field, const Ref<Handler>& desired, const Ref<Handler>& seen)
{
    static_assert(sizeof(Ref<Handler>) == sizeof(Handler*));
    Handler* expected = seen.Get();
    return __atomic_compare_exchange_n(reinterpret_cast<Handler**>(&field), &expected, desired.Get(), false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

Ref<Handler> ReadHandlers(Ref<Handler>& field)
{
    return __atomic_load_n(reinterpret_cast<Handler**>(&field), __ATOMIC_SEQ_CST);
}
} // namespace

void PlacedSet::ctor(Ref<PlacementLayout> source)
{
    layout = source;
    instances = Pieces::New(layout->groups->get_Length());
    for (int32_t g = 0; g < layout->groups->get_Length(); ++g)
        (*instances)[g] = System::Array<IPlaceable>::New((*layout->groups)[g]->items->get_Length());
}

void PlacedSet::Init(int32_t index)
{
    paletteIndex = index;
    blend = 1.0f;
    capturedItems = System::Array<System::Array<Color>>::New(layout->groups->get_Length());
    for (int32_t g = 0; g < layout->groups->get_Length(); ++g)
        (*capturedItems)[g] = System::Array<Color>::New((*layout->groups)[g]->items->get_Length());
    capturedExtras = System::Array<Color>::New(layout->extraTargets->get_Count());
    RaisePaletteChanged(index, 0.0f);
}

void PlacedSet::add_PaletteChanged(Ref<PaletteChangedHandler> handler)
{
    for (;;)
    {
        Ref<Handler> seen = ReadHandlers(paletteChanged);
        if (SwapHandlers(paletteChanged, System::CombineDelegates(seen, handler), seen))
            return;
    }
}

void PlacedSet::remove_PaletteChanged(Ref<PaletteChangedHandler> handler)
{
    for (;;)
    {
        Ref<Handler> seen = ReadHandlers(paletteChanged);
        Ref<Handler> rest = static_cast<Handler*>(System::Delegate::Remove(seen, handler).Get());
        if (SwapHandlers(paletteChanged, rest, seen))
            return;
    }
}

void PlacedSet::RaisePaletteChanged(int32_t index, float duration)
{
    Ref<Handler> handlers = ReadHandlers(paletteChanged);
    if (handlers)
        handlers->Invoke(index, duration);
}

void PlacedSet::ApplyPalette(int32_t index, Ref<LayoutPalette> palette)
{
    paletteIndex = index;
    for (int32_t g = 0; g < instances->get_Length(); ++g)
    {
        System::Array<IPlaceable>& pieces = *(*instances)[g];
        for (int32_t k = 0; k < pieces.get_Length(); ++k)
            if (pieces[k])
                pieces[k]->SetColor(palette->PieceColor(g, k));
    }
    layout->extraTargets->Apply(palette);
    RaisePaletteChanged(index, 0.0f);
}

void PlacedSet::TransitionTo(int32_t index, Ref<LayoutPalette> palette, float duration)
{
    targetPalette = palette;
    previousPaletteIndex = paletteIndex;
    paletteIndex = index;
    blend = 1.0f;
    if (runningTimer)
        runningTimer->Stop();
    CaptureColors();
    runningTimer = updateQueue->timers->Add(duration, System::ActionOf<float>::Bind(Ref<PlacedSet>(this), &PlacedSet::BlendStep), nullptr);
    RaisePaletteChanged(index, duration);
}

void PlacedSet::CaptureColors()
{
    for (int32_t g = 0; g < instances->get_Length(); ++g)
    {
        System::Array<IPlaceable>& pieces = *(*instances)[g];
        for (int32_t k = 0; k < pieces.get_Length(); ++k)
            if (pieces[k])
                (*(*capturedItems)[g])[k] = pieces[k]->GetColor();
    }
    System::Array<RederEngine::Object>& targets = *layout->extraTargets->targets;
    for (int32_t j = 0; j < targets.get_Length(); ++j)
        (*capturedExtras)[j] = Cast<IColorTarget>(targets[j])->get_Color();
}

void PlacedSet::BlendStep(float t)
{
    blend = t;
    for (int32_t g = 0; g < instances->get_Length(); ++g)
    {
        System::Array<IPlaceable>& pieces = *(*instances)[g];
        for (int32_t k = 0; k < pieces.get_Length(); ++k)
            if (pieces[k])
                pieces[k]->SetColor(Color::LerpUnclamped((*(*capturedItems)[g])[k], targetPalette->PieceColor(g, k), t));
    }
    System::Array<RederEngine::Object>& targets = *layout->extraTargets->targets;
    for (int32_t j = 0; j < targets.get_Length(); ++j)
        Cast<IColorTarget>(targets[j])->set_Color(Color::LerpUnclamped((*capturedExtras)[j], (*targetPalette->extraColors)[j], t));
}

REDER_CLASS_BEGIN(PaletteChangedHandler, "", "PaletteChangedHandler")
REDER_CLASS_END()

REDER_CLASS_BEGIN(PlacedSet, "", "PlacedSet")
    REDER_FIELD(instances);
    REDER_FIELD(updateQueue);
    REDER_FIELD(layout);
    REDER_FIELD(capturedItems);
    REDER_FIELD(capturedExtras);
    REDER_FIELD(targetPalette);
    REDER_FIELD(previousPaletteIndex);
    REDER_FIELD(paletteIndex);
    REDER_FIELD(blend);
    REDER_FIELD(runningTimer);
    REDER_FIELD_ACCESS(paletteChanged, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(Ref<PlacementLayout>));
    REDER_METHOD(Init);
    REDER_METHOD(get_PaletteIndex);
    REDER_METHOD(add_PaletteChanged);
    REDER_METHOD(remove_PaletteChanged);
    REDER_METHOD(RaisePaletteChanged);
    REDER_METHOD(ApplyPalette);
    REDER_METHOD(TransitionTo);
    REDER_METHOD(CaptureColors);
    REDER_METHOD(BlendStep);
REDER_CLASS_END()
