#include "engine/particles/modules/ParticlePropertyBindings.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/core/hash/Crc32.h"
#include "engine/core/memory/Memory.h"
#include "engine/particles/ParticleSystem.h"

namespace
{
#define REDER_PARTICLE_ROW(name, kind, rule, expr) PropertyBindingDesc{name, kind, rule, [](ParticleSystem& s) -> void* { return &(expr); }, 0}
#define REDER_PARTICLE_BOOL(name, expr) REDER_PARTICLE_ROW(name, kParticlePropertyBool, kParticleRuleNone, expr)
#define REDER_PARTICLE_FLOAT(name, rule, expr) REDER_PARTICLE_ROW(name, kParticlePropertyFloat, rule, expr)
#define REDER_PARTICLE_CURVE(name, rule, expr)                                      \
    REDER_PARTICLE_ROW(name ".scalar", kParticlePropertyCurveScalar, rule, expr), \
        REDER_PARTICLE_ROW(name ".minScalar", kParticlePropertyCurveMinScalar, rule, expr)
// Both components of a speed range are kept at 0 or above whichever one is written.
#define REDER_PARTICLE_RANGE(name, expr)                                                                                           \
    PropertyBindingDesc{name ".x", kParticlePropertyVector2, kParticleRuleRaiseToZero, [](ParticleSystem& s) -> void* { return &(expr); }, 0}, \
        PropertyBindingDesc{name ".y", kParticlePropertyVector2, kParticleRuleRaiseToZero, [](ParticleSystem& s) -> void* { return &(expr); }, 1}
#define REDER_PARTICLE_CHANNEL(name, expr, channel) \
    PropertyBindingDesc{name, kParticlePropertyColor, kParticleRuleNone, [](ParticleSystem& s) -> void* { return &(expr); }, channel}
#define REDER_PARTICLE_COLORS(name, expr)                                                                                                       \
    REDER_PARTICLE_CHANNEL(name ".minColor.r", expr, 0), REDER_PARTICLE_CHANNEL(name ".minColor.g", expr, 1),                                   \
        REDER_PARTICLE_CHANNEL(name ".minColor.b", expr, 2), REDER_PARTICLE_CHANNEL(name ".minColor.a", expr, 3),                               \
        REDER_PARTICLE_CHANNEL(name ".maxColor.r", expr, 4), REDER_PARTICLE_CHANNEL(name ".maxColor.g", expr, 5),                               \
        REDER_PARTICLE_CHANNEL(name ".maxColor.b", expr, 6), REDER_PARTICLE_CHANNEL(name ".maxColor.a", expr, 7)

const PropertyBindingDesc kInitialRows[] = {
    REDER_PARTICLE_ROW("looping", kParticlePropertyBool, kParticleRuleSystemLooping, s.GetReadOnlyState().looping),
    REDER_PARTICLE_ROW("simulationSpeed", kParticlePropertyFloat, kParticleRuleSystemSpeed, s.GetReadOnlyState().simulationSpeed),
    REDER_PARTICLE_ROW("startDelay", kParticlePropertyCurveScalar, kParticleRuleSystemStartDelay, s.GetReadOnlyState().startDelay),
    REDER_PARTICLE_CURVE("InitialModule.startLifetime", kParticleRuleAtLeastTenth, s.GetModules().initial.startLifetime),
    REDER_PARTICLE_CURVE("InitialModule.startSpeed", kParticleRuleSymmetric, s.GetModules().initial.startSpeed),
    REDER_PARTICLE_CURVE("InitialModule.startSize", kParticleRuleNonNegative, s.GetModules().initial.startSize),
    REDER_PARTICLE_CURVE("InitialModule.startSizeY", kParticleRuleNonNegative, s.GetModules().initial.startSizeY),
    REDER_PARTICLE_CURVE("InitialModule.startSizeZ", kParticleRuleNonNegative, s.GetModules().initial.startSizeZ),
    REDER_PARTICLE_CURVE("InitialModule.startRotationX", kParticleRuleAngle, s.GetModules().initial.startRotationX),
    REDER_PARTICLE_CURVE("InitialModule.startRotationY", kParticleRuleAngle, s.GetModules().initial.startRotationY),
    REDER_PARTICLE_CURVE("InitialModule.startRotation", kParticleRuleAngle, s.GetModules().initial.startRotation),
    REDER_PARTICLE_COLORS("InitialModule.startColor", s.GetModules().initial.startColor),
    REDER_PARTICLE_FLOAT("InitialModule.randomizeRotationDirection", kParticleRuleClamp01, s.GetModules().initial.randomizeRotationDirection),
    REDER_PARTICLE_CURVE("InitialModule.gravityModifier", kParticleRuleSymmetric, s.GetModules().initial.gravityModifier),
};

const PropertyBindingDesc kInheritVelocityRows[] = {
    REDER_PARTICLE_BOOL("InheritVelocityModule.enabled", s.GetModules().inheritVelocity.enabled),
    REDER_PARTICLE_CURVE("InheritVelocityModule.m_Curve", kParticleRuleSymmetric, s.GetModules().inheritVelocity.m_Curve),
};

const PropertyBindingDesc kNoiseRows[] = {
    REDER_PARTICLE_BOOL("NoiseModule.enabled", s.GetModules().noise.enabled),
    REDER_PARTICLE_CURVE("NoiseModule.strength", kParticleRuleSymmetric, s.GetModules().noise.strength),
    REDER_PARTICLE_CURVE("NoiseModule.strengthY", kParticleRuleSymmetric, s.GetModules().noise.strengthY),
    REDER_PARTICLE_CURVE("NoiseModule.strengthZ", kParticleRuleSymmetric, s.GetModules().noise.strengthZ),
    REDER_PARTICLE_FLOAT("NoiseModule.frequency", kParticleRuleFrequency, s.GetModules().noise.frequency),
    REDER_PARTICLE_ROW("NoiseModule.damping", kParticlePropertyBool, kParticleRuleNonZero, s.GetModules().noise.damping),
    REDER_PARTICLE_FLOAT("NoiseModule.octaveMultiplier", kParticleRuleClamp01, s.GetModules().noise.octaveMultiplier),
    REDER_PARTICLE_FLOAT("NoiseModule.octaveScale", kParticleRuleOctaveScale, s.GetModules().noise.octaveScale),
    REDER_PARTICLE_CURVE("NoiseModule.scrollSpeed", kParticleRuleSymmetric, s.GetModules().noise.scrollSpeed),
    REDER_PARTICLE_CURVE("NoiseModule.remap", kParticleRuleSymmetric, s.GetModules().noise.remap),
    REDER_PARTICLE_CURVE("NoiseModule.remapY", kParticleRuleSymmetric, s.GetModules().noise.remapY),
    REDER_PARTICLE_CURVE("NoiseModule.remapZ", kParticleRuleSymmetric, s.GetModules().noise.remapZ),
    REDER_PARTICLE_CURVE("NoiseModule.positionAmount", kParticleRuleRebuild, s.GetModules().noise.positionAmount),
    REDER_PARTICLE_CURVE("NoiseModule.rotationAmount", kParticleRuleRebuild, s.GetModules().noise.rotationAmount),
    REDER_PARTICLE_CURVE("NoiseModule.sizeAmount", kParticleRuleRebuild, s.GetModules().noise.sizeAmount),
};

const PropertyBindingDesc kRotationRows[] = {
    REDER_PARTICLE_BOOL("RotationModule.enabled", s.GetModules().rotation.enabled),
    REDER_PARTICLE_CURVE("RotationModule.x", kParticleRuleRebuild, s.GetModules().rotation.x),
    REDER_PARTICLE_CURVE("RotationModule.y", kParticleRuleRebuild, s.GetModules().rotation.y),
    REDER_PARTICLE_CURVE("RotationModule.curve", kParticleRuleRebuild, s.GetModules().rotation.curve),
};

const PropertyBindingDesc kTrailRows[] = {
    REDER_PARTICLE_BOOL("TrailModule.enabled", s.GetModules().trail.enabled),
    REDER_PARTICLE_FLOAT("TrailModule.ratio", kParticleRuleClamp01, s.GetModules().trail.ratio),
    REDER_PARTICLE_CURVE("TrailModule.lifetime", kParticleRule01, s.GetModules().trail.lifetime),
    REDER_PARTICLE_FLOAT("TrailModule.minVertexDistance", kParticleRuleRaiseToZero, s.GetModules().trail.minVertexDistance),
    REDER_PARTICLE_BOOL("TrailModule.dieWithParticles", s.GetModules().trail.dieWithParticles),
    REDER_PARTICLE_BOOL("TrailModule.sizeAffectsWidth", s.GetModules().trail.sizeAffectsWidth),
    REDER_PARTICLE_BOOL("TrailModule.sizeAffectsLifetime", s.GetModules().trail.sizeAffectsLifetime),
    REDER_PARTICLE_BOOL("TrailModule.inheritParticleColor", s.GetModules().trail.inheritParticleColor),
    REDER_PARTICLE_COLORS("TrailModule.colorOverLifetime", s.GetModules().trail.colorOverLifetime),
    REDER_PARTICLE_CURVE("TrailModule.widthOverTrail", kParticleRuleAtLeastZero, s.GetModules().trail.widthOverTrail),
    REDER_PARTICLE_COLORS("TrailModule.colorOverTrail", s.GetModules().trail.colorOverTrail),
    REDER_PARTICLE_FLOAT("TrailModule.shadowBias", kParticleRuleRaiseToZero, s.GetModules().trail.shadowBias),
};

const PropertyBindingDesc kExternalForcesRows[] = {
    REDER_PARTICLE_BOOL("ExternalForcesModule.enabled", s.GetModules().externalForces.enabled),
    REDER_PARTICLE_FLOAT("ExternalForcesModule.multiplier", kParticleRuleNone, s.GetModules().externalForces.multiplier),
};

const PropertyBindingDesc kForceRows[] = {
    REDER_PARTICLE_BOOL("ForceModule.enabled", s.GetModules().force.enabled),
    REDER_PARTICLE_CURVE("ForceModule.x", kParticleRuleRebuild, s.GetModules().force.x),
    REDER_PARTICLE_CURVE("ForceModule.y", kParticleRuleRebuild, s.GetModules().force.y),
    REDER_PARTICLE_CURVE("ForceModule.z", kParticleRuleRebuild, s.GetModules().force.z),
    REDER_PARTICLE_BOOL("ForceModule.randomizePerFrame", s.GetModules().force.randomizePerFrame),
};

const PropertyBindingDesc kLightsRows[] = {
    REDER_PARTICLE_BOOL("LightsModule.enabled", s.GetModules().lights.enabled),
    REDER_PARTICLE_FLOAT("LightsModule.ratio", kParticleRuleClamp01, s.GetModules().lights.ratio),
    REDER_PARTICLE_BOOL("LightsModule.randomDistribution", s.GetModules().lights.randomDistribution),
    REDER_PARTICLE_BOOL("LightsModule.useParticleColor", s.GetModules().lights.useParticleColor),
    REDER_PARTICLE_BOOL("LightsModule.sizeAffectsRange", s.GetModules().lights.sizeAffectsRange),
    REDER_PARTICLE_BOOL("LightsModule.alphaAffectsIntensity", s.GetModules().lights.alphaAffectsIntensity),
    REDER_PARTICLE_CURVE("LightsModule.rangeCurve", kParticleRuleAtLeastZero, s.GetModules().lights.rangeCurve),
    REDER_PARTICLE_CURVE("LightsModule.intensityCurve", kParticleRuleAtLeastZero, s.GetModules().lights.intensityCurve),
};

const PropertyBindingDesc kClampVelocityRows[] = {
    REDER_PARTICLE_BOOL("ClampVelocityModule.enabled", s.GetModules().clampVelocity.enabled),
    REDER_PARTICLE_CURVE("ClampVelocityModule.x", kParticleRuleAtLeastZero, s.GetModules().clampVelocity.x),
    REDER_PARTICLE_CURVE("ClampVelocityModule.y", kParticleRuleAtLeastZero, s.GetModules().clampVelocity.y),
    REDER_PARTICLE_CURVE("ClampVelocityModule.z", kParticleRuleAtLeastZero, s.GetModules().clampVelocity.z),
    REDER_PARTICLE_CURVE("ClampVelocityModule.magnitude", kParticleRuleAtLeastZero, s.GetModules().clampVelocity.magnitude),
    REDER_PARTICLE_FLOAT("ClampVelocityModule.dampen", kParticleRuleClamp01, s.GetModules().clampVelocity.dampen),
    REDER_PARTICLE_CURVE("ClampVelocityModule.drag", kParticleRuleNonNegative, s.GetModules().clampVelocity.drag),
};

const PropertyBindingDesc kTriggerRows[] = {
    REDER_PARTICLE_BOOL("TriggerModule.enabled", s.GetModules().trigger.enabled),
    REDER_PARTICLE_FLOAT("TriggerModule.radiusScale", kParticleRuleRaiseToTenth, s.GetModules().trigger.radiusScale),
};

const PropertyBindingDesc kSizeRows[] = {
    REDER_PARTICLE_BOOL("SizeModule.enabled", s.GetModules().size.enabled),
    REDER_PARTICLE_CURVE("SizeModule.curve", kParticleRuleRebuild, s.GetModules().size.curve),
    REDER_PARTICLE_CURVE("SizeModule.y", kParticleRuleRebuild, s.GetModules().size.y),
    REDER_PARTICLE_CURVE("SizeModule.z", kParticleRuleRebuild, s.GetModules().size.z),
};

// A write rebuilds the curve's fast form.
const PropertyBindingDesc kVelocityRows[] = {
    REDER_PARTICLE_BOOL("VelocityModule.enabled", s.GetModules().velocity.enabled),
    REDER_PARTICLE_CURVE("VelocityModule.x", kParticleRuleRebuild, s.GetModules().velocity.x),
    REDER_PARTICLE_CURVE("VelocityModule.y", kParticleRuleRebuild, s.GetModules().velocity.y),
    REDER_PARTICLE_CURVE("VelocityModule.z", kParticleRuleRebuild, s.GetModules().velocity.z),
    REDER_PARTICLE_CURVE("VelocityModule.orbitalX", kParticleRuleRebuild, s.GetModules().velocity.orbitalX),
    REDER_PARTICLE_CURVE("VelocityModule.orbitalY", kParticleRuleRebuild, s.GetModules().velocity.orbitalY),
    REDER_PARTICLE_CURVE("VelocityModule.orbitalZ", kParticleRuleRebuild, s.GetModules().velocity.orbitalZ),
    REDER_PARTICLE_CURVE("VelocityModule.orbitalOffsetX", kParticleRuleRebuild, s.GetModules().velocity.orbitalOffsetX),
    REDER_PARTICLE_CURVE("VelocityModule.orbitalOffsetY", kParticleRuleRebuild, s.GetModules().velocity.orbitalOffsetY),
    REDER_PARTICLE_CURVE("VelocityModule.orbitalOffsetZ", kParticleRuleRebuild, s.GetModules().velocity.orbitalOffsetZ),
    REDER_PARTICLE_CURVE("VelocityModule.radial", kParticleRuleRebuild, s.GetModules().velocity.radial),
    REDER_PARTICLE_CURVE("VelocityModule.speedModifier", kParticleRuleRebuild, s.GetModules().velocity.speedModifier),
};

const PropertyBindingDesc kColorBySpeedRows[] = {
    REDER_PARTICLE_BOOL("ColorBySpeedModule.enabled", s.GetModules().colorBySpeed.enabled),
    REDER_PARTICLE_COLORS("ColorBySpeedModule.gradient", s.GetModules().colorBySpeed.gradient),
    REDER_PARTICLE_RANGE("ColorBySpeedModule.range", s.GetModules().colorBySpeed.range),
};

const PropertyBindingDesc kUVRows[] = {
    REDER_PARTICLE_BOOL("UVModule.enabled", s.GetModules().uv.enabled),
    REDER_PARTICLE_CURVE("UVModule.frameOverTime", kParticleRuleSheetFrame, s.GetModules().uv.frameOverTime),
    REDER_PARTICLE_CURVE("UVModule.startFrame", kParticleRuleSheetFrame, s.GetModules().uv.startFrame),
    REDER_PARTICLE_FLOAT("UVModule.fps", kParticleRuleFrequency, s.GetModules().uv.fps),
    REDER_PARTICLE_RANGE("UVModule.speedRange", s.GetModules().uv.speedRange),
};

const PropertyBindingDesc kCustomDataRows[] = {
    REDER_PARTICLE_BOOL("CustomDataModule.enabled", s.GetModules().customData.enabled),
    REDER_PARTICLE_CURVE("CustomDataModule.vector0_0", kParticleRuleRebuild, s.GetModules().customData.vector[0][0]),
    REDER_PARTICLE_CURVE("CustomDataModule.vector0_1", kParticleRuleRebuild, s.GetModules().customData.vector[0][1]),
    REDER_PARTICLE_CURVE("CustomDataModule.vector0_2", kParticleRuleRebuild, s.GetModules().customData.vector[0][2]),
    REDER_PARTICLE_CURVE("CustomDataModule.vector0_3", kParticleRuleRebuild, s.GetModules().customData.vector[0][3]),
    REDER_PARTICLE_CURVE("CustomDataModule.vector1_0", kParticleRuleRebuild, s.GetModules().customData.vector[1][0]),
    REDER_PARTICLE_CURVE("CustomDataModule.vector1_1", kParticleRuleRebuild, s.GetModules().customData.vector[1][1]),
    REDER_PARTICLE_CURVE("CustomDataModule.vector1_2", kParticleRuleRebuild, s.GetModules().customData.vector[1][2]),
    REDER_PARTICLE_CURVE("CustomDataModule.vector1_3", kParticleRuleRebuild, s.GetModules().customData.vector[1][3]),
    REDER_PARTICLE_COLORS("CustomDataModule.color0", s.GetModules().customData.color[0]),
    REDER_PARTICLE_COLORS("CustomDataModule.color1", s.GetModules().customData.color[1]),
};

#define REDER_BURST(i, field) s.GetModules().emission.GetData().bursts[i].field
const PropertyBindingDesc kEmissionRows[] = {
    REDER_PARTICLE_BOOL("EmissionModule.enabled", s.GetModules().emission.enabled),
    REDER_PARTICLE_CURVE("EmissionModule.rateOverTime", kParticleRuleRate, s.GetModules().emission.GetData().rateOverTime),
    REDER_PARTICLE_CURVE("EmissionModule.rateOverDistance", kParticleRuleRate, s.GetModules().emission.GetData().rateOverDistance),
    REDER_PARTICLE_CURVE("EmissionModule.m_Bursts.Array.data[0].countCurve", kParticleRuleAtLeastZero, REDER_BURST(0, countCurve)),
    REDER_PARTICLE_CURVE("EmissionModule.m_Bursts.Array.data[1].countCurve", kParticleRuleAtLeastZero, REDER_BURST(1, countCurve)),
    REDER_PARTICLE_CURVE("EmissionModule.m_Bursts.Array.data[2].countCurve", kParticleRuleAtLeastZero, REDER_BURST(2, countCurve)),
    REDER_PARTICLE_CURVE("EmissionModule.m_Bursts.Array.data[3].countCurve", kParticleRuleAtLeastZero, REDER_BURST(3, countCurve)),
    REDER_PARTICLE_CURVE("EmissionModule.m_Bursts.Array.data[4].countCurve", kParticleRuleAtLeastZero, REDER_BURST(4, countCurve)),
    REDER_PARTICLE_CURVE("EmissionModule.m_Bursts.Array.data[5].countCurve", kParticleRuleAtLeastZero, REDER_BURST(5, countCurve)),
    REDER_PARTICLE_CURVE("EmissionModule.m_Bursts.Array.data[6].countCurve", kParticleRuleAtLeastZero, REDER_BURST(6, countCurve)),
    REDER_PARTICLE_CURVE("EmissionModule.m_Bursts.Array.data[7].countCurve", kParticleRuleAtLeastZero, REDER_BURST(7, countCurve)),
    REDER_PARTICLE_FLOAT("EmissionModule.m_Bursts.Array.data[0].time", kParticleRuleRaiseToZero, REDER_BURST(0, time)),
    REDER_PARTICLE_FLOAT("EmissionModule.m_Bursts.Array.data[1].time", kParticleRuleRaiseToZero, REDER_BURST(1, time)),
    REDER_PARTICLE_FLOAT("EmissionModule.m_Bursts.Array.data[2].time", kParticleRuleRaiseToZero, REDER_BURST(2, time)),
    REDER_PARTICLE_FLOAT("EmissionModule.m_Bursts.Array.data[3].time", kParticleRuleRaiseToZero, REDER_BURST(3, time)),
    REDER_PARTICLE_FLOAT("EmissionModule.m_Bursts.Array.data[4].time", kParticleRuleRaiseToZero, REDER_BURST(4, time)),
    REDER_PARTICLE_FLOAT("EmissionModule.m_Bursts.Array.data[5].time", kParticleRuleRaiseToZero, REDER_BURST(5, time)),
    REDER_PARTICLE_FLOAT("EmissionModule.m_Bursts.Array.data[6].time", kParticleRuleRaiseToZero, REDER_BURST(6, time)),
    REDER_PARTICLE_FLOAT("EmissionModule.m_Bursts.Array.data[7].time", kParticleRuleRaiseToZero, REDER_BURST(7, time)),
    REDER_PARTICLE_ROW("EmissionModule.m_Bursts.Array.data[0].cycleCount", kParticlePropertyInt, kParticleRuleRaiseToZero, REDER_BURST(0, cycleCount)),
    REDER_PARTICLE_ROW("EmissionModule.m_Bursts.Array.data[1].cycleCount", kParticlePropertyInt, kParticleRuleRaiseToZero, REDER_BURST(1, cycleCount)),
    REDER_PARTICLE_ROW("EmissionModule.m_Bursts.Array.data[2].cycleCount", kParticlePropertyInt, kParticleRuleRaiseToZero, REDER_BURST(2, cycleCount)),
    REDER_PARTICLE_ROW("EmissionModule.m_Bursts.Array.data[3].cycleCount", kParticlePropertyInt, kParticleRuleRaiseToZero, REDER_BURST(3, cycleCount)),
    REDER_PARTICLE_ROW("EmissionModule.m_Bursts.Array.data[4].cycleCount", kParticlePropertyInt, kParticleRuleRaiseToZero, REDER_BURST(4, cycleCount)),
    REDER_PARTICLE_ROW("EmissionModule.m_Bursts.Array.data[5].cycleCount", kParticlePropertyInt, kParticleRuleRaiseToZero, REDER_BURST(5, cycleCount)),
    REDER_PARTICLE_ROW("EmissionModule.m_Bursts.Array.data[6].cycleCount", kParticlePropertyInt, kParticleRuleRaiseToZero, REDER_BURST(6, cycleCount)),
    REDER_PARTICLE_ROW("EmissionModule.m_Bursts.Array.data[7].cycleCount", kParticlePropertyInt, kParticleRuleRaiseToZero, REDER_BURST(7, cycleCount)),
    REDER_PARTICLE_FLOAT("EmissionModule.m_Bursts.Array.data[0].repeatInterval", kParticleRuleRaiseToTenth, REDER_BURST(0, repeatInterval)),
    REDER_PARTICLE_FLOAT("EmissionModule.m_Bursts.Array.data[1].repeatInterval", kParticleRuleRaiseToTenth, REDER_BURST(1, repeatInterval)),
    REDER_PARTICLE_FLOAT("EmissionModule.m_Bursts.Array.data[2].repeatInterval", kParticleRuleRaiseToTenth, REDER_BURST(2, repeatInterval)),
    REDER_PARTICLE_FLOAT("EmissionModule.m_Bursts.Array.data[3].repeatInterval", kParticleRuleRaiseToTenth, REDER_BURST(3, repeatInterval)),
    REDER_PARTICLE_FLOAT("EmissionModule.m_Bursts.Array.data[4].repeatInterval", kParticleRuleRaiseToTenth, REDER_BURST(4, repeatInterval)),
    REDER_PARTICLE_FLOAT("EmissionModule.m_Bursts.Array.data[5].repeatInterval", kParticleRuleRaiseToTenth, REDER_BURST(5, repeatInterval)),
    REDER_PARTICLE_FLOAT("EmissionModule.m_Bursts.Array.data[6].repeatInterval", kParticleRuleRaiseToTenth, REDER_BURST(6, repeatInterval)),
    REDER_PARTICLE_FLOAT("EmissionModule.m_Bursts.Array.data[7].repeatInterval", kParticleRuleRaiseToTenth, REDER_BURST(7, repeatInterval)),
    REDER_PARTICLE_FLOAT("EmissionModule.m_Bursts.Array.data[0].probability", kParticleRuleClamp01, REDER_BURST(0, probability)),
    REDER_PARTICLE_FLOAT("EmissionModule.m_Bursts.Array.data[1].probability", kParticleRuleClamp01, REDER_BURST(1, probability)),
    REDER_PARTICLE_FLOAT("EmissionModule.m_Bursts.Array.data[2].probability", kParticleRuleClamp01, REDER_BURST(2, probability)),
    REDER_PARTICLE_FLOAT("EmissionModule.m_Bursts.Array.data[3].probability", kParticleRuleClamp01, REDER_BURST(3, probability)),
    REDER_PARTICLE_FLOAT("EmissionModule.m_Bursts.Array.data[4].probability", kParticleRuleClamp01, REDER_BURST(4, probability)),
    REDER_PARTICLE_FLOAT("EmissionModule.m_Bursts.Array.data[5].probability", kParticleRuleClamp01, REDER_BURST(5, probability)),
    REDER_PARTICLE_FLOAT("EmissionModule.m_Bursts.Array.data[6].probability", kParticleRuleClamp01, REDER_BURST(6, probability)),
    REDER_PARTICLE_FLOAT("EmissionModule.m_Bursts.Array.data[7].probability", kParticleRuleClamp01, REDER_BURST(7, probability)),
    REDER_PARTICLE_ROW("EmissionModule.m_BurstCount", kParticlePropertyInt, kParticleRuleBurstCount, s.GetModules().emission.GetData().m_BurstCount),
};
#undef REDER_BURST

const PropertyBindingDesc kColorRows[] = {
    REDER_PARTICLE_BOOL("ColorModule.enabled", s.GetModules().color.enabled),
    REDER_PARTICLE_COLORS("ColorModule.gradient", s.GetModules().color.gradient),
};

const PropertyBindingDesc kCollisionRows[] = {
    REDER_PARTICLE_BOOL("CollisionModule.enabled", s.GetModules().collision.enabled),
    REDER_PARTICLE_CURVE("CollisionModule.m_Dampen", kParticleRule01, s.GetModules().collision.dampen),
    REDER_PARTICLE_CURVE("CollisionModule.m_Bounce", kParticleRuleBounce, s.GetModules().collision.bounce),
    REDER_PARTICLE_CURVE("CollisionModule.m_EnergyLossOnCollision", kParticleRule01, s.GetModules().collision.lifetimeLoss),
    REDER_PARTICLE_FLOAT("CollisionModule.minKillSpeed", kParticleRuleRaiseToZero, s.GetModules().collision.minKillSpeed),
    REDER_PARTICLE_FLOAT("CollisionModule.maxKillSpeed", kParticleRuleRaiseToZero, s.GetModules().collision.maxKillSpeed),
    REDER_PARTICLE_ROW("CollisionModule.collidesWithDynamic", kParticlePropertyFlagAsFloat, kParticleRuleNone, s.GetModules().collision.collidesWithDynamic),
    REDER_PARTICLE_FLOAT("CollisionModule.radiusScale", kParticleRuleRaiseToTenth, s.GetModules().collision.radiusScale),
    REDER_PARTICLE_FLOAT("CollisionModule.colliderForce", kParticleRuleRaiseToZero, s.GetModules().collision.colliderForce),
};

const PropertyBindingDesc kRotationBySpeedRows[] = {
    REDER_PARTICLE_BOOL("RotationBySpeedModule.enabled", s.GetModules().rotationBySpeed.enabled),
    REDER_PARTICLE_CURVE("RotationBySpeedModule.x", kParticleRuleRebuild, s.GetModules().rotationBySpeed.x),
    REDER_PARTICLE_CURVE("RotationBySpeedModule.y", kParticleRuleRebuild, s.GetModules().rotationBySpeed.y),
    REDER_PARTICLE_CURVE("RotationBySpeedModule.curve", kParticleRuleRebuild, s.GetModules().rotationBySpeed.curve),
    REDER_PARTICLE_RANGE("RotationBySpeedModule.range", s.GetModules().rotationBySpeed.range),
};

const PropertyBindingDesc kSizeBySpeedRows[] = {
    REDER_PARTICLE_BOOL("SizeBySpeedModule.enabled", s.GetModules().sizeBySpeed.enabled),
    REDER_PARTICLE_CURVE("SizeBySpeedModule.curve", kParticleRuleRebuild, s.GetModules().sizeBySpeed.curve),
    REDER_PARTICLE_CURVE("SizeBySpeedModule.y", kParticleRuleRebuild, s.GetModules().sizeBySpeed.y),
    REDER_PARTICLE_CURVE("SizeBySpeedModule.z", kParticleRuleRebuild, s.GetModules().sizeBySpeed.z),
    REDER_PARTICLE_RANGE("SizeBySpeedModule.range", s.GetModules().sizeBySpeed.range),
};

#define REDER_SHAPE(field) s.GetModules().shape.field
#define REDER_SHAPE_VECTOR(name, field, rule)                                                                                      \
    PropertyBindingDesc{name ".x", kParticlePropertyVector3, rule, [](ParticleSystem& s) -> void* { return &REDER_SHAPE(field); }, 0}, \
        PropertyBindingDesc{name ".y", kParticlePropertyVector3, rule, [](ParticleSystem& s) -> void* { return &REDER_SHAPE(field); }, 1}, \
        PropertyBindingDesc{name ".z", kParticlePropertyVector3, rule, [](ParticleSystem& s) -> void* { return &REDER_SHAPE(field); }, 2}
const PropertyBindingDesc kShapeRows[] = {
    REDER_PARTICLE_BOOL("ShapeModule.enabled", REDER_SHAPE(enabled)),
    REDER_PARTICLE_FLOAT("ShapeModule.radius.value", kParticleRuleRaiseToTenth, REDER_SHAPE(radius.value)),
    REDER_PARTICLE_FLOAT("ShapeModule.radius.spread", kParticleRuleClamp01, REDER_SHAPE(radius.spread)),
    REDER_PARTICLE_CURVE("ShapeModule.radius.speed", kParticleRuleRebuild, REDER_SHAPE(radius.speed)),
    REDER_PARTICLE_FLOAT("ShapeModule.radiusThickness", kParticleRuleClamp01, REDER_SHAPE(radiusThickness)),
    REDER_PARTICLE_FLOAT("ShapeModule.angle", kParticleRuleConeAngle, REDER_SHAPE(angle)),
    REDER_PARTICLE_FLOAT("ShapeModule.length", kParticleRuleRaiseToZero, REDER_SHAPE(length)),
    REDER_SHAPE_VECTOR("ShapeModule.boxThickness", boxThickness, kParticleRuleClamp01),
    REDER_PARTICLE_FLOAT("ShapeModule.arc.value", kParticleRuleArc, REDER_SHAPE(arc.value)),
    REDER_PARTICLE_FLOAT("ShapeModule.arc.spread", kParticleRuleClamp01, REDER_SHAPE(arc.spread)),
    REDER_PARTICLE_CURVE("ShapeModule.arc.speed", kParticleRuleRebuild, REDER_SHAPE(arc.speed)),
    REDER_PARTICLE_ROW("ShapeModule.m_MeshMaterialIndex", kParticlePropertyInt, kParticleRuleRaiseToZero, REDER_SHAPE(m_MeshMaterialIndex)),
    REDER_PARTICLE_FLOAT("ShapeModule.m_MeshNormalOffset", kParticleRuleNone, REDER_SHAPE(m_MeshNormalOffset)),
    REDER_PARTICLE_FLOAT("ShapeModule.m_MeshSpawn.value", kParticleRuleNone, REDER_SHAPE(m_MeshSpawn.value)),
    REDER_PARTICLE_FLOAT("ShapeModule.m_MeshSpawn.spread", kParticleRuleClamp01, REDER_SHAPE(m_MeshSpawn.spread)),
    REDER_PARTICLE_CURVE("ShapeModule.m_MeshSpawn.speed", kParticleRuleRebuild, REDER_SHAPE(m_MeshSpawn.speed)),
    REDER_PARTICLE_BOOL("ShapeModule.alignToDirection", REDER_SHAPE(alignToDirection)),
    REDER_PARTICLE_FLOAT("ShapeModule.randomDirectionAmount", kParticleRuleClamp01, REDER_SHAPE(randomDirectionAmount)),
    REDER_PARTICLE_FLOAT("ShapeModule.sphericalDirectionAmount", kParticleRuleClamp01, REDER_SHAPE(sphericalDirectionAmount)),
    REDER_PARTICLE_FLOAT("ShapeModule.randomPositionAmount", kParticleRuleRaiseToZero, REDER_SHAPE(randomPositionAmount)),
    REDER_PARTICLE_BOOL("ShapeModule.m_UseMeshMaterialIndex", REDER_SHAPE(m_UseMeshMaterialIndex)),
    REDER_PARTICLE_BOOL("ShapeModule.m_UseMeshColors", REDER_SHAPE(m_UseMeshColors)),
    REDER_SHAPE_VECTOR("ShapeModule.m_Position", m_Position, kParticleRuleNone),
    REDER_SHAPE_VECTOR("ShapeModule.m_Rotation", m_Rotation, kParticleRuleNone),
    REDER_SHAPE_VECTOR("ShapeModule.m_Scale", m_Scale, kParticleRuleNone),
    REDER_PARTICLE_FLOAT("ShapeModule.m_TextureClipThreshold", kParticleRuleClamp01, REDER_SHAPE(m_TextureClipThreshold)),
};
#undef REDER_SHAPE_VECTOR
#undef REDER_SHAPE

template<size_t N>
constexpr int32_t RowCount(const PropertyBindingDesc (&)[N])
{
    return int32_t(N);
}

void ApplyCurveRule(MinMaxCurve& curve, ParticlePropertyRule rule)
{
    switch (rule)
    {
        case kParticleRuleSymmetric: ClampMinMaxCurveScalars(curve, -100000.0f, 100000.0f); break;
        case kParticleRuleNonNegative: ClampMinMaxCurveScalars(curve, 0.0f, 100000.0f); break;
        case kParticleRuleAngle: ClampMinMaxCurveScalars(curve, -1745.3292f, 1745.3292f); break;
        case kParticleRule01: ClampMinMaxCurveScalars(curve, 0.0f, 1.0f); break;
        case kParticleRuleAtLeastZero: ClampMinMaxCurveScalars(curve, 0.0f, 3.402823466e+38f); break;
        case kParticleRuleAtLeastTenth: ClampMinMaxCurveScalars(curve, 0.0001f, 3.402823466e+38f); break;
        case kParticleRuleRate: ClampMinMaxCurveScalars(curve, 0.0f, 10000000.0f); break;
        case kParticleRuleBounce: ClampMinMaxCurveScalars(curve, 0.0f, 2.0f); break;
        // Normalised frames: 1 would be past the sheet's last frame.
        case kParticleRuleSheetFrame: ClampMinMaxCurveScalars(curve, 0.0f, 0.9999f); break;
        default: curve.UpdateOptimizedCurves(); break;
    }
}

float ApplyFloatRule(float v, ParticlePropertyRule rule)
{
    // NaN goes to the lower end, as the stored values' rules do.
    auto clamp = [v](float lo, float hi) { return !(v >= lo) ? lo : (v > hi ? hi : v); };
    switch (rule)
    {
        case kParticleRuleClamp01: return clamp(0.0f, 1.0f);
        case kParticleRuleRaiseToZero: return clamp(0.0f, 3.402823466e+38f);
        case kParticleRuleRaiseToTenth: return clamp(0.0001f, 3.402823466e+38f);
        case kParticleRuleSpeed: return clamp(0.0f, 100.0f);
        case kParticleRuleFrequency: return clamp(0.0001f, 100000.0f);
        case kParticleRuleOctaveScale: return clamp(1.0f, 4.0f);
        case kParticleRuleBurstCount: return clamp(0.0f, 8.0f);
        case kParticleRuleConeAngle: return clamp(0.0f, 90.0f);
        case kParticleRuleArc: return clamp(0.0f, 360.0f);
        default: return v;
    }
}

float& Channel(ColorRGBAf& color, int32_t channel)
{
    switch (channel & 3)
    {
        case 0: return color.r;
        case 1: return color.g;
        case 2: return color.b;
        default: return color.a;
    }
}
} // namespace

