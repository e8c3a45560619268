// RederEngine.UI.CanvasGraphicsTable: the enabled graphics of each canvas, so that the graphic
// raycaster finds the graphics a pointer may hit without searching the scene.
#pragma once
#include "api/ui/Canvas.h"
#include "engine/scripting/runtime/ManagedDictionary.h"
#include "packages/ui-toolkit/core/LookupList.h"

namespace RederEngine::UI
{
class Graphic;

class CanvasGraphicsTable final : public System::Object
{
    REDER_CLASS(CanvasGraphicsTable, System::Object);
    using GraphicSet = LookupList<Graphic>;

    struct Statics
    {
        Ref<CanvasGraphicsTable> s_Instance;
        Ref<GraphicSet> s_EmptyList;
        static void cctor(Statics& statics);
    };

    void ctor();
    static Ref<CanvasGraphicsTable> Instance();
    // A null or destroyed canvas is ignored.
    static void Add(Ref<Canvas> canvas, Ref<Graphic> graphic);
    // A canvas leaves the table with its last graphic.
    static void Remove(Ref<Canvas> canvas, Ref<Graphic> graphic);
    // Read only for the caller; the shared empty set for a canvas without graphics.
    static Ref<GraphicSet> GraphicsOf(Ref<Canvas> canvas);

    Ref<System::Collections::Generic::Dictionary<Canvas, GraphicSet>> m_ByCanvas;
};
} // namespace RederEngine::UI
