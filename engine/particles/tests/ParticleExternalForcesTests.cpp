#include <gtest/gtest.h>
#include <cmath>
#include <algorithm>
#include <limits>
#include <utility>
#include "engine/image/TextureFormat.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/ParticlesModule.h"
#include "engine/particles/modules/ExternalForcesModule.h"
#include "engine/particles/tests/ParticleFrameFixture.h"
#include "engine/particles/tests/ParticleTestSupport.h"
#include "engine/textures/Texture3D.h"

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
        ExternalForceRecords records(kMemTempAlloc);
        module.CollectForces(sources.begin(), sources.size(), 0.0f, records);
        for (int c = 0; c < 3; ++c)
            particles.velocity[c][0] = 0.0f;
        module.Update(records, particles, 0, 1, 0.5f, identity, identity, Vector3f(0, 0, 0), Vector3f(1, 1, 1));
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

namespace
{
// A force field of the test's own, on a GameObject, registered while it lives.
class FixtureField final : public IParticleForceField
{
public:
    FixtureField(GameObject* owner, int32_t id) : m_Owner(owner), m_ID(id), m_Parameters(ForceFieldParameters::Create(kMemTempAlloc))
    {
        GetParticleForceFields()->push_back(this);
    }
    ~FixtureField() override
    {
        ParticleForceFieldList& registry = *GetParticleForceFields();
        registry.erase(std::find(registry.begin(), registry.end(), this));
        m_Parameters->Release();
    }
    int32_t GetInstanceID() const override { return m_ID; }
    GameObject* GetGameObjectPtr() const override { return m_Owner; }
    bool IsEnabled() const override { return true; }
    Matrix4x4f GetLocalToWorldMatrix() const override { return Matrix4x4f(); }
    ForceFieldParameters*& Parameters() override { return m_Parameters; }
    ForceFieldParameters& Settings() { return *m_Parameters; }

private:
    GameObject* m_Owner;
    int32_t m_ID;
    ForceFieldParameters* m_Parameters;
};

// One particle at position with velocity, the field applied for one step of 1 s.
Vector3f AfterField(const ForceFieldParameters& field, const Vector3f& position, const Vector3f& velocity)
{
    ParticleSystemParticles particles(kMemTempAlloc);
    particles.Resize(1);
    for (int c = 0; c < 3; ++c)
    {
        particles.position[c][0] = position[c];
        particles.velocity[c][0] = velocity[c];
        particles.animatedVelocity[c][0] = 0.0f;
    }
    particles.randomSeed[0] = 3;
    const Matrix4x4f identity;
    ApplyForceField(field, particles, 0, 1, identity, identity, 1.0f, 1.0f);
    return Vector3f(particles.velocity[0][0], particles.velocity[1][0], particles.velocity[2][0]);
}

TEST(ForceFieldKernelTest, ExtentsBoundTheFieldAndGravityGathersAtTheShell)
{
    ForceFieldParameters field(kMemTempAlloc);
    field.outerExtent = 4.0f;
    field.gravityStrength.Reset(kMinMaxCurveScalar, 1.0f);
    EXPECT_FLOAT_EQ(AfterField(field, Vector3f(2, 0, 0), Vector3f(0, 0, 0)).x, -1.0f) << "pulled in beyond the shell (ratio 0)";
    EXPECT_EQ(AfterField(field, Vector3f(5, 0, 0), Vector3f(0, 0, 0)).x, 0.0f) << "outside";
    EXPECT_EQ(AfterField(field, Vector3f(0, 0, 0), Vector3f(0, 0, 0)).x, 0.0f) << "no direction at the centre";
    field.gravityShellRatio = 1.0f;
    EXPECT_FLOAT_EQ(AfterField(field, Vector3f(2, 0, 0), Vector3f(0, 0, 0)).x, 1.0f) << "pushed out inside the shell";
    for (const auto& [inner, outer] : {std::pair{0.0f, 0.0f}, std::pair{5.0f, 4.0f}})
    {
        field.innerExtent = inner;
        field.outerExtent = outer;
        EXPECT_EQ(AfterField(field, Vector3f(2, 0, 0), Vector3f(0, 0, 0)).x, 0.0f) << inner << " " << outer;
    }
    field.innerExtent = field.outerExtent = 2.0f;
    EXPECT_TRUE(std::isfinite(AfterField(field, Vector3f(2, 0, 0), Vector3f(0, 0, 0)).x)) << "equal extents read curve time 0";
}

TEST(ForceFieldKernelTest, ShapesHaveTheirOwnInsides)
{
    ForceFieldParameters field(kMemTempAlloc);
    field.outerExtent = 4.0f;
    field.directionalForceX.Reset(kMinMaxCurveScalar, 1.0f);
    struct Case
    {
        ForceFieldShape shape;
        Vector3f position;
        bool inside;
    };
    const Case cases[] = {{kForceFieldHemisphere, {1, 0, 0}, true},   {kForceFieldHemisphere, {1, -0.01f, 0}, false},
                          {kForceFieldCylinder, {1, 0.99f, 0}, true},  {kForceFieldCylinder, {1, 1.0f, 0}, false},
                          {kForceFieldBox, {3.9f, 3.9f, 3.9f}, true}, {kForceFieldSphere, {3.9f, 3.9f, 0}, false}};
    for (const Case& c : cases)
    {
        field.shape = c.shape;
        EXPECT_EQ(AfterField(field, c.position, Vector3f(0, 0, 0)).x, c.inside ? 1.0f : 0.0f) << c.shape << " " << c.position.y;
    }
}

TEST(ForceFieldKernelTest, DragStopsAParticleWithoutReversingIt)
{
    ForceFieldParameters field(kMemTempAlloc);
    field.outerExtent = 4.0f;
    field.dragStrength.Reset(kMinMaxCurveScalar, 10.0f);
    const Vector3f stopped = AfterField(field, Vector3f(1, 0, 0), Vector3f(0, 3, 0));
    EXPECT_EQ(stopped.y, 0.0f);
    field.dragStrength.Reset(kMinMaxCurveScalar, 1.0f);
    EXPECT_FLOAT_EQ(AfterField(field, Vector3f(1, 0, 0), Vector3f(0, 3, 0)).y, 2.0f);
}

TEST(ForceFieldKernelTest, SwirlAndFlowDrawTheVelocityTowardTheirTargets)
{
    ForceFieldParameters field(kMemTempAlloc);
    field.outerExtent = 4.0f;
    field.swirlSpeed.Reset(kMinMaxCurveScalar, 2.0f);
    field.swirlAttraction.Reset(kMinMaxCurveScalar, 0.5f);
    EXPECT_EQ(AfterField(field, Vector3f(1, 0, 0), Vector3f(0, 0, 0)), Vector3f(0, 0, -1)) << "half way to the turn about y";
    EXPECT_EQ(AfterField(field, Vector3f(0, 1, 0), Vector3f(4, 0, 0)), Vector3f(2, 0, 0)) << "on the axis: only drawn toward zero";
    field.swirlAttraction.Reset(kMinMaxCurveTwoScalars, 0.0f);
    field.swirlAttraction.SetMinScalar(1.0f);
    EXPECT_EQ(AfterField(field, Vector3f(1, 0, 0), Vector3f(4, 0, 0)), Vector3f(4, 0, 0)) << "a zero scalar skips the effect";

    // A 2x1x1 grid over the box: each half reads its voxel, the border clamps.
    field.shape = kForceFieldBox;
    field.flowFieldVoxels.push_back(ColorRGBAf(1, 0, 0, 0));
    field.flowFieldVoxels.push_back(ColorRGBAf(0, 1, 0, 0));
    field.flowFieldWidth = 2;
    field.flowFieldHeight = field.flowFieldDepth = 1;
    field.flowFieldSpeed.Reset(kMinMaxCurveScalar, 3.0f);
    field.flowFieldAttraction.Reset(kMinMaxCurveScalar, 1.0f);
    for (const auto& [x, expected] : {std::pair{-3.0f, Vector3f(3, 0, 0)}, std::pair{3.0f, Vector3f(0, 3, 0)}, std::pair{4.0f, Vector3f(0, 3, 0)}})
        EXPECT_EQ(AfterField(field, Vector3f(x, 2, 0), Vector3f(5, 5, 5)), expected) << x;
}

// Force fields live in the particle module's list, which exists while the module runs.
class ForceFieldChoiceTest : public ParticleFrameTest
{
protected:
    void SetUp() override
    {
        ParticleFrameTest::SetUp();
        InitializeParticleSystemModule();
        SetParticleSystemSharedSeed(77);
    }
    void TearDown() override
    {
        CleanupParticleSystemModule();
        ParticleFrameTest::TearDown();
    }
};

TEST_F(ForceFieldChoiceTest, AFieldChosenTwiceActsOnceAndCopiesOnEdit)
{
    FixtureField field(gameObject, 41);
    FixtureField homeless(nullptr, 42);
    ExternalForcesModule module(kMemTempAlloc);
    module.influenceFilter = kInfluenceByList;
    for (int32_t id : {41, 42, 41})
        module.influenceList.push_back(ForceFieldReference{id});
    ExternalForceRecords records(kMemTempAlloc);
    module.CollectForces(nullptr, 0, 0.0f, records);
    ASSERT_EQ(records.fields.size(), 1u) << "listed twice, acts once; no GameObject, no effect";
    EXPECT_EQ(field.Settings().refCount.load(), 2) << "the record holds the block";
    // Both layers and list: the layer pass took it already.
    module.influenceFilter = kInfluenceByLayersAndList;
    module.CollectForces(nullptr, 0, 0.0f, records);
    EXPECT_EQ(records.fields.size(), 1u);
    // An edit while the job holds the block goes to a copy.
    ForceFieldParameters* copy = field.Parameters()->MakeUnique();
    EXPECT_NE(copy, records.fields[0].parameters);
    field.Parameters() = copy;
    ReleaseExternalForceRecords(records);
    EXPECT_EQ(copy->refCount.load(), 1);
}

TEST_F(ForceFieldChoiceTest, AFlowFieldTextureIsReadIntoAFreshBlockOnce)
{
    FixtureField field(gameObject, 41);
    Texture3D* texture = NewObject<Texture3D>();
    texture->ResetToDefaults();
    ASSERT_TRUE(texture->Create(2, 4, 2, kTexFormatRGBA32, false));
    texture->GetImageData()[0] = 255; // voxel 0 points along x
    ExternalForcesModule module(kMemTempAlloc);
    module.influenceFilter = kInfluenceByList;
    module.influenceList.push_back(ForceFieldReference{41});
    ForceFieldParameters* running = field.Parameters();
    running->Retain(); // a job still reads the block
    field.Settings().flowFieldTexture = texture->GetInstanceID();
    ExternalForceRecords records(kMemTempAlloc);
    module.CollectForces(nullptr, 0, 0.0f, records);
    ASSERT_NE(field.Parameters(), running) << "the voxels go into a copy";
    EXPECT_TRUE(running->flowFieldVoxels.empty());
    running->Release();
    const ForceFieldParameters& fresh = field.Settings();
    EXPECT_EQ(fresh.flowFieldWidth * fresh.flowFieldHeight * fresh.flowFieldDepth, 16);
    ASSERT_EQ(fresh.flowFieldVoxels.size(), 16u);
    EXPECT_EQ(fresh.flowFieldVoxels[0].r, 1.0f);
    const ColorRGBAf* voxels = fresh.flowFieldVoxels.data();
    module.CollectForces(nullptr, 0, 0.0f, records);
    EXPECT_EQ(field.Settings().flowFieldVoxels.data(), voxels) << "read once per texture";

    DestroyObject(texture);
    field.Settings().flowFieldTexture = 12345; // no such texture
    module.CollectForces(nullptr, 0, 0.0f, records);
    EXPECT_TRUE(field.Settings().flowFieldVoxels.empty());
    EXPECT_EQ(field.Settings().flowFieldWidth, 0);
    ReleaseExternalForceRecords(records);
}
} // namespace