uint32_t propertyHash(const char* name)
{
    return Crc32Finish(Crc32Update(kCrc32Start, name, std::strlen(name)));
}

void ParticleModulePropertyBindings::RegisterProperties(ParticleSystemPropertyBinding& registry)
{
    for (int32_t i = 0; i < m_Count; ++i)
        registry.AddProperty(PropertyBindingEntry{propertyHash(m_Rows[i].name), this, m_Rows[i].kind, i});
}

float ParticleModulePropertyBindings::GetFloatValue(ParticleSystem& system, int32_t index)
{
    if (index < 0 || index >= m_Count)
        return 0.0f;
    const PropertyBindingDesc& row = m_Rows[index];
    void* field = row.field(system);
    switch (row.kind)
    {
        case kParticlePropertyBool:
        case kParticlePropertyFlagAsFloat: return *static_cast<bool*>(field) ? 1.0f : 0.0f;
        case kParticlePropertyFloat: return *static_cast<float*>(field);
        case kParticlePropertyInt: return float(*static_cast<int32_t*>(field));
        case kParticlePropertyVector2: return (*static_cast<Vector2f*>(field))[row.channel];
        case kParticlePropertyVector3: return (*static_cast<Vector3f*>(field))[row.channel];
        case kParticlePropertyCurveScalar: return static_cast<MinMaxCurve*>(field)->GetScalar();
        case kParticlePropertyCurveMinScalar: return static_cast<MinMaxCurve*>(field)->GetMinScalar();
        case kParticlePropertyColor:
        {
            const MinMaxGradient& gradient = *static_cast<MinMaxGradient*>(field);
            ColorRGBAf color = row.channel >= 4 ? gradient.GetMaxColor() : gradient.GetMinColor();
            return Channel(color, row.channel);
        }
    }
    return 0.0f;
}

