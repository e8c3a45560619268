#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/modules/ExternalForcesModule.h"
#include "engine/particles/tests/ParticleTestSupport.h"

namespace
{
// A wind source with the settings the test gives, at a position, blowing along +x.
class FakeWind final : public IWindSource
{
public:
    FakeWind(int32_t mode, const Vector3f& position, float main, float pulse = 0.0f) : m_Mode(mode), m_Main(main), m_Pulse(pulse)
    {
        m_Matrix.SetIdentity();
        // Local z (the blowing direction) along world x.
        m_Matrix.Get(0, 0) = 0.0f;
        m_Matrix.Get(2, 0) = -1.0f;
        m_Matrix.Get(0, 2) = 1.0f;
        m_Matrix.Get(2, 2) = 0.0f;
        m_Matrix.SetPosition(position);
    }
    bool IsActive() const override { return active; }
    uint32_t GetLayerMask() const override { return 1u; }
    Matrix4x4f GetLocalToWorldMatrix() const override { return m_Matrix; }
    int32_t GetMode() const override { return m_Mode; }
    float GetRadius() const override { return 2.0f; }
    float GetMainStrength() const override { return m_Main; }
    float GetPulseMagnitude() const override { return m_Pulse; }
    float GetPulseFrequency() const override { return 1.0f; }
    bool active = true;

private:
    Matrix4x4f m_Matrix;
    int32_t m_Mode;
    float m_Main;
    float m_Pulse;
};

class ExternalForcesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        module.enabled = true;
        particles.Resize(1);
        for (int c = 0; c < 3; ++c)
            particles.position[c][0] = particles.velocity[c][0] = 0.0f;
        identity.SetIdentity();
    }
    // One step of 0.5 s with the given sources; the system's bounds are a unit box at the origin.
    Vector3f Blow(std::initializer_list<const IWindSource*> sources)
    {
        dynamic_array<ExternalWindRecord> records(kMemTempAlloc);
        module.CollectWind(sources.begin(), sources.size(), 0.0f, records);
        for (int c = 0; c < 3; ++c)
            particles.velocity[c][0] = 0.0f;
        module.Update(records, particles, 0, 1, 0.5f, identity, Vector3f(0, 0, 0), Vector3f(1, 1, 1));
        return Vector3f(particles.velocity[0][0], particles.velocity[1][0], particles.velocity[2][0]);
    }

    ExternalForcesModule module{kMemTempAlloc};
    ParticleSystemParticles particles{kMemTempAlloc};
    Matrix4x4f identity;
};

TEST_F(ExternalForcesTest, DirectionalWindPushesAlongTheSourcesZAxis)
{
    const FakeWind wind(kWindDirectional, Vector3f(50, 0, 0), 2.0f);
    EXPECT_FLOAT_EQ(Blow({&wind}).x, 1.0f) << "2 x 0.5 s, wherever the source is";
    for (float multiplier : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        module.multiplier = multiplier;
        EXPECT_EQ(Blow({&wind}).x, 0.0f) << multiplier;
    }
    module.multiplier = 1.0f;
    module.influenceFilter = kInfluenceByList;
    EXPECT_EQ(Blow({&wind}).x, 0.0f) << "the list names force fields, never wind";
    module.influenceFilter = kInfluenceByLayers;
    module.influenceMask = 2u;
    EXPECT_EQ(Blow({&wind}).x, 0.0f) << "another layer";
}

TEST_F(ExternalForcesTest, SphericalWindActsOnlyWhenItOverlapsTheBounds)
{
    // Radius 2: at (3, 0, 0) the sphere only touches the unit box.
    const FakeWind touching(kWindSpherical, Vector3f(3, 0, 0), 4.0f);
    EXPECT_EQ(Blow({&touching}).x, 0.0f);
    const FakeWind near(kWindSpherical, Vector3f(1, 0, 0), 4.0f);
    // The particle is 1 unit from the centre: 4 x 0.5 x (1 - 0.25), away from the centre.
    EXPECT_FLOAT_EQ(Blow({&near}).x, -1.5f);
    const FakeWind centred(kWindSpherical, Vector3f(0, 0, 0), 4.0f);
    EXPECT_EQ(Blow({&centred}).x, 0.0f) << "no direction at the centre";
}

TEST(ExternalForcesPulseTest, APulseOfOneAtTimeZeroAlmostDoublesTheStrength)
{
    const FakeWind pulsed(kWindDirectional, Vector3f(0, 0, 0), 2.0f, 1.0f);
    EXPECT_FLOAT_EQ(ExternalForcesModule::PulsedWindStrength(pulsed, 0.0f), 2.0f * 1.999f);
    const FakeWind steady(kWindDirectional, Vector3f(0, 0, 0), 2.0f, 0.0f);
    EXPECT_EQ(ExternalForcesModule::PulsedWindStrength(steady, 7.0f), 2.0f);
}

// The module's fields as a version-1 file stored them.
struct StoredExternalForces
{
    bool enabled = true;
    float multiplier = 2.0f;
    int32_t influenceFilter = 7;
    uint32_t mask = 0x20u;
    int32_t maskVersion = 1;
    static const char* GetTypeString() { return "ExternalForcesModule"; }
    struct Mask
    {
        uint32_t& bits;
        int32_t version;
        static const char* GetTypeString() { return "BitField"; }
        template<class T>
        void Transfer(T& transfer)
        {
            transfer.SetVersion(version);
            transfer.Transfer(bits, "m_Bits");
        }
    };
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(multiplier, "multiplier");
        transfer.Transfer(influenceFilter, "influenceFilter");
        Mask stored{mask, maskVersion};
        transfer.Transfer(stored, "influenceMask");
    }
};

TEST(ExternalForcesTransferTest, FiltersAreClampedAndOldMasksWidened)
{
    struct Case
    {
        int32_t filter, expectedFilter;
        uint32_t mask;
        int32_t version;
        uint32_t expectedMask;
    };
    const Case cases[] = {{7, 2, 0x20u, 1, 0xFFFF0020u}, {-1, 0, 0x10u, 1, 0x10u}, {1, 1, 0x20u, 2, 0x20u}};
    for (const Case& c : cases)
    {
        StoredExternalForces stored;
        stored.influenceFilter = c.filter;
        stored.mask = c.mask;
        stored.maskVersion = c.version;
        ExternalForcesModule module(kMemTempAlloc);
        ReadThroughStoredTree(stored, module);
        EXPECT_EQ(module.multiplier, 2.0f);
        EXPECT_EQ(module.influenceFilter, c.expectedFilter) << c.filter;
        EXPECT_EQ(module.influenceMask, c.expectedMask) << c.mask << " version " << c.version;
    }
}
} // namespace
