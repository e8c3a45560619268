#include "engine/particles/ParticleSystemParticles.h"
#include <algorithm>
#include <limits>
#include "engine/core/containers/BitArray.h"

namespace
{
// The array as long as the particle count and with room for capacity, new entries set to value.
template<class T, size_t A>
void MatchAndFill(dynamic_array<T, A>& array, size_t count, size_t capacity, const T& value)
{
    array.reserve(capacity);
    array.resize_uninitialized(count);
    std::fill(array.begin(), array.end(), value);
}
} // namespace

ParticleSystemParticles::ParticleSystemParticles(MemLabelId label_)
    : label(label_), color(label_), randomSeed(label_), ribbonGroup(label_), agePercent(label_), invStartLifetime(label_),
      speedModifier(label_), lightBits(label_), collisionEvents(label_), triggerBits(label_), trailHistory(label_)
{
    for (ParticleFloatArray* group : {position, velocity, animatedVelocity, inheritedVelocity, rotationAxis, rotation, angularVelocity, size,
                                      currentSize, noiseA, noiseB})
        for (int c = 0; c < 3; ++c)
            group[c].set_memory_label(label);
    for (ParticleFloatArray& a : accumulators)
        a.set_memory_label(label);
    for (auto& list : triggerLists)
        list.set_memory_label(label);
    for (auto& stream : customData)
        for (ParticleFloatArray& a : stream)
            a.set_memory_label(label);
}

ParticleSystemParticles::~ParticleSystemParticles() = default;

template<class Fn>
void ParticleSystemParticles::ForEachPresentArray(Fn&& fn)
{
    for (int c = 0; c < 3; ++c)
    {
        fn(position[c]);
        fn(velocity[c]);
        fn(animatedVelocity[c]);
        if (usesInheritedVelocity)
            fn(inheritedVelocity[c]);
        if (usesRotationAxis)
            fn(rotationAxis[c]);
        if (usesNoiseA)
            fn(noiseA[c]);
        if (usesNoiseB)
            fn(noiseB[c]);
        // z of rotation always, x and y with 3D rotation; size x always, y and z with 3D size.
        const bool rotationComponent = c == 2 || uses3DRotation;
        const bool sizeComponent = c == 0 || uses3DSize;
        if (rotationComponent)
            fn(rotation[c]);
        if (rotationComponent && usesAngularVelocity)
            fn(angularVelocity[c]);
        if (sizeComponent)
            fn(size[c]);
        if (sizeComponent && usesCurrentSize)
            fn(currentSize[c]);
    }
    fn(color);
    fn(randomSeed);
    if (usesRibbonGroup)
        fn(ribbonGroup);
    fn(agePercent);
    fn(invStartLifetime);
    if (usesSpeedModifier)
        fn(speedModifier);
    for (int32_t i = 0; i < accumulatorCount; ++i)
        fn(accumulators[i]);
}

void ParticleSystemParticles::ResizeBits(dynamic_array<uint32_t>& words, size_t oldCount, size_t n)
{
    const size_t wordCount = GetBitArrayWordCount(n);
    if (words.size() < wordCount)
        words.resize_initialized(wordCount, 0u);
    for (size_t i = oldCount; i < n; ++i)
        ClearBit(words.data(), i);
}

void ParticleSystemParticles::Resize(size_t n)
{
    const size_t old = GetParticleCount();
    if (n == old)
        return;
    if (n > GetCapacity())
        Reserve((n + 31) / 32 * 32);
    ForEachPresentArray([n](auto& array) { array.resize_uninitialized(n); });
    for (int s = 0; s < 2; ++s)
        if (usesCustomData[s])
            for (ParticleFloatArray& a : customData[s])
                a.resize_initialized(n, 0.0f);
    if (usesLightBits)
    {
        ResizeBits(lightBits, std::min(old, m_LightBitCount), n);
        m_LightBitCount = std::max(m_LightBitCount, n);
    }
    if (usesTriggerBits)
    {
        ResizeBits(triggerBits, std::min(old, m_TriggerBitCount), n);
        m_TriggerBitCount = std::max(m_TriggerBitCount, n);
    }
    if (usesTrailHistory)
    {
        // The block must hold every particle's slots.
        if (trailHistory.GetLayoutParticles() < n)
            trailHistory.SetCapacity(std::max(n, GetCapacity()), TrailHistory::kKeepPoints);
        trailHistory.ExtendParticles(n);
        for (size_t i = old; i < n; ++i)
            trailHistory.ResetParticle(i);
    }
}

