// The per-texture half of a custom render texture: what the texture does each frame before the
// manager draws it. It rebuilds the zone arrays and their batches (with wrap-around duplicates),
// keeps the second buffer in step with the texture, and notices material changes, relinking the
// dependency sets between custom textures. The manager reads the shared record.
#pragma once
#include <cstdint>
#include <set>
#include "engine/core/math/Vector3.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/textures/CustomRenderTextureManager.h"

class Material;
class RenderTexture;
class Texture;

class CustomRenderTextureUpdate
{
public:
    // The texture stays owned by its caller; it is registered under its instance ID until destruction.
    explicit CustomRenderTextureUpdate(RenderTexture& texture);
    ~CustomRenderTextureUpdate();
    CustomRenderTextureUpdate(const CustomRenderTextureUpdate&) = delete;
    CustomRenderTextureUpdate& operator=(const CustomRenderTextureUpdate&) = delete;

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

    CustomRenderTexture& GetRecord() { return m_Record; }
    InstanceID GetInstanceID() const { return m_Record.instanceID; }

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
    bool m_DoubleBuffer = false;
    int32_t m_RefreshMode = 0; // 1 ignores explicit update requests
    int32_t m_InitMode = 0;    // 1 ignores explicit initialization requests
    std::set<InstanceID> m_Dependencies;
    std::set<InstanceID> m_Dependents;

private:
    void AddZone(const Vector3f& center, const Vector3f& size, float rotation, uint32_t primitiveID, int32_t pass, bool swapFirst);
    void AddWrapDuplicates(const CustomRenderTextureUpdateZone& zone, uint32_t primitiveID);
    bool SecondBufferMatches() const;
    void ReleaseSecondBuffer();
    void CreateSecondBuffer();
    void Link(CustomRenderTextureUpdate& texture);
    void LinkMaterialTextures(Material& material);

    CustomRenderTexture m_Record;
};

// The custom texture registered under an instance ID, or null.
CustomRenderTextureUpdate* FindCustomRenderTextureUpdate(InstanceID id);
// The manager's refresh service: the material hashes and the dependency sets of a record.
void RefreshCustomRenderTexture(CustomRenderTexture& record);
// The manager's tick service: the per-frame step of the record's texture.
void TickCustomRenderTexture(CustomRenderTexture& record, float deltaTime);
// Hands the refresh and tick services to the manager, keeping its other services.
void InstallCustomRenderTextureUpdates();
