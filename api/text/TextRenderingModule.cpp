#include "api/text/TextRenderingModule.h"

#include "api/text/Font.h"
#include "api/text/TextGenerator.h"
#include "api/text/TextMesh.h"
#include "engine/scripting/runtime/ClassRegistration.h"

REDER_ASSEMBLY_BEGIN(RegisterRederEngineTextRenderingModule)
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::FontStyle);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::TextAnchor);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::HorizontalWrapMode);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::VerticalWrapMode);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::TextGenerationSettings);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UICharInfo);
    REDER_ASSEMBLY_VALUE_TYPE(RederEngine::UILineInfo);
    REDER_ASSEMBLY_CLASS(RederEngine::Font);
    REDER_ASSEMBLY_CLASS(RederEngine::Font::TextureRebuiltCallback);
    REDER_ASSEMBLY_CLASS(RederEngine::TextGenerator);
    REDER_ASSEMBLY_CLASS(RederEngine::TextMesh);
    REDER_ASSEMBLY_CLASS(RederEngine::GUIText);
REDER_ASSEMBLY_END()
