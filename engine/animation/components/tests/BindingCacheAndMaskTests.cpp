// The generic binding cache's field tables and value rules, and AvatarMask's pose and skeleton
// masks.
#include <gtest/gtest.h>
#include <string_view>
#include "engine/animation/components/Animator.h"
#include "engine/animation/components/AvatarMask.h"
#include "engine/animation/components/GenericAnimationBindingCache.h"
#include "engine/animation/components/tests/AnimationComponentsFixture.h"
#include "engine/animation/runtime/RuntimeAllocators.h"
#include "engine/core/hash/Crc32.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/materials/Material.h"
#include "engine/serialize/TransferImplement.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/Component.h"
#include "engine/objects/Transform.h"
#include "engine/scripting/behaviours/MonoBehaviour.h"
#include "engine/scripting/behaviours/MonoScript.h"

using components_fixture::AnimatedDial;

namespace
{
uint32_t Hash(std::string_view text)
{
    return ComputeCrc32(text);
}

// A component with a material reference field.
class MaterialHolder : public Reder::Component
{
    REDER_DECLARE_CLASS(MaterialHolder, Reder::Component)
    REDER_DECLARE_TRANSFER()
public:
    explicit MaterialHolder(MemLabelId label) : Reder::Component(label) {}
    PPtr<Material> m_Material;
};

template<class TransferFunction>
void MaterialHolder::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Material, "m_Material");
}

class BindingCache : public AnimationComponentsTest
{
protected:
    // Two GameObjects running the animated script; the first one's Transform is where curves bind.
    struct ScriptedPair
    {
        MonoBehaviour& first;
        MonoBehaviour& second;
        InstanceID script;
        Transform& transform;
    };
    ScriptedPair NewScriptedPair();

    void RegisterMoreClasses() override
    {
        AnimationComponentsTest::RegisterMoreClasses();
        Material::RegisterClass("Core");
        MaterialHolder::RegisterClass("AnimationFixture");
        Animator::RegisterClass("Animation");
    }
};

BindingCache::ScriptedPair BindingCache::NewScriptedPair()
{
    using clips_fixture::AnimatedScript;
    GameObject& holder = NewGameObject("scripted");
    MonoBehaviour& first = AddScript(holder, AnimatedScript::ClassOf());
    MonoBehaviour& second = AddScript(NewGameObject("other"), AnimatedScript::ClassOf());
    MonoScript* asset = FindMonoScriptByClass(AnimatedScript::ClassOf());
    const InstanceID script = (asset != nullptr ? asset : CreateMonoScriptForClass(AnimatedScript::ClassOf()))->GetInstanceID();
    return {first, second, script, *holder.QueryComponent<Transform>()};
}

// Native reference fields are animated through their classes' custom bindings (a renderer's
// material slots, a sprite renderer's sprite), never through the class table.
TEST_F(BindingCache, ANativeReferenceFieldIsNotBoundThroughItsClassTable)
{
    GameObject& holder = NewGameObject("holder");
    Add<MaterialHolder>(holder);
    BoundProperty bound;
    EXPECT_EQ(GetGenericAnimationBindingCache().Bind(TypeOf<MaterialHolder>(), Hash("m_Material"), true, false, *holder.QueryComponent<Transform>(), bound),
              kUnbound);
    EXPECT_EQ(GetGenericAnimationBindingCache().Bind(TypeOf<MaterialHolder>(), Hash("m_Material"), false, false, *holder.QueryComponent<Transform>(), bound),
              kUnbound);
}

// The Animator's own values are the Animator's to bind: the cache answers its marker and leaves
// the record as it was.
TEST_F(BindingCache, AnAnimatorCurveIsNotBoundThroughTheCache)
{
    GameObject& holder = NewGameObject("animated");
    Add<Animator>(holder);
    GenericAnimationBindingCache& cache = GetGenericAnimationBindingCache();
    const GenericBinding enabled = cache.CreateGenericBinding("", TypeOf<Animator>(), 0, "m_Enabled", false);
    ASSERT_EQ(enabled.customType, 0);
    BoundProperty bound;
    bound.bindingType = kBindFloat;
    EXPECT_EQ(cache.Bind(enabled, *holder.QueryComponent<Transform>(), bound), kAnimatorBindingMarker);
    EXPECT_EQ(bound.bindingType, kBindFloat) << "untouched";
    EXPECT_EQ(bound.targetPtr, nullptr);
}