void ParticleModulePropertyBindings::SetFloatValue(ParticleSystem& system, int32_t index, float value)
{
    if (index < 0 || index >= m_Count)
        return;
    const PropertyBindingDesc& row = m_Rows[index];
    void* field = row.field(system);
    // The job may read the settings: wait for it first (the system rows too).
    system.SyncJobs(m_SyncGeometry);
    switch (row.rule)
    {
        case kParticleRuleSystemLooping: system.GetReadOnlyState().looping = value < -0.001f || value > 0.001f; return;
        case kParticleRuleSystemSpeed: system.SetSimulationSpeed(value); return;
        case kParticleRuleSystemStartDelay: system.SetStartDelay(value); return;
        default: break;
    }
    switch (row.kind)
    {
        case kParticlePropertyBool:
        case kParticlePropertyFlagAsFloat:
            *static_cast<bool*>(field) = row.rule == kParticleRuleNonZero ? value != 0.0f : (value < -0.001f || value > 0.001f);
            break;
        case kParticlePropertyFloat: *static_cast<float*>(field) = ApplyFloatRule(value, row.rule); break;
        case kParticlePropertyInt:
            // NaN and values beyond the int range truncate to the rule's ends.
            *static_cast<int32_t*>(field) = int32_t(ApplyFloatRule(std::isnan(value) ? 0.0f : std::clamp(std::trunc(value), -2147483520.0f, 2147483520.0f), row.rule));
            break;
        case kParticlePropertyVector2:
        {
            Vector2f& vector = *static_cast<Vector2f*>(field);
            vector[row.channel] = value;
            for (int32_t i = 0; i < 2; ++i)
                vector[i] = ApplyFloatRule(vector[i], row.rule);
            break;
        }
        case kParticlePropertyVector3:
        {
            // The rule holds for the whole vector, not only the component written.
            Vector3f& vector = *static_cast<Vector3f*>(field);
            vector[row.channel] = value;
            for (int32_t i = 0; i < 3; ++i)
                vector[i] = ApplyFloatRule(vector[i], row.rule);
            break;
        }
        case kParticlePropertyCurveScalar:
        case kParticlePropertyCurveMinScalar:
        {
            MinMaxCurve& curve = *static_cast<MinMaxCurve*>(field);
            if (row.kind == kParticlePropertyCurveScalar)
            {
                curve.SetScalar(value);
                curve.UpdateOptimizedCurves();
            }
            else
                curve.SetMinScalar(value);
            system.SyncJobs(m_SyncGeometry);
            ApplyCurveRule(curve, row.rule);
            break;
        }
        case kParticlePropertyColor:
        {
            MinMaxGradient& gradient = *static_cast<MinMaxGradient*>(field);
            ColorRGBAf color = row.channel >= 4 ? gradient.GetMaxColor() : gradient.GetMinColor();
            Channel(color, row.channel) = value;
            if (row.channel >= 4)
                gradient.SetMaxColor(color);
            else
                gradient.SetMinColor(color);
            break;
        }
    }
}