void ParticleSystemParticles::Reserve(size_t n)
{
    if (GetCapacity() >= n)
        return;
    ForEachPresentArray([n](auto& array) { array.reserve(n); });
    for (int s = 0; s < 2; ++s)
        if (usesCustomData[s])
            for (ParticleFloatArray& a : customData[s])
                a.reserve(n);
    if (usesLightBits && m_LightBitCount < n)
    {
        ResizeBits(lightBits, m_LightBitCount, n);
        m_LightBitCount = n;
    }
    if (usesTriggerBits && m_TriggerBitCount < n)
    {
        ResizeBits(triggerBits, m_TriggerBitCount, n);
        m_TriggerBitCount = n;
    }
    if (usesTrailHistory)
        trailHistory.SetCapacity(n, TrailHistory::kKeepPoints);
}

void ParticleSystemParticles::PadToGroupsOfFour()
{
    const size_t count = GetParticleCount();
    const size_t padded = (count + 3) & ~size_t(3);
    if (count == 0 || padded == count)
        return;
    const auto pad = [count, padded](auto& array) {
        auto* data = array.data();
        std::fill(data + count, data + padded, data[count - 1]);
    };
    ForEachPresentArray(pad);
    for (int s = 0; s < 2; ++s)
        if (usesCustomData[s])
            for (ParticleFloatArray& a : customData[s])
                pad(a);
}

void ParticleSystemParticles::CopyParticle(size_t destination, size_t source)
{
    ForEachPresentArray([destination, source](auto& array) { array[destination] = array[source]; });
    for (int s = 0; s < 2; ++s)
        if (usesCustomData[s])
            for (ParticleFloatArray& a : customData[s])
                a[destination] = a[source];
    if (usesLightBits)
        SetLightBit(destination, GetLightBit(source));
    if (usesTrailHistory)
        trailHistory.CopyParticle(destination, source);
}

void ParticleSystemParticles::AddRotationAxis()
{
    usesRotationAxis = true;
    const size_t count = GetParticleCount(), capacity = GetCapacity();
    MatchAndFill(rotationAxis[0], count, capacity, 0.0f);
    MatchAndFill(rotationAxis[1], count, capacity, 1.0f);
    MatchAndFill(rotationAxis[2], count, capacity, 0.0f);
}

void ParticleSystemParticles::AddAngularVelocity()
{
    usesAngularVelocity = true;
    const size_t count = GetParticleCount(), capacity = GetCapacity();
    for (int c = 0; c < 3; ++c)
        if (c == 2 || uses3DRotation)
            MatchAndFill(angularVelocity[c], count, capacity, 0.0f);
}

void ParticleSystemParticles::AddCurrentSize()
{
    usesCurrentSize = true;
    const size_t count = GetParticleCount(), capacity = GetCapacity();
    for (int c = 0; c < 3; ++c)
        if (c == 0 || uses3DSize)
            MatchAndFill(currentSize[c], count, capacity, 0.0f);
}

void ParticleSystemParticles::Add3DRotation()
{
    uses3DRotation = true;
    const size_t count = GetParticleCount(), capacity = GetCapacity();
    MatchAndFill(rotation[0], count, capacity, 0.0f);
    MatchAndFill(rotation[1], count, capacity, 0.0f);
    if (usesAngularVelocity)
        for (ParticleFloatArray& a : angularVelocity)
            MatchAndFill(a, count, capacity, 0.0f);
}

void ParticleSystemParticles::Add3DSize()
{
    uses3DSize = true;
    const size_t count = GetParticleCount(), capacity = GetCapacity();
    for (int c = 1; c < 3; ++c)
    {
        size[c].reserve(capacity);
        size[c].assign(size[0].begin(), size[0].end());
        if (usesCurrentSize)
        {
            currentSize[c].reserve(capacity);
            currentSize[c].assign(currentSize[0].begin(), currentSize[0].begin() + std::min(count, currentSize[0].size()));
            currentSize[c].resize_initialized(count, 0.0f);
        }
    }
}

