// The light component's own side: its GameObject, enabled state, flare asset and halo switch,
// and the handles it holds in the flare and halo managers. Its settings live in the shared
// record the light list and the render code read.
#pragma once
#include <cstdint>
#include "engine/core/math/Color.h"

class GameObject;
struct LightData;
typedef int32_t InstanceID;

class Light
{
public:
    // The light starts with a fresh record of its own and joins no list.
    explicit Light(GameObject& gameObject);
    ~Light();
    Light(const Light&) = delete;
    Light& operator=(const Light&) = delete;

    // Joins and leaves the engine's light list (which then refreshes its halo and flare).
    void AddToManager();
    void RemoveFromManager();

    // After the light or the render settings change: a light with a flare asset, enabled on an
    // active GameObject, holds a flare of kind 1 in the flare manager; otherwise it gives it up.
    void UpdateFlare();
    // The same for its halo in the halo manager, when the light draws one.
    void UpdateHalo();

    // The record: the light list's while the light is in it.
    LightData& GetSharedData();
    GameObject& GetGameObject() const { return *m_GameObject; }
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    InstanceID GetFlare() const { return m_Flare; }
    void SetFlare(InstanceID flare) { m_Flare = flare; }
    bool GetDrawHalo() const { return m_DrawHalo; }
    void SetDrawHalo(bool drawHalo) { m_DrawHalo = drawHalo; }
    int32_t GetFlareHandle() const { return m_FlareHandle; }
    int32_t GetHaloHandle() const { return m_HaloHandle; }

private:
    bool IsActiveAndEnabled() const;
    // The rendering colour with r, g, b taken to sRGB when the project works in linear space.
    ColorRGBAf GetEncodedColor();

    GameObject* m_GameObject;
    LightData* m_Shared; // null while the light list holds the record
    bool m_Enabled = true;
    bool m_InManager = false;
    InstanceID m_Flare = 0;
    bool m_DrawHalo = false;
    int32_t m_FlareHandle = -1;
    int32_t m_HaloHandle = 0;
};
