#include "packages/ui-toolkit/core/CanvasGraphicsTable.h"

#include "packages/ui-toolkit/core/Graphic.h"
#include "packages/ui-toolkit/core/Liveness.h"

namespace RederEngine::UI
{
void CanvasGraphicsTable::Statics::cctor(Statics& statics) { statics.s_EmptyList = New<GraphicSet>(); }

void CanvasGraphicsTable::ctor() { m_ByCanvas = New<System::Collections::Generic::Dictionary<Canvas, GraphicSet>>(); }

Ref<CanvasGraphicsTable> CanvasGraphicsTable::Instance()
{
    Statics& statics = StaticsOf<CanvasGraphicsTable>();
    if (statics.s_Instance.Get() == nullptr)
        statics.s_Instance = New<CanvasGraphicsTable>();
    return statics.s_Instance;
}

void CanvasGraphicsTable::Add(Ref<Canvas> canvas, Ref<Graphic> graphic)
{
    if (!IsAlive(canvas))
        return;
    Ref<System::Collections::Generic::Dictionary<Canvas, GraphicSet>> byCanvas = Instance()->m_ByCanvas;
    Ref<GraphicSet> graphics;
    if (byCanvas->TryGetValue(canvas, graphics))
    {
        graphics->AddIfAbsent(graphic);
        return;
    }
    graphics = New<GraphicSet>();
    graphics->Add(graphic);
    byCanvas->Add(canvas, graphics);
}

void CanvasGraphicsTable::Remove(Ref<Canvas> canvas, Ref<Graphic> graphic)
{
    if (!IsAlive(canvas))
        return;
    Ref<System::Collections::Generic::Dictionary<Canvas, GraphicSet>> byCanvas = Instance()->m_ByCanvas;
    Ref<GraphicSet> graphics;
    if (!byCanvas->TryGetValue(canvas, graphics))
        return;
    graphics->Remove(graphic);
    if (graphics->get_Count() == 0)
        byCanvas->Remove(canvas);
}

Ref<CanvasGraphicsTable::GraphicSet> CanvasGraphicsTable::GraphicsOf(Ref<Canvas> canvas)
{
    Ref<GraphicSet> graphics;
    if (IsAlive(canvas) && Instance()->m_ByCanvas->TryGetValue(canvas, graphics))
        return graphics;
    return StaticsOf<CanvasGraphicsTable>().s_EmptyList;
}

REDER_CLASS_BEGIN(CanvasGraphicsTable, "RederEngine.UI", "CanvasGraphicsTable")
    REDER_FIELD_ACCESS(m_ByCanvas, kFieldPrivate);
    REDER_STATICS();
    REDER_STATIC_FIELD(s_Instance);
    REDER_STATIC_FIELD(s_EmptyList);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Instance);
    REDER_METHOD(Add);
    REDER_METHOD(Remove);
    REDER_METHOD(GraphicsOf);
REDER_CLASS_END()
} // namespace RederEngine::UI