void ParticleSystemParticles::AddInheritedVelocity()
{
    usesInheritedVelocity = true;
    for (ParticleFloatArray& a : inheritedVelocity)
        MatchAndFill(a, GetParticleCount(), GetCapacity(), 0.0f);
}

void ParticleSystemParticles::AddNoiseA()
{
    usesNoiseA = true;
    for (ParticleFloatArray& a : noiseA)
        MatchAndFill(a, GetParticleCount(), GetCapacity(), 0.0f);
}

void ParticleSystemParticles::AddNoiseB()
{
    usesNoiseB = true;
    for (ParticleFloatArray& a : noiseB)
        MatchAndFill(a, GetParticleCount(), GetCapacity(), 0.0f);
}

void ParticleSystemParticles::RemoveNoiseB()
{
    usesNoiseB = false;
    for (ParticleFloatArray& a : noiseB)
        a.clear_and_free();
}

void ParticleSystemParticles::AddSpeedModifier()
{
    usesSpeedModifier = true;
    MatchAndFill(speedModifier, GetParticleCount(), GetCapacity(), 1.0f);
}

void ParticleSystemParticles::AddLightBits()
{
    usesLightBits = true;
    const size_t bits = std::max(GetCapacity(), GetParticleCount());
    lightBits.clear();
    lightBits.resize_initialized(GetBitArrayWordCount(bits), 0u);
    m_LightBitCount = bits;
}

void ParticleSystemParticles::AddTrailHistory()
{
    usesTrailHistory = true;
    trailHistory.SetCapacity(std::max(GetCapacity(), GetParticleCount()), TrailHistory::kKeepPoints);
}

void ParticleSystemParticles::AddRibbonGroup()
{
    usesRibbonGroup = true;
    MatchAndFill(ribbonGroup, GetParticleCount(), GetCapacity(), 0u);
}

void ParticleSystemParticles::AddCustomData(int stream)
{
    if (stream < 0 || stream > 1)
        return;
    usesCustomData[stream] = true;
    for (ParticleFloatArray& a : customData[stream])
        MatchAndFill(a, GetParticleCount(), GetCapacity(), 0.0f);
}

void ParticleSystemParticles::SetAccumulatorCount(int32_t n)
{
    n = std::clamp(n, 0, 2);
    for (int32_t i = accumulatorCount; i < n; ++i)
        MatchAndFill(accumulators[i], GetParticleCount(), GetCapacity(), 0.0f);
    accumulatorCount = n;
}

void ParticleSystemParticles::SetCollisionEventsEnabled(bool on)
{
    if (on == recordsCollisionEvents)
        return;
    recordsCollisionEvents = on;
    if (!on)
        collisionEvents.clear();
}

void ParticleSystemParticles::SetTriggerBitsEnabled(bool on)
{
    if (on == usesTriggerBits)
        return;
    usesTriggerBits = on;
    if (on)
    {
        triggerBits.clear();
        triggerBits.resize_initialized(GetBitArrayWordCount(GetParticleCount()), 0u);
        m_TriggerBitCount = GetParticleCount();
    }
    else
    {
        triggerBits.clear_and_free();
        m_TriggerBitCount = 0;
    }
}

bool ParticleSystemParticles::GetLightBit(size_t i) const
{
    return usesLightBits && i < m_LightBitCount && IsBitSet(lightBits.data(), i);
}

void ParticleSystemParticles::SetLightBit(size_t i, bool on)
{
    if (!usesLightBits || i >= m_LightBitCount)
        return;
    on ? SetBit(lightBits.data(), i) : ClearBit(lightBits.data(), i);
}

bool ParticleSystemParticles::GetTriggerBit(size_t i) const
{
    return usesTriggerBits && i < m_TriggerBitCount && IsBitSet(triggerBits.data(), i);
}

void ParticleSystemParticles::SetTriggerBit(size_t i, bool on)
{
    if (!usesTriggerBits || i >= m_TriggerBitCount)
        return;
    on ? SetBit(triggerBits.data(), i) : ClearBit(triggerBits.data(), i);
}

