// A render texture whose content a material computes. Each frame, before the manager draws it, it
// rebuilds the zone arrays and their batches (with wrap-around duplicates), keeps the second buffer
// in step with the texture, and notices material changes, relinking the dependency sets between
// custom textures. The manager reads the shared record.
#pragma once
#include <cstdint>
#include <set>
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector3.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/textures/CustomRenderTextureManager.h"
#include "engine/textures/RenderTexture.h"

class Material;
class Texture;

class CustomRenderTexture : public RenderTexture
{
    REDER_DECLARE_CLASS(CustomRenderTexture, RenderTexture)
    REDER_DECLARE_TRANSFER()
public:
    explicit CustomRenderTexture(MemLabelId label);
    ~CustomRenderTexture() override;

    // Joins the manager's list: from then on each frame ticks, initialises and updates it.
    void AwakeAfterLoad(AwakeMode mode) override;
    // Leaves the manager and drops the links with other custom textures and the second buffer.
    void CleanupBeforeDestroy() override;

    void Tick(float elapsedSeconds);
    void RequestUpdate(int count);
    void RequestInitialization();
    RenderTexture* GetCurrentBuffer() const;
    void CopyFromSecondBuffer();
    bool UsesInitializationMaterial() const;
    // Every custom texture reachable through the dependencies, without this one.
    std::set<InstanceID> CollectDependencies() const;

    void RebuildZoneArrays();
    void UpdateSecondBuffer();
    bool HaveMaterialsChanged() const;
    void RefreshDependencies();

    CustomRenderTextureData& GetRecord() { return m_Record; }

    float m_ElapsedTime = 0.0f;
    InstanceID m_UpdateMaterial = 0;
    uint32_t m_UpdateMaterialHash = 0;
    int32_t m_InitSource = 0; // 0 texture and colour, 1 material
    InstanceID m_InitMaterial = 0;
    uint32_t m_InitMaterialHash = 0;
    InstanceID m_InitTexture = 0;
    int32_t m_DefaultPass = 0;
    int32_t m_ZoneSpace = 0; // 0 normalized, 1 pixels
    std::vector<CustomRenderTextureUpdateZone> m_Zones;
    bool m_WrapZones = false;
    bool m_ZonesDirty = true;
    int32_t m_ZoneArraysBasis[4] = {}; // width, height, depth and zone space of the last rebuild
    bool m_DoubleBuffer = false;
    int32_t m_RefreshMode = 0; // 1 ignores explicit update requests
    int32_t m_InitMode = 0;    // 1 ignores explicit initialization requests
    std::set<InstanceID> m_Dependencies;
    std::set<InstanceID> m_Dependents;
    // What the manager's passes read as they are.
    ColorRGBAf m_InitColor{1.0f, 1.0f, 1.0f, 1.0f};
    float m_UpdatePeriod = 0.0f;
    uint32_t m_CubemapFaceMask = 0x3F;

private:
    void AddZone(const Vector3f& center, const Vector3f& size, float rotation, uint32_t primitiveID, int32_t pass, bool swapFirst);
    void AddWrapDuplicates(const CustomRenderTextureUpdateZone& zone, uint32_t primitiveID);
    bool SecondBufferMatches() const;
    void ReleaseSecondBuffer();
    void CreateSecondBuffer();
    void Link(CustomRenderTexture& texture);
    void LinkMaterialTextures(Material& material);

    CustomRenderTextureData m_Record;
};

// The custom texture of an instance ID, or null.
CustomRenderTexture* FindCustomRenderTexture(InstanceID id);
// The manager's refresh service: the material hashes and the dependency sets of a record.
void RefreshCustomRenderTexture(CustomRenderTextureData& record);
// The manager's tick service: the per-frame step of the record's texture.
void TickCustomRenderTexture(CustomRenderTextureData& record, float deltaTime);
// Hands the manager its material services and the refresh and tick, keeping its target services.
void InstallCustomRenderTextureUpdates();
