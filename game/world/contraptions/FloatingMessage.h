#pragma once
#include "api/core/MonoBehaviour.h"
#include "api/core/math/Color.h"
#include "api/core/math/Vector3.h"
#include "engine/scripting/runtime/ManagedDelegate.h"

namespace RederEngine
{
class TextMesh;
}
class FloatingTextService;

// One shown message of the floating message display: it fades and shrinks in, holds, then fades
// and grows out over its duration.
class FloatingMessage final : public System::Object
{
    REDER_CLASS(FloatingMessage, System::Object);
    static constexpr float kScaleSwing = 0.3f;

    void ctor();
    // Progress t from 0 to 1 over the duration: in front of the camera at the offset, faded.
    void Step(float t);
    // Frees the message's slot in its display and destroys the text's game object.
    void Finish();
    // The scale factor and alpha at progress t for a fade time and duration.
    static void Fade(float t, float fadeTime, float duration, float& scaleFactor, float& alpha);

    Ref<FloatingTextService> owner;
    Ref<RederEngine::TextMesh> text;
    int32_t slot;
    RederEngine::Vector3 offset;
    float duration;
    float fadeTime;
    float baseScale;
    RederEngine::Color baseColour;
    float scaleFactor;
    float alpha;
};

class ColorPalette final : public RederEngine::ScriptableObject
{
    REDER_CLASS(ColorPalette, RederEngine::ScriptableObject);
    // colours[index modulo the length]; an empty palette or a negative remainder raises
    // IndexOutOfRangeException.
    RederEngine::Color GetColor(int32_t index);

    Ref<System::Array<RederEngine::Color>> colours;
};

class IntEvent final : public DelegateOf<IntEvent, void(int32_t)>
{
    REDER_CLASS(IntEvent, System::MulticastDelegate);
};

// The base of the library's configuration assets: a plain asset.
class ConfigAssetBase : public RederEngine::ScriptableObject
{
    REDER_CLASS(ConfigAssetBase, RederEngine::ScriptableObject);
};