TEST_F(BindingCache, FieldsBindByTheCrcOfTheirDottedPath)
{
    GameObject& holder = NewGameObject("dial");
    AnimatedDial& dial = *Add<AnimatedDial>(holder);
    Transform& transform = *holder.QueryComponent<Transform>();
    GenericAnimationBindingCache& cache = GetGenericAnimationBindingCache();
    BoundProperty speed, red, count, on;
    EXPECT_EQ(cache.Bind(TypeOf<AnimatedDial>(), Hash("m_Speed"), false, false, transform, speed), kBindFloat);
    EXPECT_EQ(speed.targetPtr, &dial.m_Speed);
    EXPECT_EQ(cache.Bind(TypeOf<AnimatedDial>(), Hash("m_Color.r"), false, false, transform, red), kBindFloat);
    EXPECT_EQ(red.targetPtr, &dial.m_Color.r);
    EXPECT_EQ(cache.Bind(TypeOf<AnimatedDial>(), Hash("m_Count"), false, false, transform, count), kBindInt);
    EXPECT_EQ(cache.Bind(TypeOf<AnimatedDial>(), Hash("m_On"), false, false, transform, on), kBindBool);
    BoundProperty none;
    EXPECT_EQ(cache.Bind(TypeOf<AnimatedDial>(), Hash("r"), false, false, transform, none), kUnbound);
    EXPECT_EQ(cache.Bind(TypeOf<AnimatedDial>(), Hash("m_Speed"), true, false, transform, none), kUnbound) << "a reference curve on a float";

    struct Case
    {
        const BoundProperty& bound;
        float value;
        float stored;
    };
    const Case cases[] = {{count, 2.5f, 3.0f}, {count, -2.5f, -2.0f}, {on, 0.0005f, 0.0f}, {on, -0.002f, 1.0f}, {speed, 1.25f, 1.25f}};
    for (const Case& c : cases)
    {
        SetFloatValue(c.bound, c.value);
        EXPECT_EQ(GetFloatValue(c.bound), c.stored) << c.value;
    }
    EXPECT_FALSE(SetFloatValue(speed, 1.25f)) << "an unchanged value reports no change";
}

TEST_F(BindingCache, ScriptFieldsBindInTheManagedObjectAndEnumsAreDiscrete)
{
    using clips_fixture::AnimatedScript;
    const ScriptedPair scripted = NewScriptedPair();
    MonoBehaviour& first = scripted.first;
    MonoBehaviour& second = scripted.second;
    const InstanceID script = scripted.script;
    GenericAnimationBindingCache& cache = GetGenericAnimationBindingCache();
    Transform& transform = scripted.transform;
    AnimatedScript& managed = *static_cast<AnimatedScript*>(first.GetInstance());

    struct Case
    {
        const char* attribute;
        int32_t type;
        bool discrete;
    };
    for (const Case& row : {Case{"speed", kBindFloat, false}, Case{"count", kBindInt, false}, Case{"on", kBindBool, false},
                            Case{"day", kBindEnum, true}, Case{"m_Enabled", kUnbound, false}, Case{"missing", kUnbound, false}})
    {
        const GenericBinding binding = cache.CreateGenericBinding("", TypeOf<MonoBehaviour>(), script, row.attribute, false);
        EXPECT_EQ(binding.isDiscreteCurve != 0, row.discrete) << row.attribute;
        BoundProperty bound;
        EXPECT_EQ(cache.Bind(binding, transform, bound), row.type) << row.attribute << ": native fields are not the script's";
    }
    BoundProperty speed;
    ASSERT_EQ(cache.Bind(cache.CreateGenericBinding("", TypeOf<MonoBehaviour>(), script, "speed", false), transform, speed), kBindFloat);
    EXPECT_TRUE(SetFloatValue(speed, 2.5f));
    EXPECT_EQ(managed.speed, 2.5f);
    EXPECT_EQ(speed.targetObject, &first);
    BoundProperty day;
    cache.Bind(cache.CreateGenericBinding("", TypeOf<MonoBehaviour>(), script, "day", false), transform, day);
    SetFloatValue(day, 3.0f);
    EXPECT_EQ(managed.day, System::DayOfWeek(3));

    const ClassBindingTable* table = cache.GetScriptTable(first);
    EXPECT_EQ(cache.GetScriptTable(second), table) << "one table per class";
    BoundProperty reference;
    EXPECT_EQ(cache.Bind(cache.CreateGenericBinding("", TypeOf<MonoBehaviour>(), script, "speed", true), transform, reference), kUnbound);
    cache.ClearScriptTables();
    EXPECT_EQ(cache.Bind(cache.CreateGenericBinding("", TypeOf<MonoBehaviour>(), script, "count", false), transform, speed), kBindInt)
        << "rebuilt on demand";
}

