// Animation clips drive particle settings by name ("InitialModule.startLifetime.scalar"): every
// module has a table of its animatable properties, read as floats and written back with the
// module's value rules, and one registry finds a property by the CRC-32 of its name.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"

class ParticleSystem;
class IParticleSystemModulePropertyBindings;

enum ParticlePropertyKind : int32_t
{
    kParticlePropertyBool,
    // A flag animated as a float (the float value type), written as a bool.
    kParticlePropertyFlagAsFloat,
    kParticlePropertyFloat,
    kParticlePropertyCurveScalar,
    kParticlePropertyCurveMinScalar,
    kParticlePropertyColor,
    // A whole number: the value truncated toward zero, then the row's rule.
    kParticlePropertyInt,
    // A component (the row's channel) of a Vector2f or Vector3f; the rule holds for all of them.
    kParticlePropertyVector2,
    kParticlePropertyVector3,
};

// What a write does after storing the value.
enum ParticlePropertyRule : int32_t
{
    kParticleRuleNone,
    // Curves: both scalars clamped, the fast form rebuilt in between.
    kParticleRuleSymmetric,      // [-100000, 100000]
    kParticleRuleNonNegative,    // [0, 100000]
    kParticleRuleAngle,          // [-1745.3292, 1745.3292]
    kParticleRule01,             // [0, 1]
    kParticleRuleAtLeastZero,    // >= 0
    kParticleRuleAtLeastTenth,   // >= 0.0001
    kParticleRuleRate,           // [0, 10000000]
    kParticleRuleBounce,         // [0, 2]
    kParticleRuleSheetFrame,     // [0, 0.9999]
    kParticleRuleRebuild,        // only the fast form rebuilt
    // Floats.
    kParticleRuleClamp01,
    kParticleRuleRaiseToZero,
    kParticleRuleRaiseToTenth,   // >= 0.0001
    kParticleRuleSpeed,          // [0, 100]
    kParticleRuleFrequency,      // [0.0001, 100000]
    kParticleRuleOctaveScale,    // [1, 4]
    kParticleRuleBurstCount,     // integers: [0, 8]
    kParticleRuleConeAngle,      // [0, 90]
    kParticleRuleArc,            // [0, 360]
    // Bools true for any non-zero value (damping), not only beyond ±0.001.
    kParticleRuleNonZero,
    // The three system rows: the component's main settings.
    kParticleRuleSystemLooping,
    kParticleRuleSystemSpeed,
    kParticleRuleSystemStartDelay,
};

// One row of a module's table: the field the accessor returns (bool*, float*, MinMaxCurve* or
// MinMaxGradient* by kind) of a system; colour rows name the channel (0-3 minimum r, g, b, a;
// 4-7 maximum), vector rows the component.
struct PropertyBindingDesc
{
    const char* name;
    ParticlePropertyKind kind;
    ParticlePropertyRule rule;
    void* (*field)(ParticleSystem& system);
    int32_t channel;
};

struct PropertyBindingEntry
{
    uint32_t hash;
    IParticleSystemModulePropertyBindings* bindings;
    ParticlePropertyKind kind;
    int32_t index;
};

class ParticleSystemPropertyBinding;

class IParticleSystemModulePropertyBindings
{
public:
    virtual ~IParticleSystemModulePropertyBindings() = default;
    virtual void RegisterProperties(ParticleSystemPropertyBinding& registry) = 0;
    // 1.0 or 0.0 for bools; 0.0 for an index the class does not know. Never waits.
    virtual float GetFloatValue(ParticleSystem& system, int32_t index) = 0;
    // Waits for the system's job, then writes by the row's rule; an unknown index does nothing.
    virtual void SetFloatValue(ParticleSystem& system, int32_t index, float value) = 0;
};

// One module's table.
class ParticleModulePropertyBindings : public IParticleSystemModulePropertyBindings
{
public:
    ParticleModulePropertyBindings(const PropertyBindingDesc* rows, int32_t count, bool syncGeometry)
        : m_Rows(rows), m_Count(count), m_SyncGeometry(syncGeometry)
    {
    }
    void RegisterProperties(ParticleSystemPropertyBinding& registry) override;
    float GetFloatValue(ParticleSystem& system, int32_t index) override;
    void SetFloatValue(ParticleSystem& system, int32_t index, float value) override;

private:
    const PropertyBindingDesc* m_Rows;
    int32_t m_Count;
    bool m_SyncGeometry;
};

// CRC-32 of the name's bytes.
uint32_t propertyHash(const char* name);

// Every animatable particle property, sorted by hash (signed) once all tables registered.
class ParticleSystemPropertyBinding
{
public:
    ParticleSystemPropertyBinding();
    ~ParticleSystemPropertyBinding();
    ParticleSystemPropertyBinding(const ParticleSystemPropertyBinding&) = delete;
    ParticleSystemPropertyBinding& operator=(const ParticleSystemPropertyBinding&) = delete;

    void AddProperty(const PropertyBindingEntry& entry) { m_Entries.push_back(entry); }
    // Null when no property has the name's hash.
    const PropertyBindingEntry* Find(uint32_t hash) const;
    const PropertyBindingEntry* Find(const char* name) const { return Find(propertyHash(name)); }
    size_t GetPropertyCount() const { return m_Entries.size(); }

    float GetValue(ParticleSystem& system, const PropertyBindingEntry& entry) const { return entry.bindings->GetFloatValue(system, entry.index); }
    void SetValue(ParticleSystem& system, const PropertyBindingEntry& entry, float value) const
    {
        entry.bindings->SetFloatValue(system, entry.index, value);
    }

private:
    dynamic_array<PropertyBindingEntry> m_Entries;
    dynamic_array<IParticleSystemModulePropertyBindings*> m_Tables;
};
