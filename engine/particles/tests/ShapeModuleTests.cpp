#include <gtest/gtest.h>
#include <cstring>
#include <optional>
#include "engine/particles/ShapeModule.h"
#include "engine/particles/tests/ParticleTestSupport.h"

namespace
{
// A shape module as some version stored it: only the fields given are written.
struct StoredShape
{
    int32_t version = ShapeModule::kShapeModuleVersion;
    std::optional<int32_t> type;
    std::optional<float> angle;
    std::optional<float> donutRadius;
    std::optional<Vector3f> boxThickness;
    std::optional<float> radiusThickness;
    std::optional<float> boxX, boxY, meshScale;
    std::optional<float> radius, arc;
    std::optional<bool> randomDirection;
    static const char* GetTypeString() { return "ShapeModule"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(version);
        bool enabled = true;
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        if (type)
            transfer.Transfer(*type, "type");
        if (angle)
            transfer.Transfer(*angle, "angle");
        if (boxThickness)
            transfer.Transfer(*boxThickness, "boxThickness");
        if (radiusThickness)
            transfer.Transfer(*radiusThickness, "radiusThickness");
        if (donutRadius)
            transfer.Transfer(*donutRadius, "donutRadius");
        if (boxX)
            transfer.Transfer(*boxX, "boxX");
        if (boxY)
            transfer.Transfer(*boxY, "boxY");
        if (meshScale)
            transfer.Transfer(*meshScale, "m_MeshScale");
        if (radius)
            transfer.Transfer(*radius, "radius");
        if (arc)
            transfer.Transfer(*arc, "arc");
        if (randomDirection)
        {
            transfer.Transfer(*randomDirection, "randomDirection");
            transfer.Align();
        }
    }
};

void Load(StoredShape stored, ShapeModule& module)
{
    ReadThroughStoredTree(stored, module);
}
} // namespace

TEST(ShapeModuleSettingsTest, StoredValuesOutsideTheirRangesLoadClamped)
{
    StoredShape stored;
    stored.type = 25;
    stored.angle = 120.0f;
    stored.donutRadius = 0.0f;
    stored.boxThickness = Vector3f(1.5f, -0.5f, 0.25f);
    ShapeModule module(kMemTempAlloc);
    Load(stored, module);
    EXPECT_EQ(module.type, kShapeSpriteRenderer);
    EXPECT_EQ(module.angle, 90.0f);
    EXPECT_EQ(module.donutRadius, 0.0001f);
    EXPECT_EQ(module.boxThickness.x, 1.0f);
    EXPECT_EQ(module.boxThickness.y, 0.0f);
    EXPECT_EQ(module.boxThickness.z, 0.25f);

    stored.type = -3;
    stored.angle = -5.0f;
    Load(stored, module);
    EXPECT_EQ(module.type, kShapeSphere);
    EXPECT_EQ(module.angle, 0.0f);
}

TEST(ShapeModuleSettingsTest, OldVersionsAreUpgraded)
{
    struct Case
    {
        const char* what;
        StoredShape stored;
        int32_t type;
        float radiusThickness;
        Vector3f scale;
    };
    StoredShape shell;
    shell.version = 4;
    shell.type = 1;
    StoredShape edge = shell;
    edge.type = 11;
    StoredShape coneShell = shell;
    coneShell.type = 7;
    StoredShape coneVolumeShell = shell;
    coneVolumeShell.type = 9;
    StoredShape box;
    box.version = 4;
    box.type = 5;
    box.boxX = 2.0f;
    box.boxY = 3.0f;
    StoredShape mesh;
    mesh.version = 4;
    mesh.type = 13;
    mesh.meshScale = 0.5f;
    StoredShape current = shell;
    current.version = 6;
    const Case cases[] = {
        {"sphere shell", shell, kShapeSphere, 0.0f, Vector3f(1, 1, 1)},
        {"circle edge", edge, kShapeCircle, 0.0f, Vector3f(1, 1, 1)},
        {"cone shell", coneShell, kShapeCone, 0.0f, Vector3f(1, 1, 1)},
        {"cone volume shell", coneVolumeShell, kShapeConeVolume, 0.0f, Vector3f(1, 1, 1)},
        {"box scale", box, kShapeBox, 1.0f, Vector3f(2, 3, 1)},
        {"mesh scale", mesh, kShapeMeshRenderer, 1.0f, Vector3f(0.5f, 0.5f, 0.5f)},
        {"current legacy type stays", current, kShapeSphereShellLegacy, 1.0f, Vector3f(1, 1, 1)},
    };
    for (const Case& c : cases)
    {
        ShapeModule module(kMemTempAlloc);
        Load(c.stored, module);
        EXPECT_EQ(module.type, c.type) << c.what;
        EXPECT_EQ(module.radiusThickness, c.radiusThickness) << c.what;
        EXPECT_EQ(module.m_Scale.x, c.scale.x) << c.what;
        EXPECT_EQ(module.m_Scale.y, c.scale.y) << c.what;
        EXPECT_EQ(module.m_Scale.z, c.scale.z) << c.what;
    }
}

