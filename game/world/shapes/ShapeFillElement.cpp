#include "game/world/shapes/ShapeFillElement.h"

#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/world/shapes/ShapeMesh.h"

using RederEngine::Object;

void ShapeFillElement::AdoptOwnShape()
{
    if (Object::OperatorBool(shape) && shape->get_gameObject().Get() == get_gameObject().Get())
        return;
    shape = get_gameObject()->GetComponent<ShapeMesh>();
}

void ShapeFillElement::StartInSpace(Ref<LevelSpace> space)
{
    RotatedPointElement::StartInSpace(space);
    AdoptOwnShape();
    if (!Object::OperatorBool(shape) || !Object::OperatorBool(shape->get_FillRenderer()))
        return;
    Ref<RederEngine::Material> material = shape->get_FillRenderer()->get_material();
    fullShader = material->get_shader();
    fullQueue = material->get_renderQueue();
}

Ref<System::Object> ShapeFillElement::OnInput(int32_t inputId, Ref<System::Object> value)
{
    switch (inputId)
    {
        case 0:
        {
            const float amount = Unbox<float>(value);
            if (!Object::OperatorBool(shape))
                break;
            if (amount < kHiddenBelow)
            {
                shape->get_gameObject()->SetActive(false);
                break;
            }
            shape->get_gameObject()->SetActive(true);
            shape->set_Scale(amount);
            // The rebuild hands the fill its style's material again, so the shader follows it.
            shape->Rebuild();
            SwitchShader(amount > kFullAbove);
            break;
        }
        case 1:
        case 2:
            get_gameObject()->SetActive(inputId == 2);
            break;
        default:
            break;
    }
    return nullptr;
}

void ShapeFillElement::SwitchShader(bool full)
{
    if (!Object::OperatorBool(partialShader) || !Object::OperatorBool(shape) || !Object::OperatorBool(shape->get_FillRenderer()))
        return;
    Ref<RederEngine::Material> material = shape->get_FillRenderer()->get_material();
    if (full)
    {
        material->set_shader(fullShader);
        material->set_renderQueue(fullQueue);
        return;
    }
    material->set_shader(partialShader);
    Ref<RederEngine::MeshRenderer> edge = shape->get_EdgeRenderer();
    if (Object::OperatorBool(edge) && Object::OperatorBool(edge->get_sharedMaterial()))
        material->set_renderQueue(edge->get_sharedMaterial()->get_renderQueue());
}

REDER_CLASS_BEGIN(ShapeFillElement, "", "ShapeFillElement")
    REDER_FIELD(shape);
    REDER_FIELD(partialShader);
    REDER_FIELD_ACCESS(fullShader, kFieldPrivate);
    REDER_FIELD_ACCESS(fullQueue, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(StartInSpace);
    REDER_METHOD(OnInput);
    REDER_METHOD(SwitchShader);
    REDER_METHOD(AdoptOwnShape);
REDER_CLASS_END()
