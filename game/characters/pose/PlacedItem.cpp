#include "game/characters/pose/PlacedItem.h"
#include <cmath>

using RederEngine::Quaternion;
using RederEngine::Vector3;

void PlacementTransform::ctor()
{
    rotation = Quaternion::get_identity();
    scale = {1.0f, 1.0f};
}

Vector3 PlacementTransform::get_Scale3() const
{
    return {scale.x, scale.y, std::fabs(scale.x)};
}

void PlacementTransform::Compose(Ref<PlacementTransform> parent, Ref<PlacementTransform> local)
{
    const Vector3 s = parent->get_Scale3();
    const Vector3 scaled{s.x * local->position.x, s.y * local->position.y, s.z * local->position.z};
    position = Vector3::Add(parent->position, Quaternion::RotateVector(parent->rotation, scaled));
    rotation = Quaternion::Multiply(parent->rotation, local->rotation);
    scale = {local->scale.x * parent->scale.x, local->scale.y * parent->scale.y};
}

Ref<PlacementTransform> PlacementTransform::Inverse() const
{
    Ref<PlacementTransform> inverse = New<PlacementTransform>();
    const Vector3 s{1.0f / scale.x, 1.0f / scale.y, 1.0f / scale.x};
    const Quaternion r = Quaternion::Inverse(rotation);
    inverse->position = Quaternion::RotateVector(r, Vector3{-position.x * s.x, -position.y * s.y, -position.z * s.z});
    inverse->rotation = r;
    inverse->scale = {s.x, s.y};
    return inverse;
}

void PlacedItem::ctor()
{
    PlacementTransform::ctor();
    color = {1.0f, 1.0f, 1.0f, 1.0f};
    variant = -1;
}

void PlacedItem::CopyFrom(const PlacedItem& other)
{
    position = other.position;
    rotation = other.rotation;
    scale = other.scale;
    prefabIndex = other.prefabIndex;
    color = other.color;
    variant = other.variant;
}

Ref<PlacedItem> PlacedItem::Clone() const
{
    Ref<PlacedItem> copy = New<PlacedItem>();
    copy->CopyFrom(*this);
    return copy;
}

REDER_CLASS_BEGIN(PlacementTransform, "", "PlacementTransform")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(position);
    REDER_FIELD(rotation);
    REDER_FIELD(scale);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_Scale3);
    REDER_METHOD(SetScale3);
    REDER_METHOD(Compose);
    REDER_METHOD(Inverse);
    REDER_METHOD(ComposeInverse);
REDER_CLASS_END()

REDER_CLASS_BEGIN(PlacedItem, "", "PlacedItem")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(prefabIndex);
    REDER_FIELD(color);
    REDER_FIELD(variant);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(Clone);
REDER_CLASS_END()
