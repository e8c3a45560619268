#include "game/world/elements/PressurePlateElement.h"

#include <cmath>
#include "api/core/GameObject.h"
#include "api/core/Time.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/services/audio/SoundKit.h"
#include "game/session/wiring/ElementMenuAttribute.h"

using RederEngine::Object;

void PlateSensor::OnTriggerStay2D(Ref<RederEngine::Collider2D> collider)
{
    Ref<RederEngine::Rigidbody2D> body = collider->get_attachedRigidbody();
    if (ignoreKinematic && Object::OperatorBool(body) && body->get_bodyType() == RederEngine::RigidbodyType2D::Kinematic)
        return;
    if (collider->get_isTrigger())
        return;
    if ((ignoredLayers >> (collider->get_gameObject()->get_layer() & 31) & 1) != 0)
        return;
    // A contact without a body keeps the last body empty, so it cannot hold the plate down.
    lastBody = body;
    graceSteps = kGraceSteps;
}

void PlateSensor::FixedUpdate()
{
    --graceSteps;
    bool down = false;
    if (graceSteps < 0)
        lastBody = nullptr;
    else if (Object::OperatorBool(lastBody))
    {
        // A resting body would fall asleep and stop reporting its contact.
        lastBody->WakeUp();
        down = true;
    }
    else
        lastBody = nullptr;
    if (down == pressed)
        return;
    pressed = down;
    if (style)
        AkSoundEngine::PostEvent(down ? style->pressSoundId : style->releaseSoundId, get_gameObject());
    if (changed)
        changed->Invoke(this);
}

void PressurePlateElement::StartInSpace(Ref<LevelSpace> space)
{
    Ref<ObjectOperationsElement> attached = get_Target();
    Ref<RederEngine::Transform> parent = Object::OperatorBool(attached) ? attached->get_TargetTransform() : space->get_SpaceRoot();
    CreateVisual(parent);
    set_enabled(GetStyle()->animate);
}

Ref<PlateStyle> PressurePlateElement::GetStyle()
{
    return (*StyleSettings::get_PlateStyles())[styleIndex];
}

Ref<RederEngine::SpriteRenderer> PressurePlateElement::CreateVisual(Ref<RederEngine::Transform> parent)
{
    Ref<PlateStyle> style = GetStyle();
    Ref<RederEngine::GameObject> visual = New<RederEngine::GameObject>(Str("PressurePlate"));
    spriteRenderer = visual->AddComponent<RederEngine::SpriteRenderer>();
    spriteRenderer->set_sprite((*style->sprites)[0]);
    spriteRenderer->set_material(style->material);
    spriteRenderer->set_color({0.5f, 0.5f, 0.5f, 0.5f});
    AddSensor(visual, style);
    // Scaled before parenting while the world transform is kept: the world scale stays the
    // plate's whatever the parent's scale.
    Ref<RederEngine::Transform> t = visual->get_transform();
    t->set_localScale({scale, scale, scale});
    t->set_parent(parent);
    t->set_localPosition({pointX, pointY, z});
    t->set_localRotation(localRotation);
    return spriteRenderer;
}

void PressurePlateElement::AddSensor(Ref<RederEngine::GameObject> visual, Ref<PlateStyle> style)
{
    sensor = visual->AddComponent<PlateSensor>();
    sensor->style = style;
    triggerBox = visual->AddComponent<RederEngine::BoxCollider2D>();
    triggerBox->set_isTrigger(true);
    sensor->ignoredLayers = kIgnoredLayers;
    sensor->changed = System::ActionOf<PlateSensor>::Bind(Ref<PressurePlateElement>(this), &PressurePlateElement::OnSensorChanged);
}

Ref<RederEngine::Transform> PressurePlateElement::CreateVisualTransform(Ref<RederEngine::Transform> parent)
{
    return CreateVisual(parent)->get_transform();
}

void PressurePlateElement::Update()
{
    if (!Object::OperatorBool(spriteRenderer) || !spriteRenderer->get_isVisible())
        return;
    spriteRenderer->set_color(PulseColor(GetStyle(), RederEngine::Time::get_time(), Object::OperatorBool(sensor) && sensor->get_IsPressed()));
}

RederEngine::Color PressurePlateElement::PulseColor(Ref<PlateStyle> style, float time, bool pressed)
{
    if (pressed)
        return (style->colorA + style->colorB) * 0.5f;
    const float cycles = time / style->pulsePeriod;
    const float t = cycles - std::floor(cycles);
    const float s = (std::sin(2.0f * 3.14159265f * t) + 1.0f) * 0.5f;
    return style->colorA + (style->colorB - style->colorA) * s;
}

void PressurePlateElement::OnSensorChanged(Ref<PlateSensor> changed)
{
    Ref<PlateStyle> style = GetStyle();
    if (changed->get_IsPressed())
    {
        FireOutputAt(0, this);
        SetSprite((*style->sprites)[1]);
        if (oneShot)
        {
            changed->set_enabled(false);
            triggerBox->set_enabled(false);
        }
        return;
    }
    FireOutputAt(1, this);
    SetSprite((*style->sprites)[0]);
}

void PressurePlateElement::SetSprite(Ref<RederEngine::Sprite> sprite)
{
    // The sprite list is read (and checked) even once the visual is gone.
    if (Object::OperatorBool(spriteRenderer))
        spriteRenderer->set_sprite(sprite);
}

void PressurePlateElement::AlignTransform(Ref<RederEngine::Transform> t)
{
    t->set_position(GetWorldPoint(nullptr));
    t->set_rotation(GetWorldRotation(nullptr));
    t->set_localScale({scale, scale, scale});
}

Ref<System::String> PressurePlateElement::get_ClassText()
{
    return Str("pressure plate");
}

REDER_CLASS_BEGIN(PlateSensor, "", "PlateSensor")
    REDER_FIELD(changed);
    REDER_FIELD(ignoreKinematic);
    REDER_FIELD(ignoredLayers);
    REDER_FIELD_ACCESS(pressed, kFieldPrivate);
    REDER_FIELD_ACCESS(graceSteps, kFieldPrivate);
    REDER_FIELD_ACCESS(lastBody, kFieldPrivate);
    REDER_FIELD(style);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(OnTriggerStay2D);
    REDER_METHOD(FixedUpdate);
    REDER_METHOD(get_IsPressed);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PressurePlateElement, "", "PressurePlateElement")
    REDER_ATTRIBUTE(ElementMenuAttribute);
    REDER_FIELD(styleIndex);
    REDER_FIELD(scale);
    REDER_FIELD_ACCESS(spriteRenderer, kFieldPrivate);
    REDER_FIELD(z);
    REDER_FIELD(oneShot);
    REDER_FIELD_ACCESS(triggerBox, kFieldPrivate);
    REDER_FIELD_ACCESS(sensor, kFieldPrivate);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Z);
    REDER_METHOD(set_Z);
    REDER_METHOD(StartInSpace);
    REDER_METHOD(GetStyle);
    REDER_METHOD(CreateVisual);
    REDER_METHOD(CreateVisualTransform);
    REDER_METHOD(AddSensor);
    REDER_METHOD(PulseColor);
    REDER_METHOD(SetSprite);
    REDER_METHOD(Update);
    REDER_METHOD(OnSensorChanged);
    REDER_METHOD(AlignTransform);
    REDER_METHOD(get_ClassText);
REDER_CLASS_END()