namespace
{
// One table per module; colour, sheet-frame and trail settings are read by the renderer's geometry
// jobs, so their writes wait for those jobs too.
#define REDER_MODULE_BINDINGS(Class, rows, syncGeometry)                                         \
    class Class final : public ParticleModulePropertyBindings                                   \
    {                                                                                           \
    public:                                                                                     \
        Class() : ParticleModulePropertyBindings(rows, RowCount(rows), syncGeometry) {}         \
    };
REDER_MODULE_BINDINGS(ClampVelocityModulePropertyBindings, kClampVelocityRows, false)
REDER_MODULE_BINDINGS(CollisionModulePropertyBindings, kCollisionRows, false)
REDER_MODULE_BINDINGS(ColorBySpeedModulePropertyBindings, kColorBySpeedRows, true)
REDER_MODULE_BINDINGS(ColorModulePropertyBindings, kColorRows, true)
REDER_MODULE_BINDINGS(CustomDataModulePropertyBindings, kCustomDataRows, false)
REDER_MODULE_BINDINGS(ExternalForcesModulePropertyBindings, kExternalForcesRows, false)
REDER_MODULE_BINDINGS(EmissionModulePropertyBindings, kEmissionRows, false)
REDER_MODULE_BINDINGS(ForceModulePropertyBindings, kForceRows, false)
REDER_MODULE_BINDINGS(InheritVelocityModulePropertyBindings, kInheritVelocityRows, false)
REDER_MODULE_BINDINGS(InitialModulePropertyBindings, kInitialRows, false)
REDER_MODULE_BINDINGS(LightsModulePropertyBindings, kLightsRows, false)
REDER_MODULE_BINDINGS(NoiseModulePropertyBindings, kNoiseRows, false)
REDER_MODULE_BINDINGS(RotationBySpeedModulePropertyBindings, kRotationBySpeedRows, false)
REDER_MODULE_BINDINGS(RotationModulePropertyBindings, kRotationRows, false)
REDER_MODULE_BINDINGS(ShapeModulePropertyBindings, kShapeRows, false)
REDER_MODULE_BINDINGS(SizeBySpeedModulePropertyBindings, kSizeBySpeedRows, false)
REDER_MODULE_BINDINGS(SizeModulePropertyBindings, kSizeRows, false)
REDER_MODULE_BINDINGS(TrailModulePropertyBindings, kTrailRows, true)
REDER_MODULE_BINDINGS(TriggerModulePropertyBindings, kTriggerRows, false)
REDER_MODULE_BINDINGS(UVModulePropertyBindings, kUVRows, true)
REDER_MODULE_BINDINGS(VelocityModulePropertyBindings, kVelocityRows, false)
#undef REDER_MODULE_BINDINGS

template<class Bindings>
void AddTable(dynamic_array<IParticleSystemModulePropertyBindings*>& tables, ParticleSystemPropertyBinding& registry)
{
    Bindings* bindings = REDER_NEW(Bindings, kMemParticles)();
    tables.push_back(bindings);
    bindings->RegisterProperties(registry);
}
} // namespace

