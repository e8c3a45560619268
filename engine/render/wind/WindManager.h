// Wind: the engine's IWind keeps the wind zones and answers, for a bounding box, the force of every
// zone on it and the summed direction of the zones of one kind. The particle system's external
// forces read the zones; tree wind reads the summed direction. The wind-zone component is not
// registered in this player, so the list stays empty and every answer is zero; the maths is kept
// for the day it is.
#pragma once
#include <cstdint>
#include "engine/core/math/AABB.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/math/Vector4.h"

class Transform;

// One zone in the manager's intrusive list; the node lives inside the zone.
struct WindZone
{
    Transform* transform = nullptr;
    int32_t mode = 0; // 0 directional, anything else spherical
    float radius = 20.0f;
    float main = 1.0f;
    float turbulence = 1.0f;
    float pulseMagnitude = 0.5f;
    float pulseFrequency = 0.01f;
    WindZone* next = nullptr;
    WindZone* previous = nullptr;
    bool linked = false;
};

class IWind
{
public:
    virtual ~IWind() = default;
    // (direction × main × pulse, turbulence × pulse) summed over the zones.
    virtual Vector4f ComputeWindForce(const AABB& bounds) = 0;
    // main × direction summed over the zones of the mode; not normalised.
    virtual Vector3f ComputeWindVector(const AABB& bounds, int32_t mode) = 0;
    virtual WindZone* GetWindZones() = 0;
    // The zone whose transform is the game object's, or null.
    virtual WindZone* GetWindZoneNode(const Transform* transform) = 0;
};

class WindManager : public IWind
{
public:
    ~WindManager() override;

    Vector4f ComputeWindForce(const AABB& bounds) override;
    Vector3f ComputeWindVector(const AABB& bounds, int32_t mode) override;
    WindZone* GetWindZones() override { return m_First; }
    WindZone* GetWindZoneNode(const Transform* transform) override;

    void AddZone(WindZone& zone);
    void RemoveZone(WindZone& zone);
    // The force at a time; ComputeWindForce reads the time manager.
    Vector4f ComputeWindForceAt(const AABB& bounds, float time) const;

private:
    WindZone* m_First = nullptr;
};

// Made at start-up and registered as the IWind of the module registry; null before and after.
WindManager* GetWindManager();
void CreateWindManager();
void DestroyWindManager();
