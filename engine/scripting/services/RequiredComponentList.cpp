#include "engine/scripting/services/RequiredComponentList.h"
#include <iterator>
#include "engine/core/modules/ModuleRegistration.h"

namespace
{
// 2D physics classes that the lists reach only by type record elsewhere are left out; they act
// like unregistered classes.
const RequiredComponentPair kPhysics2DPairs[] = {
    {"Rigidbody2D", "Transform"},     {"Collider2D", "Transform"},     {"CircleCollider2D", "Transform"},
    {"BoxCollider2D", "Transform"},   {"PolygonCollider2D", "Transform"},
    {"Joint2D", "Transform"},         {"Joint2D", "Rigidbody2D"},      {"AnchoredJoint2D", "Transform"},
    {"AnchoredJoint2D", "Rigidbody2D"}, {"SpringJoint2D", "Transform"}, {"SpringJoint2D", "Rigidbody2D"},
    {"HingeJoint2D", "Transform"},    {"HingeJoint2D", "Rigidbody2D"}, {"SliderJoint2D", "Transform"},
    {"SliderJoint2D", "Rigidbody2D"}, {"FixedJoint2D", "Transform"},   {"FixedJoint2D", "Rigidbody2D"},
};
const RequiredComponentPair kTextRenderingPairs[] = {
    {"GUIText", "Transform"}, {"TextMesh", "Transform"}, {"TextMesh", "MeshRenderer"}};
const RequiredComponentPair kVideoPairs[] = {{"VideoPlayer", "Transform"}};
const RequiredComponentPair kUIPairs[] = {{"Canvas", "RectTransform"}};

const RequiredComponentList kPhysics2D = {kPhysics2DPairs, uint32_t(std::size(kPhysics2DPairs))};
const RequiredComponentList kTextRendering = {kTextRenderingPairs, uint32_t(std::size(kTextRenderingPairs))};
const RequiredComponentList kVideo = {kVideoPairs, uint32_t(std::size(kVideoPairs))};
const RequiredComponentList kUI = {kUIPairs, uint32_t(std::size(kUIPairs))};
const RequiredComponentList kEmpty = {nullptr, 0};
} // namespace

const RequiredComponentList* GetPhysics2DRequiredComponents()
{
    return &kPhysics2D;
}

const RequiredComponentList* GetTextRenderingRequiredComponents()
{
    return &kTextRendering;
}

const RequiredComponentList* GetVideoRequiredComponents()
{
    return &kVideo;
}

const RequiredComponentList* GetUIRequiredComponents()
{
    return &kUI;
}

const RequiredComponentList* GetEmptyRequiredComponents()
{
    return &kEmpty;
}

void RegisterModuleRequiredComponents(ModuleRegistrationCallbacks& registry)
{
    registry.modules.push_back(GetPhysics2DRequiredComponents());
    registry.modules.push_back(GetTextRenderingRequiredComponents());
    registry.modules.push_back(GetVideoRequiredComponents());
    registry.modules.push_back(GetUIRequiredComponents());
}

void RegisterModuleRequiredComponentsStatic()
{
    RegisterModuleRequiredComponents(GetModuleRegistrationCallbacks());
}