TEST(ShapeModuleSettingsTest, VersionThreeRadiusAndArcArePlainFloats)
{
    StoredShape stored;
    stored.version = 3;
    stored.type = kShapeCone;
    stored.radius = 2.0f;
    ShapeModule module(kMemTempAlloc);
    module.radius.mode = kMultiModeLoop;
    module.arc.value = 90.0f;
    module.arc.spread = 0.5f;
    ReadThroughStoredTree(stored, module);
    EXPECT_EQ(module.radius.value, 2.0f);
    EXPECT_EQ(module.arc.value, 360.0f);
    for (const MultiModeParameter* p : {&module.radius, &module.arc})
    {
        EXPECT_EQ(p->mode, kMultiModeRandom);
        EXPECT_EQ(p->spread, 0.0f);
        EXPECT_EQ(p->speed.GetMode(), kMinMaxCurveScalar);
        EXPECT_EQ(p->speed.GetScalar(), 1.0f);
    }
    stored.radius = 0.0f;
    stored.arc = 400.0f;
    ReadThroughStoredTree(stored, module);
    EXPECT_EQ(module.radius.value, 0.0001f);
    EXPECT_EQ(module.arc.value, 360.0f);
}

TEST(ShapeModuleSettingsTest, VersionFiveSpheresGetAFullArcAndVersionTwoReadsRandomDirection)
{
    ShapeModule sphere(kMemTempAlloc);
    sphere.type = kShapeSphere;
    sphere.arc.value = 90.0f;
    StoredShape stored;
    stored.version = 5;
    stored.type = kShapeSphere;
    ReadThroughStoredTree(stored, sphere);
    EXPECT_EQ(sphere.arc.value, 360.0f);

    ShapeModule cone(kMemTempAlloc);
    cone.arc.value = 90.0f;
    stored.type = kShapeCone;
    ReadThroughStoredTree(stored, cone);
    EXPECT_EQ(cone.arc.value, 90.0f);

    stored.version = 2;
    stored.randomDirection = true;
    ShapeModule old(kMemTempAlloc);
    ReadThroughStoredTree(stored, old);
    EXPECT_EQ(old.randomDirectionAmount, 1.0f);
    stored.randomDirection.reset();
    old.randomDirectionAmount = 0.5f;
    ReadThroughStoredTree(stored, old);
    EXPECT_EQ(old.randomDirectionAmount, 0.0f);
}

TEST(ShapeModuleSettingsTest, WritingStoresTheValueAsSetAndClampsItInMemory)
{
    ShapeModule module(kMemTempAlloc);
    module.angle = 100.0f;
    module.m_TextureClipChannel = 9;
    module.arc.mode = 7;
    const dynamic_array<uint8_t> bytes = WriteBinaryBytes(module);
    EXPECT_EQ(module.angle, 90.0f);
    EXPECT_EQ(module.m_TextureClipChannel, 3);
    EXPECT_EQ(module.arc.mode, kMultiModeBurstSpread);
    // enabled and its padding, then type, then angle.
    ASSERT_GE(bytes.size(), 12u);
    float stored = 0.0f;
    std::memcpy(&stored, bytes.data() + 8, sizeof(stored));
    EXPECT_EQ(stored, 100.0f);

    ShapeModule read(kMemTempAlloc);
    ASSERT_TRUE(ReadBinaryBytes(read, bytes));
    EXPECT_EQ(read.angle, 90.0f);
    EXPECT_EQ(read.arc.mode, kMultiModeBurstSpread);
}

TEST(ShapeModuleSettingsTest, TheMeshSpawnRecordStoresNoValueAndResetKeepsReferences)
{
    ShapeModule module(kMemTempAlloc);
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0, &module, sizeof(module));
    build.BeginTransfer("Base", "ShapeModule", &module, 0);
    module.Transfer(build);
    build.EndTransfer();
    const char* names[3] = {"m_MeshSpawn", "radius", "arc"};
    int children[3] = {-1, -1, -1};
    for (int k = 0; k < 3; ++k)
    {
        const TypeTreeIterator node = tree.Root().FindChildByPath(names[k]);
        ASSERT_FALSE(node.IsEnd()) << names[k];
        children[k] = 0;
        for (TypeTreeIterator child = node.FirstChild(); !child.IsEnd(); child = child.NextSibling())
            ++children[k];
    }
    EXPECT_EQ(children[0], 3);
    EXPECT_EQ(children[1], 4);
    EXPECT_EQ(children[2], 4);

    module.m_Mesh.id = 42;
    module.m_Texture.id = 7;
    module.angle = 60.0f;
    module.ResetToDefaults();
    EXPECT_EQ(module.m_Mesh.id, 42);
    EXPECT_EQ(module.m_Texture.id, 7);
    EXPECT_EQ(module.angle, 25.0f);
}
