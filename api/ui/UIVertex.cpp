#include "api/ui/UIVertex.h"

#include "engine/scripting/runtime/ClassRegistration.h"

namespace RederEngine
{
void UIVertex::Statics::cctor(Statics& statics)
{
    statics.s_DefaultColor = Color32{255, 255, 255, 255};
    statics.s_DefaultTangent = Vector4{1.0f, 0.0f, 0.0f, -1.0f};
    statics.simpleVert = UIVertex{Vector3{0, 0, 0}, Vector3{0, 0, -1}, statics.s_DefaultTangent, statics.s_DefaultColor, {}, {}, {}, {}};
}

UIVertex UIVertex::Default()
{
    return StaticsOf<UIVertex>().simpleVert;
}
} // namespace RederEngine

using RederEngine::UIVertex;
REDER_VALUE_TYPE_BEGIN(UIVertex, "RederEngine", "UIVertex")
    d.PointerFree();
    REDER_FIELD(position);
    REDER_FIELD(normal);
    REDER_FIELD(tangent);
    REDER_FIELD(color);
    REDER_FIELD(uv0);
    REDER_FIELD(uv1);
    REDER_FIELD(uv2);
    REDER_FIELD(uv3);
    REDER_STATICS();
    REDER_STATIC_FIELD(s_DefaultColor);
    REDER_STATIC_FIELD(s_DefaultTangent);
    REDER_STATIC_FIELD(simpleVert);
REDER_VALUE_TYPE_END()