TEST_F(BindingCache, AScriptsReferenceFieldTakesObjectsOfItsClassThroughAReferenceCurve)
{
    using clips_fixture::AnimatedScript;
    const ScriptedPair scripted = NewScriptedPair();
    MonoBehaviour& first = scripted.first;
    MonoBehaviour& second = scripted.second;
    const InstanceID script = scripted.script;
    GenericAnimationBindingCache& cache = GetGenericAnimationBindingCache();
    Transform& transform = scripted.transform;
    BoundProperty asValue;
    EXPECT_EQ(cache.Bind(cache.CreateGenericBinding("", TypeOf<MonoBehaviour>(), script, "partner", false), transform, asValue), kUnbound)
        << "a value curve on a reference";
    BoundProperty speedByReference;
    EXPECT_EQ(cache.Bind(cache.CreateGenericBinding("", TypeOf<MonoBehaviour>(), script, "speed", true), transform, speedByReference), kUnbound)
        << "a reference curve on a value";
    BoundProperty partner;
    ASSERT_EQ(cache.Bind(cache.CreateGenericBinding("", TypeOf<MonoBehaviour>(), script, "partner", true), transform, partner), kBindObjectReference);
    AnimatedScript& managed = *static_cast<AnimatedScript*>(first.GetInstance());
    EXPECT_TRUE(SetPPtrValue(partner, second.GetInstanceID()));
    EXPECT_EQ(managed.partner.Get(), second.GetInstance());
    EXPECT_EQ(GetPPtrValue(partner), second.GetInstanceID());
    EXPECT_FALSE(SetPPtrValue(partner, second.GetInstanceID())) << "the same script is no change";
    EXPECT_FALSE(SetPPtrValue(partner, transform.GetGameObject().GetInstanceID()));
    EXPECT_EQ(managed.partner.Get(), second.GetInstance()) << "a GameObject is no script of the field's class";
    EXPECT_TRUE(SetPPtrValue(partner, 0));
    EXPECT_EQ(managed.partner.Get(), nullptr);
    EXPECT_EQ(GetPPtrValue(partner), 0);
}

TEST_F(BindingCache, OnlyAChildsActiveFlagBinds)
{
    GameObject& holder = NewGameObject("root");
    GameObject& child = NewChild(holder, "child");
    GenericAnimationBindingCache& cache = GetGenericAnimationBindingCache();
    BoundProperty bound;
    EXPECT_EQ(cache.Bind(TypeOf<GameObject>(), Hash("m_IsActive"), false, true, *holder.QueryComponent<Transform>(), bound), kUnbound);
    ASSERT_EQ(cache.Bind(TypeOf<GameObject>(), Hash("m_IsActive"), false, false, *child.QueryComponent<Transform>(), bound), kBindGameObjectActive);
    SetFloatValue(bound, 0.0f);
    EXPECT_FALSE(child.IsSelfActive());
}

// A module's binding of the dial's "needle" value (kept in the dial's g colour, so the test can
// see it), bound under its own index 7.
class NeedleBinding final : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve& bound) const override { return Dial(bound).m_Color.g; }
    void SetFloatValue(const BoundCurve& bound, float value) const override
    {
        EXPECT_EQ(bound.boundValue, 7);
        Dial(bound).m_Color.g = value;
    }
    void SetObjectReferenceValue(const BoundCurve&, InstanceID) const override {}
    InstanceID GetObjectReferenceValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const core::string& attribute, bool isObjectReference, GenericBinding& out) const override
    {
        ++asked;
        if (isObjectReference || attribute != "needle")
            return false;
        out.attribute = 1;
        return true;
    }
    const AnimationValueType* BindValue(Object&, const GenericBinding&, BoundCurve& bound) const override
    {
        bound.boundValue = 7;
        return &kAnimationFloatValue;
    }
    mutable int asked = 0;

private:
    static AnimatedDial& Dial(const BoundCurve& bound) { return *static_cast<AnimatedDial*>(bound.targetObject); }
};