ParticleSystemPropertyBinding::ParticleSystemPropertyBinding() : m_Entries(kMemParticles), m_Tables(kMemParticles)
{
    AddTable<ClampVelocityModulePropertyBindings>(m_Tables, *this);
    AddTable<CollisionModulePropertyBindings>(m_Tables, *this);
    AddTable<ColorBySpeedModulePropertyBindings>(m_Tables, *this);
    AddTable<ColorModulePropertyBindings>(m_Tables, *this);
    AddTable<CustomDataModulePropertyBindings>(m_Tables, *this);
    AddTable<ExternalForcesModulePropertyBindings>(m_Tables, *this);
    AddTable<EmissionModulePropertyBindings>(m_Tables, *this);
    AddTable<ForceModulePropertyBindings>(m_Tables, *this);
    AddTable<InheritVelocityModulePropertyBindings>(m_Tables, *this);
    AddTable<InitialModulePropertyBindings>(m_Tables, *this);
    AddTable<LightsModulePropertyBindings>(m_Tables, *this);
    AddTable<NoiseModulePropertyBindings>(m_Tables, *this);
    AddTable<RotationBySpeedModulePropertyBindings>(m_Tables, *this);
    AddTable<RotationModulePropertyBindings>(m_Tables, *this);
    AddTable<ShapeModulePropertyBindings>(m_Tables, *this);
    AddTable<SizeBySpeedModulePropertyBindings>(m_Tables, *this);
    AddTable<SizeModulePropertyBindings>(m_Tables, *this);
    AddTable<TrailModulePropertyBindings>(m_Tables, *this);
    AddTable<TriggerModulePropertyBindings>(m_Tables, *this);
    AddTable<UVModulePropertyBindings>(m_Tables, *this);
    AddTable<VelocityModulePropertyBindings>(m_Tables, *this);
    std::sort(m_Entries.begin(), m_Entries.end(), [](const PropertyBindingEntry& a, const PropertyBindingEntry& b) { return int32_t(a.hash) < int32_t(b.hash); });
}

ParticleSystemPropertyBinding::~ParticleSystemPropertyBinding()
{
    for (IParticleSystemModulePropertyBindings* bindings : m_Tables)
        REDER_DELETE(bindings, kMemParticles);
}

const PropertyBindingEntry* ParticleSystemPropertyBinding::Find(uint32_t hash) const
{
    const PropertyBindingEntry* it = std::lower_bound(m_Entries.begin(), m_Entries.end(), int32_t(hash),
                                                      [](const PropertyBindingEntry& e, int32_t h) { return int32_t(e.hash) < h; });
    return it != m_Entries.end() && it->hash == hash ? it : nullptr;
}
