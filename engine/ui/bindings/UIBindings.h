// The UI module's internal calls: one registration function per managed class and the list the
// program hands over beside the core's; and the hook through which the canvas manager raises the
// managed will-render-canvases event each frame.
#pragma once
#include <cstddef>

struct InternalCallClassEntry;

void RegisterCanvasInternalCalls();
void RegisterCanvasGroupInternalCalls();
void RegisterCanvasRendererInternalCalls();
void RegisterRectTransformUtilityInternalCalls();
void RegisterUISystemProfilerApiInternalCalls();

extern const InternalCallClassEntry kUIBindingClasses[];
extern const size_t kUIBindingClassCount;

// The canvas update calls RederEngine.Canvas.SendWillRenderCanvases ("RederEngine.UIModule.dll")
// while a scripting manager exists.
void InstallCanvasWillRenderEvent();