TEST_F(BindingCache, CustomBindingsServeTheClassTheyAreRegisteredForAndItsDescendants)
{
    GameObject& holder = NewGameObject("root");
    GameObject& child = NewChild(holder, "dial");
    AnimatedDial& dial = *Add<AnimatedDial>(child);
    GenericAnimationBindingCache& cache = GetGenericAnimationBindingCache();
    NeedleBinding transforms, components;
    cache.RegisterCustomBinding(TypeOf<Transform>(), 20, &transforms);
    cache.RegisterCustomBinding(TypeOf<Reder::Component>(), 23, &components);
    LogCapture capture;
    cache.RegisterCustomBinding(TypeOf<AnimatedDial>(), kCustomBindingSlotCount, &transforms);
    cache.RegisterCustomBinding(TypeOf<AnimatedDial>(), kBindFloat, &transforms);
    EXPECT_TRUE(capture.HasMessage("Custom animation binding 40 cannot be registered"));
    EXPECT_TRUE(capture.HasMessage("Custom animation binding 5 cannot be registered")) << "it would read as a float field";

    const GenericBinding needle = cache.CreateGenericBinding("dial", TypeOf<AnimatedDial>(), 0, "needle", false);
    EXPECT_EQ(needle.customType, 23);
    EXPECT_EQ(needle.path, Hash("dial"));
    EXPECT_EQ(transforms.asked, 0) << "a binding for another class is never asked";
    const GenericBinding field = cache.CreateGenericBinding("dial", TypeOf<AnimatedDial>(), 0, "m_Speed", false);
    EXPECT_EQ(field.customType, 0);
    EXPECT_EQ(field.attribute, Hash("m_Speed"));

    BoundProperty bound;
    ASSERT_EQ(cache.Bind(needle, *child.QueryComponent<Transform>(), bound), 23);
    EXPECT_FALSE(SetFloatValue(bound, 0.75f)) << "a custom binding reports no change";
    EXPECT_EQ(dial.m_Color.g, 0.75f);
    EXPECT_EQ(GetFloatValue(bound), 0.75f);
    EXPECT_EQ(cache.Bind(needle, *holder.QueryComponent<Transform>(), bound), kUnbound) << "no dial on the root";
    ASSERT_EQ(cache.Bind(field, *child.QueryComponent<Transform>(), bound), kBindFloat);
    EXPECT_EQ(bound.targetPtr, &dial.m_Speed);
}

class AvatarMasks : public AnimationComponentsTest
{
};

TEST_F(AvatarMasks, ANewMaskCoversEveryPoseBitAndBodyPartsClearTheirs)
{
    AvatarMask& mask = *NewObject<AvatarMask>(kMemAnimation);
    HumanPoseMask all = mask.GetHumanPoseMask();
    for (int bit = 0; bit < 96; ++bit)
        EXPECT_EQ(all.Test(bit), bit <= 82) << bit;
    mask.SetBodyPart(5, false);
    const HumanPoseMask without = mask.GetHumanPoseMask();
    for (int bit = 0; bit < 96; ++bit)
    {
        const bool cleared = (bit >= 38 && bit <= 46) || (bit >= 75 && bit <= 78);
        EXPECT_EQ(without.Test(bit), bit <= 82 && !cleared) << bit;
    }
}

TEST_F(AvatarMasks, SkeletonMasksHashTheirPaths)
{
    AvatarMask& mask = *NewObject<AvatarMask>(kMemAnimation);
    ravidez::memory::ChainedAllocator allocator(4096, kMemAnimation);
    EXPECT_EQ(mask.CreateSkeletonMask(allocator), nullptr);
    dynamic_array<TransformMaskElement> elements(kMemTempAlloc);
    elements.resize_initialized(2);
    elements[0].m_Path = "Hips/Spine";
    elements[0].m_Weight = 1.0f;
    elements[1].m_Path = "Hips/Spine";
    mask.SetElements(elements);
    ravidez::SkeletonMask* skeleton = mask.CreateSkeletonMask(allocator);
    ASSERT_NE(skeleton, nullptr);
    ASSERT_EQ(skeleton->count, 2);
    EXPECT_EQ(skeleton->elements[0].m_PathHash, Hash("Hips/Spine"));
    EXPECT_EQ(skeleton->elements[1].m_PathHash, skeleton->elements[0].m_PathHash);
    EXPECT_EQ(skeleton->elements[0].m_Weight, 1.0f);
}
} // namespace

REDER_IMPLEMENT_CLASS(MaterialHolder, "MaterialHolder", "", 900955, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(MaterialHolder)
