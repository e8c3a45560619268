// Stored data of older versions and older field names reads into today's fields.
#include <gtest/gtest.h>
#include "engine/animation/components/AvatarMask.h"
#include "engine/animation/components/tests/AnimationComponentsFixture.h"
#include "engine/serialize/ClassIDRemapTable.h"
#include "engine/serialize/TransferImplement.h"

namespace
{
// An Animation of version 2: a switch where the culling type now stands, and the old name of
// the physics switch.
class OldAnimation : public Behaviour
{
    REDER_DECLARE_CLASS(OldAnimation, Behaviour)
    REDER_DECLARE_TRANSFER()
public:
    explicit OldAnimation(MemLabelId label) : Behaviour(label) {}
    void AddToManager() override {}
    void RemoveFromManager() override {}
    PPtr<Object> clip;
    dynamic_array<PPtr<Object>> clips{kMemAnimation};
    int32_t wrapMode = 2;
    bool onlyIfVisible = true;
    bool playAutomatically = false;
    bool playFixedFrameRate = true;
};

template<class TransferFunction>
void OldAnimation::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(clip, "m_Animation");
    TransferArray(transfer, clips, "m_Animations", 12);
    transfer.Transfer(wrapMode, "m_WrapMode");
    transfer.Transfer(onlyIfVisible, "m_AnimateOnlyIfVisible");
    transfer.Transfer(playAutomatically, "m_PlayAutomatically");
    transfer.Transfer(playFixedFrameRate, "m_PlayFixedFrameRate", kMetaAlign);
}

struct OldElement
{
    core::string path;
    float weight = 0.0f;
    static const char* GetTypeString() { return "TransformMaskElement"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferString(transfer, path, "path");
        transfer.Transfer(weight, "weight");
    }
};

// A mask with the old element names and only three body parts.
class OldMask : public NamedObject
{
    REDER_DECLARE_CLASS(OldMask, NamedObject)
    REDER_DECLARE_TRANSFER()
public:
    explicit OldMask(MemLabelId label) : NamedObject(label) {}
    dynamic_array<uint32_t> mask{kMemAnimation};
    dynamic_array<OldElement> elements{kMemAnimation};
};

template<class TransferFunction>
void OldMask::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    TransferArray(transfer, mask, "m_Mask", 4);
    TransferArray(transfer, elements, "elements", 8);
}

class OldData : public AnimationComponentsTest
{
protected:
    void RegisterMoreClasses() override
    {
        AnimationComponentsTest::RegisterMoreClasses();
        OldAnimation::RegisterClass("AnimationFixture");
        OldMask::RegisterClass("AnimationFixture");
    }
};

TEST_F(OldData, AVersionTwoAnimationCullsByItsOldSwitchAndKeepsItsPhysicsName)
{
    OldAnimation& old = *NewObject<OldAnimation>(kMemAnimation);
    Animation& animation = *NewObject<Animation>(kMemAnimation);
    ReadStoredAs(animation, old);
    EXPECT_EQ(animation.GetCullingType(), 1);
    EXPECT_TRUE(animation.GetAnimatePhysics()) << "m_PlayFixedFrameRate";
    EXPECT_FALSE(animation.GetPlayAutomatically());
    EXPECT_EQ(animation.GetWrapMode(), 2);
}

TEST_F(OldData, AMaskWithOldNamesAndFewSwitchesReadsTheRestAsOn)
{
    OldMask& old = *NewObject<OldMask>(kMemAnimation);
    old.mask = {1u, 0u, 1u};
    old.elements.resize_initialized(1);
    old.elements[0].path = "Hips";
    old.elements[0].weight = 0.5f;
    AvatarMask& mask = *NewObject<AvatarMask>(kMemAnimation);
    ReadStoredAs(mask, old);
    ASSERT_EQ(mask.GetElements().size(), 1u);
    EXPECT_EQ(mask.GetElements()[0].m_Path, core::string("Hips"));
    EXPECT_EQ(mask.GetElements()[0].m_Weight, 0.5f);
    EXPECT_FALSE(mask.GetBodyPart(1));
    for (int part = 3; part < kAvatarMaskBodyPartCount; ++part)
        EXPECT_TRUE(mask.GetBodyPart(part)) << part;
}

// Start-up builds the remap table from the registered classes: masks stored under either former
// class ID open as masks.
TEST_F(OldData, MasksStoredUnderTheirFormerClassIDsAreRetyped)
{
    BuildClassIDRemapTable();
    EXPECT_EQ(LookupClassIDRemap(1011), TypeOf<AvatarMask>()->persistentTypeID);
    EXPECT_EQ(LookupClassIDRemap(1012), 319);
    EXPECT_EQ(LookupClassIDRemap(2), 2);
    ClearClassIDRemapTable();
}
} // namespace

REDER_IMPLEMENT_CLASS(OldAnimation, "OldAnimation", "", 900953, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(OldAnimation)
REDER_IMPLEMENT_CLASS(OldMask, "OldMask", "", 900954, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(OldMask)
