// The 22 modules of one particle system, in their fixed memory order, and their transfer as 22
// named nodes (where the trigger, sub and lights modules come before the trail module).
#pragma once
#include "engine/particles/ClampVelocityModule.h"
#include "engine/particles/CollisionModule.h"
#include "engine/particles/modules/ColorBySpeedModule.h"
#include "engine/particles/ColorModule.h"
#include "engine/particles/EmissionModule.h"
#include "engine/particles/modules/ExternalForcesModule.h"
#include "engine/particles/ForceModule.h"
#include "engine/particles/modules/LightsModule.h"
#include "engine/particles/modules/NoiseModule.h"
#include "engine/particles/RotationBySpeedModule.h"
#include "engine/particles/RotationModule.h"
#include "engine/particles/ShapeModule.h"
#include "engine/particles/SizeBySpeedModule.h"
#include "engine/particles/TrailModule.h"
#include "engine/particles/modules/TriggerModule.h"
#include "engine/particles/modules/VelocityModule.h"
#include "engine/particles/modules/CustomDataModule.h"
#include "engine/particles/modules/InheritVelocityModule.h"
#include "engine/particles/modules/InitialModule.h"
#include "engine/particles/modules/SizeModule.h"
#include "engine/particles/modules/SubModule.h"
#include "engine/particles/modules/UVModule.h"

struct alignas(16) ParticleSystemModules
{
    static constexpr int kModuleCount = 22;

    // Every module constructed with the system's label, in memory order.
    explicit ParticleSystemModules(MemLabelId label);

    // Each module's defaults, in the order initial, shape, emission, size, rotation, colour, UV,
    // velocity, inherit velocity, force, external forces, clamp velocity, noise, size by speed,
    // rotation by speed, colour by speed, collision, trigger, sub, lights, trail, custom data.
    void ResetAll();

    // The modules in memory order, as their common base.
    ParticleSystemModule* GetModule(int index);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(initial, "InitialModule");
        transfer.Transfer(shape, "ShapeModule");
        transfer.Transfer(emission, "EmissionModule");
        transfer.Transfer(size, "SizeModule");
        transfer.Transfer(rotation, "RotationModule");
        transfer.Transfer(color, "ColorModule");
        transfer.Transfer(uv, "UVModule");
        transfer.Transfer(velocity, "VelocityModule");
        transfer.Transfer(inheritVelocity, "InheritVelocityModule");
        transfer.Transfer(force, "ForceModule");
        transfer.Transfer(externalForces, "ExternalForcesModule");
        transfer.Transfer(clampVelocity, "ClampVelocityModule");
        transfer.Transfer(noise, "NoiseModule");
        transfer.Transfer(sizeBySpeed, "SizeBySpeedModule");
        transfer.Transfer(rotationBySpeed, "RotationBySpeedModule");
        transfer.Transfer(colorBySpeed, "ColorBySpeedModule");
        transfer.Transfer(collision, "CollisionModule");
        transfer.Transfer(trigger, "TriggerModule");
        transfer.Transfer(sub, "SubModule");
        transfer.Transfer(lights, "LightsModule");
        transfer.Transfer(trail, "TrailModule");
        transfer.Transfer(customData, "CustomDataModule");
        if constexpr (TransferFunction::kIsReading)
        {
            // The oldest initial modules held a constant inherited velocity of their own.
            if (initial.inheritVelocity > 0.0f)
            {
                inheritVelocity.enabled = true;
                inheritVelocity.m_Mode = kInheritVelocityInitial;
                inheritVelocity.m_Curve.Reset(kMinMaxCurveScalar, initial.inheritVelocity);
                initial.inheritVelocity = 0.0f;
            }
        }
    }

    InitialModule initial;
    ShapeModule shape;
    EmissionModule emission;
    SizeModule size;
    RotationModule rotation;
    ColorModule color;
    UVModule uv;
    VelocityModule velocity;
    InheritVelocityModule inheritVelocity;
    ForceModule force;
    ExternalForcesModule externalForces;
    ClampVelocityModule clampVelocity;
    NoiseModule noise;
    SizeBySpeedModule sizeBySpeed;
    RotationBySpeedModule rotationBySpeed;
    ColorBySpeedModule colorBySpeed;
    CollisionModule collision;
    TrailModule trail;
    TriggerModule trigger;
    SubModule sub;
    LightsModule lights;
    CustomDataModule customData;
};
