#include "game/world/decoration/BatchColorRange.h"
#include "api/core/Time.h"

using RederEngine::Color;

void BatchColorRange::SetColor(Color value)
{
    colour = value;
    owner->MarkDirty(this);
}

void BatchColorRange::Apply()
{
    System::Array<Color>& target = *owner->colors;
    for (int32_t i = start; i < end; ++i)
        target[i] = colour;
}

void BatchTintedColorRange::Apply()
{
    System::Array<Color>& target = *owner->colors;
    for (int32_t i = 0; start + i < end; ++i)
        target[start + i] = Color::MultiplyComponents((*baseColors)[i], colour);
}

void DynamicColorMesh::Awake()
{
    dirty = New<System::Collections::Generic::HashSet<BatchColorRange>>();
}

void DynamicColorMesh::MarkDirty(Ref<BatchColorRange> handle)
{
    dirty->Add(handle);
    updateQueue->Enqueue(this);
}

void DynamicColorMesh::Apply()
{
    for (Ref<BatchColorRange> handle : *dirty)
        handle->Apply();
    dirty->Clear();
    mesh->MarkDynamic();
    mesh->set_colors(colors);
    ++uploads;
}

void DynamicColorMesh::ApplyIfVisible()
{
    if (get_HasPending() && renderer->get_isVisible())
        Apply();
}

void DynamicColorMesh::ApplyPending()
{
    if (get_HasPending())
        Apply();
}

void ColorUpdateQueue::Awake()
{
    pending = New<System::Collections::Generic::List<DynamicColorMesh>>();
    timers = New<TimerService>();
}

void ColorUpdateQueue::Update()
{
    Step(RederEngine::Time::get_deltaTime());
}

void ColorUpdateQueue::Step(float deltaTime)
{
    timers->Update(deltaTime);
    Ref<System::Collections::Generic::List<DynamicColorMesh>> waiting = New<System::Collections::Generic::List<DynamicColorMesh>>();
    for (int32_t i = 0; i < pending->get_Count(); ++i)
    {
        Ref<DynamicColorMesh> mesh = (*pending)[i];
        if (!RederEngine::Object::OperatorBool(mesh))
            continue;
        mesh->ApplyIfVisible();
        if (mesh->get_HasPending() && !waiting->Contains(mesh))
            waiting->Add(mesh);
    }
    pending = waiting;
}

REDER_CLASS_BEGIN(BatchColorRange, "", "BatchColorRange")
    REDER_IMPLEMENTS(IPlaceable);
    REDER_FIELD(end);
    REDER_FIELD(start);
    REDER_FIELD(owner);
    REDER_FIELD(colour);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Prepare);
    REDER_METHOD(get_Transform);
    REDER_METHOD(GetColor);
    REDER_METHOD(SetColor);
    REDER_METHOD(Apply);
REDER_CLASS_END()

REDER_CLASS_BEGIN(BatchTintedColorRange, "", "BatchTintedColorRange")
    REDER_FIELD(baseColors);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Apply);
REDER_CLASS_END()

REDER_CLASS_BEGIN(DynamicColorMesh, "", "DynamicColorMesh")
    REDER_FIELD(colors);
    REDER_FIELD(mesh);
    REDER_FIELD(updateQueue);
    REDER_FIELD(renderer);
    REDER_FIELD_ACCESS(dirty, kFieldPrivate);
    REDER_FIELD_ACCESS(uploads, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Awake);
    REDER_METHOD(MarkDirty);
    REDER_METHOD(Apply);
    REDER_METHOD(ApplyIfVisible);
    REDER_METHOD(ApplyPending);
    REDER_METHOD(OnBecameVisible);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ColorUpdateQueue, "", "ColorUpdateQueue")
    REDER_FIELD_ACCESS(pending, kFieldPrivate);
    REDER_FIELD_ACCESS(timers, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Awake);
    REDER_METHOD(Enqueue);
    REDER_METHOD(Update);
    REDER_METHOD(Step);
REDER_CLASS_END()
