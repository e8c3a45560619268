// The lens-flare asset: the elements a flare draws, the one texture they share and how that
// texture is divided into images. Lights and lens-flare components name one by instance ID.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Color.h"
#include "engine/objects/NamedObject.h"
#include "engine/objects/PPtr.h"

class Texture;

// An element of a flare: a quad along the line from the flare through the screen centre.
struct FlareElement
{
    int32_t imageIndex = 0;
    float position = 0.0f; // 0 at the flare, 1 at the screen centre
    float size = 1.0f;
    ColorRGBAf color{1.0f, 1.0f, 1.0f, 1.0f};
    bool useLightColor = false;
    bool rotate = false;
    bool zoom = false;
    bool fade = false;

    static const char* GetTypeString() { return "FlareElement"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(imageIndex, "m_ImageIndex");
        transfer.Transfer(position, "m_Position");
        transfer.Transfer(size, "m_Size");
        transfer.Transfer(color, "m_Color");
        transfer.Transfer(useLightColor, "m_UseLightColor");
        transfer.Transfer(rotate, "m_Rotate");
        transfer.Transfer(zoom, "m_Zoom");
        transfer.Transfer(fade, "m_Fade");
        transfer.Align();
    }
};

class Flare : public NamedObject
{
    REDER_DECLARE_CLASS(Flare, NamedObject)
    REDER_DECLARE_TRANSFER()
public:
    explicit Flare(MemLabelId label) : NamedObject(label) {}

    dynamic_array<FlareElement> m_Elements;
    PPtr<Texture> m_FlareTexture;
    // 0 and 1: one large image and smaller ones in fixed places; L >= 2: a grid of L - 1 per side.
    int32_t m_TextureLayout = 0;
    bool m_UseFog = false;
};
