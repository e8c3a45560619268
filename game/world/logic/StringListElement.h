// The list elements of texts, numbers, colours and vectors.
#pragma once
#include "api/core/math/Color.h"
#include "api/core/math/Vector3.h"
#include "game/world/logic/ListElement.h"

// The level catalogue's list elements.
class StringListElement final : public ListElement<System::String>
{
    REDER_CLASS(StringListElement, ListElement<System::String>);
    int32_t GetValueKind() override { return 5; }
};

class FloatListElement final : public ListElement<float>
{
    REDER_CLASS(FloatListElement, ListElement<float>);
    int32_t GetValueKind() override { return 3; }
};

class ColorListElement final : public ListElement<RederEngine::Color>
{
    REDER_CLASS(ColorListElement, ListElement<RederEngine::Color>);
    int32_t GetValueKind() override { return 8; }
};

class Vector3ListElement final : public ListElement<RederEngine::Vector3>
{
    REDER_CLASS(Vector3ListElement, ListElement<RederEngine::Vector3>);
    int32_t GetValueKind() override { return 6; }
};
