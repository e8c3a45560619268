#include "api/ui/UIModule.h"

#include "api/ui/Canvas.h"
#include "api/ui/CanvasRenderer.h"
#include "api/ui/RectTransformUtility.h"
#include "api/ui/UIVertex.h"
#include "engine/scripting/runtime/ClassRegistration.h"

REDER_ASSEMBLY_BEGIN(RegisterRederEngineUIModule)
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::RenderMode);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UIVertex);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UISystemProfilerApi::SampleType);
    REDER_ASSEMBLY_CLASS(RederEngine::Canvas);
    REDER_ASSEMBLY_CLASS(RederEngine::Canvas::WillRenderHandler);
    REDER_ASSEMBLY_CLASS(RederEngine::CanvasGroup);
    REDER_ASSEMBLY_CLASS(RederEngine::CanvasRenderer);
    REDER_ASSEMBLY_CLASS(RederEngine::RectTransformUtility);
    REDER_ASSEMBLY_CLASS(RederEngine::UISystemProfilerApi);
REDER_ASSEMBLY_END()