void ParticleSystemParticles::SortCollisionEventsByCollider()
{
    std::sort(collisionEvents.begin(), collisionEvents.end(),
              [](const ParticleCollisionEvent& a, const ParticleCollisionEvent& b) { return a.colliderInstanceID < b.colliderInstanceID; });
}

void ParticleSystemParticles::ExportParticles(ManagedParticleRecord* records, size_t count, size_t first) const
{
    for (size_t k = 0; k < count; ++k)
    {
        const size_t i = first + k;
        ManagedParticleRecord& r = records[k];
        r.position = Vector3f(position[0][i], position[1][i], position[2][i]);
        r.velocity = Vector3f(velocity[0][i], velocity[1][i], velocity[2][i]);
        r.animatedVelocity = Vector3f(animatedVelocity[0][i], animatedVelocity[1][i], animatedVelocity[2][i]);
        r.inheritedVelocity =
            usesInheritedVelocity ? Vector3f(inheritedVelocity[0][i], inheritedVelocity[1][i], inheritedVelocity[2][i]) : Vector3f(0, 0, 0);
        r.rotationAxis = usesRotationAxis ? Vector3f(rotationAxis[0][i], rotationAxis[1][i], rotationAxis[2][i]) : Vector3f(0, 0, 1);
        r.rotation = uses3DRotation ? Vector3f(rotation[0][i], rotation[1][i], rotation[2][i]) : Vector3f(0, 0, rotation[2][i]);
        if (!usesAngularVelocity)
            r.angularVelocity = Vector3f(0, 0, 0);
        else if (uses3DRotation)
            r.angularVelocity = Vector3f(angularVelocity[0][i], angularVelocity[1][i], angularVelocity[2][i]);
        else
            r.angularVelocity = Vector3f(0, 0, angularVelocity[2][i]);
        r.size = uses3DSize ? Vector3f(size[0][i], size[1][i], size[2][i]) : Vector3f(size[0][i], size[0][i], size[0][i]);
        r.color = color[i];
        r.randomSeed = randomSeed[i];
        r.startLifetime = 1.0f / invStartLifetime[i];
        r.remainingLifetime = GetRemainingLifetime(i);
        for (int a = 0; a < 2; ++a)
            r.accumulators[a] = a < accumulatorCount ? accumulators[a][i] : 0.0f;
        r.flags = (uses3DSize ? ManagedParticleRecord::kSize3D : 0u) | (uses3DRotation ? ManagedParticleRecord::kRotation3D : 0u);
    }
}

void ParticleSystemParticles::ImportParticles(const ManagedParticleRecord* records, size_t count, size_t first)
{
    for (size_t k = 0; k < count; ++k)
    {
        const size_t i = first + k;
        const ManagedParticleRecord& r = records[k];
        for (int c = 0; c < 3; ++c)
        {
            position[c][i] = r.position[c];
            velocity[c][i] = r.velocity[c];
            animatedVelocity[c][i] = r.animatedVelocity[c];
            if (usesRotationAxis)
                rotationAxis[c][i] = r.rotationAxis[c];
            if (usesInheritedVelocity)
                inheritedVelocity[c][i] = r.inheritedVelocity[c];
            if (c == 2 || uses3DRotation)
            {
                rotation[c][i] = r.rotation[c];
                if (usesAngularVelocity)
                    angularVelocity[c][i] = r.angularVelocity[c];
            }
            if (c == 0 || uses3DSize)
                size[c][i] = r.size[c];
        }
        color[i] = r.color;
        randomSeed[i] = r.randomSeed;
        const float L = r.startLifetime, R = r.remainingLifetime;
        if (L == 0.0f || L == std::numeric_limits<float>::infinity())
            agePercent[i] = 0.0f;
        else if (R <= 0.0f)
            agePercent[i] = kParticleDeadAgePercent;
        else
            agePercent[i] = (L - R) / L * 100.0f;
        invStartLifetime[i] = 1.0f / L;
        for (int32_t a = 0; a < accumulatorCount; ++a)
            accumulators[a][i] = r.accumulators[a];
        if (usesTriggerBits)
            SetTriggerBit(i, false);
    }
}
