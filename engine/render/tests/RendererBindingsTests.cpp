#include <gtest/gtest.h>
#include "engine/core/logging/LogCapture.h"
#include "engine/materials/Material.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/renderer/LineRenderer.h"
#include "engine/render/renderer/SpriteRenderer.h"
#include "engine/render/renderer/TrailRenderer.h"
#include "engine/render/skinning/SkinnedMeshRenderer.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/render/tests/ScriptRenderBindingsFixture.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/bindings/BindingFrame.h"
#include "engine/scripting/bindings/RendererABI.h"

namespace
{
using RendererBindingsTest = ScriptRenderBindingsTest;

float WidthKey(const LineRenderer& line, int index)
{
    return line.GetParameters().widthCurve.GetKey(index).value;
}

TEST_F(RendererBindingsTest, SortingOrderWrapsToSixteenBitsAndUnknownLayersAreRefused)
{
    SpriteRenderer& renderer = MakeComponent<SpriteRenderer>("SpriteRenderer");
    System::Object* self = Managed(&renderer);
    struct Case { int32_t set, read; };
    for (const Case& c : {Case{40000, -25536}, Case{-32768, -32768}, Case{65537, 1}, Case{-5, -5}})
    {
        Body<icall::Renderer_set_sortingOrder>()(self, c.set);
        EXPECT_EQ(Body<icall::Renderer_get_sortingOrder>()(self), c.read) << c.set;
    }

    LogCapture log;
    Body<icall::Renderer_set_sortingLayerID>()(self, 12345);
    EXPECT_TRUE(log.HasMessage("Invalid layer id. Please use the unique id of the layer (which is not the same as its index in the list)."));
    EXPECT_EQ(Body<icall::Renderer_get_sortingLayerID>()(self), 0);
    EXPECT_EQ(Body<icall::SortingLayer_GetLayerValueFromID>()(0), 0);
    EXPECT_EQ(Body<icall::SortingLayer_GetLayerValueFromID>()(12345), 0);
}

TEST_F(RendererBindingsTest, ReceiverIsCheckedBeforeRequiredArguments)
{
    SpriteRenderer& renderer = MakeComponent<SpriteRenderer>("SpriteRenderer");
    System::Object* self = Managed(&renderer);
    EXPECT_EQ(ThrownParameter([&] { Body<icall::Renderer_SetMaterialArray>()(self, nullptr); }), "m");
    EXPECT_EQ(ThrownParameter([&] { Body<icall::Renderer_Internal_GetPropertyBlock>()(self, nullptr); }), "dest");
    // A block whose native instance is gone.
    System::Object* emptyBlock = NewManagedObject(FindCoreModuleClass("RederEngine", "Object"));
    EXPECT_EQ(ThrownParameter([&] { Body<icall::Renderer_Internal_GetPropertyBlock>()(self, emptyBlock); }), "dest");

    DestroyObjectHighLevel(&renderer.GetGameObject());
    const std::string expected = "System.NullReferenceException: ";
    EXPECT_EQ(ThrownText([&] { Body<icall::Renderer_Internal_GetPropertyBlock>()(self, nullptr); }), expected);
    EXPECT_EQ(ThrownText([&] { Body<icall::Renderer_SetMaterialArray>()(self, nullptr); }), expected);
    EXPECT_EQ(ThrownText([&] { Body<icall::SpriteRenderer_get_sprite>()(self); }), expected);
    EXPECT_EQ(ThrownText([&] { Body<icall::Renderer_get_isVisible>()(self); }), expected);
}

TEST_F(RendererBindingsTest, MaterialArraysKeepMissingMaterialsAsNull)
{
    SpriteRenderer& renderer = MakeComponent<SpriteRenderer>("SpriteRenderer");
    System::Object* self = Managed(&renderer);
    Material* material = NewObject<Material>(); // only referenced: no shader needed
    ASSERT_NE(material, nullptr);
    System::Object* managedMaterial = Managed(material);

    Body<icall::Renderer_SetMaterialArray>()(self, ManagedObjects("Object", {managedMaterial, nullptr}));
    ASSERT_EQ(renderer.GetMaterialCount(), 2);
    renderer.SetMaterial(987654, 1); // a reference to nothing loaded
    EXPECT_EQ(Body<icall::Renderer_GetSharedMaterial>()(self), managedMaterial);
    if (FindCoreModuleClass("RederEngine", "Material") == nullptr)
    {
        EXPECT_EQ(ThrownText([&] { Body<icall::Renderer_GetSharedMaterialArray>()(self); }),
                  "System.ArgumentException: Cannot unmarshal. No scripting class type for element!");
        GTEST_SKIP() << "this build's core module has no RederEngine.Material record";
    }
    System::ArrayBase* shared = Body<icall::Renderer_GetSharedMaterialArray>()(self);
    ASSERT_EQ(ManagedArrayLength(shared), 2u);
    EXPECT_EQ(ManagedArrayGetElement(shared, 0), managedMaterial);
    EXPECT_EQ(ManagedArrayGetElement(shared, 1), nullptr);
}

TEST_F(RendererBindingsTest, EnabledAndVisibilityFollowTheRenderer)
{
    SpriteRenderer& renderer = MakeComponent<SpriteRenderer>("SpriteRenderer");
    System::Object* self = Managed(&renderer);
    EXPECT_TRUE(Body<icall::Renderer_get_enabled>()(self));
    Body<icall::Renderer_set_enabled>()(self, false);
    EXPECT_FALSE(renderer.GetEnabled());
    EXPECT_FALSE(Body<icall::Renderer_get_isVisible>()(self));
}

TEST_F(RendererBindingsTest, LinePositionsRefuseNegativeCountsAndIndicesPastTheEnd)
{
    LineRenderer& line = MakeComponent<LineRenderer>("LineRenderer");
    System::Object* self = Managed(&line);
    {
        LogCapture log;
        Body<icall::LineRenderer_set_positionCount>()(self, -3);
        EXPECT_TRUE(log.HasMessage("LineRenderer.SetPositionsCount: Vertex count can't be set to negative value!"));
        EXPECT_EQ(line.GetPositionCount(), 0);
    }
    Body<icall::LineRenderer_set_positionCount>()(self, 2);
    const icall::Vector3ABI point{1.0f, 2.0f, 3.0f};
    {
        LogCapture log;
        Body<icall::LineRenderer_SetPosition_Injected>()(self, 2, &point);
        EXPECT_TRUE(log.HasMessage("LineRenderer.SetPosition index out of bounds!"));
        EXPECT_EQ(line.GetPositionCount(), 2);
        EXPECT_EQ(line.GetPosition(1), Vector3f(0.0f, 0.0f, 0.0f));
    }
    Body<icall::LineRenderer_SetPosition_Injected>()(self, 1, &point);
    EXPECT_EQ(line.GetPosition(1), Vector3f(1.0f, 2.0f, 3.0f));
}

TEST_F(RendererBindingsTest, LineWidthsEditTheWidthCurve)
{
    LineRenderer& line = MakeComponent<LineRenderer>("LineRenderer");
    System::Object* self = Managed(&line);
    ASSERT_EQ(line.GetParameters().widthCurve.GetKeyCount(), 1);

    Body<icall::LineRenderer_set_endWidth>()(self, 4.0f);
    ASSERT_EQ(line.GetParameters().widthCurve.GetKeyCount(), 2);
    EXPECT_FLOAT_EQ(line.GetParameters().widthCurve.GetKey(1).time, 1.0f);
    EXPECT_FLOAT_EQ(WidthKey(line, 1), 4.0f);
    Body<icall::LineRenderer_set_endWidth>()(self, 6.0f);
    ASSERT_EQ(line.GetParameters().widthCurve.GetKeyCount(), 2);
    EXPECT_FLOAT_EQ(WidthKey(line, 1), 6.0f);

    // Another holder of the parameters (a job in flight, a copied line) keeps its widths.
    LineParameters* other = const_cast<LineParameters*>(&line.GetParameters());
    other->AddRef();
    line.GetWritableParameters().widthMultiplier = 2.0f;
    Body<icall::LineRenderer_set_startWidth>()(self, 3.0f);
    EXPECT_FLOAT_EQ(WidthKey(line, 0), 1.5f);
    EXPECT_FLOAT_EQ(other->widthCurve.GetKey(0).value, 1.0f);
    other->Release();

    // A zero multiplier would put an infinity into the key: the key stays.
    line.GetWritableParameters().widthMultiplier = 0.0f;
    Body<icall::LineRenderer_set_startWidth>()(self, 5.0f);
    Body<icall::LineRenderer_set_endWidth>()(self, 5.0f);
    EXPECT_FLOAT_EQ(WidthKey(line, 0), 1.5f);
    EXPECT_FLOAT_EQ(WidthKey(line, 1), 6.0f);
}

TEST_F(RendererBindingsTest, TrailTimeAndSpriteRendererStateAreStoredAsGiven)
{
    TrailRenderer& trail = MakeComponent<TrailRenderer>("TrailRenderer");
    Body<icall::TrailRenderer_set_time>()(Managed(&trail), 2.5f);
    EXPECT_FLOAT_EQ(Body<icall::TrailRenderer_get_time>()(Managed(&trail)), 2.5f);

    SpriteRenderer& renderer = MakeComponent<SpriteRenderer>("SpriteRenderer");
    System::Object* self = Managed(&renderer);
    const icall::ColorABI color{0.25f, 0.5f, 0.75f, 1.0f};
    Body<icall::SpriteRenderer_set_color_Injected>()(self, &color);
    EXPECT_FLOAT_EQ(renderer.GetColor().g, 0.5f);
    icall::ColorABI read{};
    Body<icall::SpriteRenderer_get_color_Injected>()(self, &read);
    EXPECT_FLOAT_EQ(read.b, 0.75f);

    EXPECT_EQ(Body<icall::SpriteRenderer_get_sprite>()(self), nullptr);
    Sprite* sprite = Sprite::CreateSprite(nullptr, Rectf(0, 0, 4, 4), Vector2f(0.5f, 0.5f), 100.0f, 0, 0, Vector4f(0, 0, 0, 0), false);
    Body<icall::SpriteRenderer_set_sprite>()(self, Managed(sprite));
    EXPECT_EQ(renderer.GetSprite(), sprite->GetInstanceID());
    EXPECT_EQ(Body<icall::SpriteRenderer_get_sprite>()(self), Managed(sprite));
    Body<icall::SpriteRenderer_set_sprite>()(self, nullptr);
    EXPECT_EQ(Body<icall::SpriteRenderer_get_sprite>()(self), nullptr);
}

TEST_F(RendererBindingsTest, SkinnedRendererBonesAndMeshCrossAsEngineObjects)
{
    SkinnedMeshRenderer& renderer = MakeComponent<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    System::Object* self = Managed(&renderer);
    Transform* bone = MakeGameObject("Bone", {"Transform"}).GetTransform();

    Body<icall::SkinnedMeshRenderer_set_bones>()(self, ManagedObjects("Transform", {Managed(bone), nullptr}));
    System::ArrayBase* bones = Body<icall::SkinnedMeshRenderer_get_bones>()(self);
    ASSERT_EQ(ManagedArrayLength(bones), 2u);
    EXPECT_EQ(ManagedArrayGetElement(bones, 0), Managed(bone));
    EXPECT_EQ(ManagedArrayGetElement(bones, 1), nullptr);

    Mesh& mesh = MakeMesh(3);
    Body<icall::SkinnedMeshRenderer_set_sharedMesh>()(self, Managed(&mesh));
    EXPECT_EQ(Body<icall::SkinnedMeshRenderer_get_sharedMesh>()(self), Managed(&mesh));
    Body<icall::SkinnedMeshRenderer_set_sharedMesh>()(self, nullptr);
    EXPECT_EQ(Body<icall::SkinnedMeshRenderer_get_sharedMesh>()(self), nullptr);

    const icall::AABBABI box{{1, 1, 1}, {2, 2, 2}};
    Body<icall::SkinnedMeshRenderer_SetLocalAABB_Injected>()(self, &box);
    EXPECT_EQ(renderer.GetStoredLocalAABB().GetExtent(), Vector3f(2, 2, 2));
}
} // namespace
