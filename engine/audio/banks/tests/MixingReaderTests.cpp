// Buses, effects, attenuations, states and modulators read from banks into the stand-in kit.
#include <cstring>
#include "engine/audio/banks/tests/BankFixture.h"
#include "tools/soundbank/MixingWriter.h"

using namespace soundbank;

namespace
{
template<class T>
T* FindIn(AK::ObjectFamily family, uint32_t id)
{
    AK::IndexableObject* object = AK::LookupObject(family, id);
    if (object != nullptr)
        object->ReleaseObject();
    return static_cast<T*>(object);
}

BusItem BusOf(uint32_t id, uint32_t parent = 0)
{
    BusItem item;
    item.id = id;
    item.parent = parent;
    item.device = 77;
    return item;
}
} // namespace

TEST_F(BankFixture, BusesKeepStandardChannelMasksRecoveryFramesAndTheirParentsDevice)
{
    BusItem top = BusOf(1);
    top.channelConfig = 6 | (1u << 8) | (0x3Fu << 12);
    top.recoveryMs = 20;
    top.ducks = {{2, -6.0f, 100, 200, 4, 0}};
    BusItem child = BusOf(2, 1);
    child.channelConfig = 8 | (1u << 8) | (0xFFu << 12);
    child.recoveryMs = 30;
    child.busBits = 0x08;
    child.maxInstances = 0xFFFF;
    ASSERT_EQ(LoadCopied(CurrentBank().Hierarchy({HierarchyItem(8, BusPayload(top)), HierarchyItem(8, BusPayload(child))}).Bytes()),
              AK::ResultSuccess);
    auto* first = FindIn<AK::Bus>(AK::ObjectFamily::Buses, 1);
    auto* second = FindIn<AK::Bus>(AK::ObjectFamily::Buses, 2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->channelConfig & 0xFF, 6u);
    EXPECT_EQ(second->channelConfig & 0xFF, 6u) << "mask bits 6 and 7 dropped";
    EXPECT_EQ(second->channelConfig >> 12, 0x3Fu);
    EXPECT_EQ(first->recoveryFrames, 0) << "960 frames is not above one buffer";
    EXPECT_EQ(second->recoveryFrames, 1440);
    EXPECT_EQ(second->parentBus, first);
    EXPECT_EQ(second->deviceShareSetID, first->deviceShareSetID);
    EXPECT_TRUE(second->backgroundMusic);
    EXPECT_EQ(second->advancedSettings.maxInstances, 0x3FF);
    ASSERT_EQ(first->ducks.size(), 1u);
    EXPECT_EQ(first->ducks[0].fadeInTime, 200);
    EXPECT_EQ(AK::TopLevelBusList().size(), 1u);

    EXPECT_EQ(LoadCopied(CurrentBank(2000).Hierarchy({HierarchyItem(8, BusPayload(BusOf(3, 99)))}).Bytes()), AK::ResultFail)
        << "a parent bus of a bank not loaded";
}

TEST_F(BankFixture, EffectsOfUnregisteredPluginsKeepTheirIdAndCurvesGainEndPoints)
{
    EffectItem item;
    item.id = 10;
    item.pluginID = 0x00AB0003;
    item.parameters = {1, 2, 3, 4};
    item.media = {{0, 500}, {1, 501}, {0, 502}};
    item.curves = {{5, 0, 0, 3, 0, 0, {0, 1, 4, 1, 2, 4}}, {5, 0, 0, 3, 0, 0, {0, 7, 4}}};
    item.values = {{2, 1, 0.5f}};
    ASSERT_EQ(LoadCopied(CurrentBank().Hierarchy({HierarchyItem(16, EffectPayload(item))}).Bytes()), AK::ResultSuccess);
    auto* effect = FindIn<AK::EffectObject>(AK::ObjectFamily::EffectShareSets, 10);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->pluginID, 0x00AB0003u);
    EXPECT_FALSE(effect->hasParameterObject);
    EXPECT_EQ(effect->media, (std::vector<std::pair<uint8_t, uint32_t>>{{0, 502}, {1, 501}}));
    ASSERT_EQ(effect->curves.size(), 1u) << "the later curve of one target and curve ID replaces the earlier";
    EXPECT_EQ(effect->curves[0].points.size(), 3u);
    ASSERT_EQ(effect->propertyValues.size(), 1u);
    EXPECT_FLOAT_EQ(effect->propertyValues[0].value, 0.5f);

    // At run time the kit gives the effect a registered plug-in, which takes its block.
    AK::RegisterStandInPlugin(0x00770003);
    const uint8_t block[] = {9, 8, 7};
    EXPECT_EQ(effect->SetPlugin(0x00770003, block, 3), AK::ResultSuccess);
    EXPECT_EQ(effect->pluginID, 0x00770003u);
    EXPECT_TRUE(effect->hasParameterObject);
    EXPECT_EQ(effect->pluginParameters, (std::vector<uint8_t>{9, 8, 7}));
    EXPECT_EQ(effect->SetPlugin(0xFFFFFFFFu, nullptr, 0), AK::ResultSuccess);
    EXPECT_EQ(effect->pluginID, 0x00770003u) << "no plug-in named: nothing changes";
}

TEST_F(BankFixture, AttenuationsConvertConesAndVolumeCurvesAndRefuseBadCurves)
{
    AttenuationItem item;
    item.id = 20;
    item.cone = true;
    item.cone5[0] = 90.0f;
    item.curves = {{2, {0, -3, 4, 10, 0, 4}}};
    ASSERT_EQ(LoadCopied(CurrentBank().Hierarchy({HierarchyItem(14, AttenuationPayload(item))}).Bytes()), AK::ResultSuccess);
    auto* attenuation = FindIn<AK::Attenuation>(AK::ObjectFamily::Attenuations, 20);
    ASSERT_NE(attenuation, nullptr);
    EXPECT_NEAR(attenuation->coneInsideAngle, 0.7853982f, 1e-6f);
    ASSERT_EQ(attenuation->curves.size(), 1u);
    const AK::AttenuationCurve& volume = attenuation->curves[0];
    EXPECT_EQ(volume.scaling, 0);
    ASSERT_EQ(volume.points.size(), 4u);
    EXPECT_FLOAT_EQ(volume.points[1].y, -2.0f);
    EXPECT_FLOAT_EQ(volume.points[2].y, 1.0f);

    struct Case
    {
        std::vector<std::pair<uint8_t, std::vector<float>>> curves;
        uint8_t firstCurve;
        AK::AKRESULT expected;
    };
    const Case cases[] = {
        {{}, 0, AK::ResultFail},
        {{{0, {}}}, 0, AK::ResultInvalidParameter},
        {{{0, {0, 0, 4}}}, 3, AK::ResultInvalidFile},
    };
    uint32_t bank = 3000;
    for (const Case& test : cases)
    {
        AttenuationItem bad;
        bad.id = 21;
        bad.curves = test.curves;
        bad.curveToUse[0] = test.firstCurve;
        EXPECT_EQ(LoadCopied(CurrentBank(bank++).Hierarchy({HierarchyItem(14, AttenuationPayload(bad))}).Bytes()), test.expected);
    }
}

TEST_F(BankFixture, StatesKeepTheirValuesAfterTheIdsAndModulatorsTheirLists)
{
    ASSERT_EQ(LoadCopied(CurrentBank()
                             .Hierarchy({HierarchyItem(1, StatePayload(30, {{1, 1.0f}, {2, 2.0f}, {3, 3.0f}})),
                                         HierarchyItem(1, StatePayload(31, {{1, 1.0f}, {2, 2.0f}, {3, 3.0f}, {4, 4.0f}})),
                                         HierarchyItem(1, StatePayload(32, {})), HierarchyItem(19, ModulatorPayload(40, {{1, 2}}, {}))})
                             .Bytes()),
              AK::ResultSuccess);
    auto valueAt = [](const AK::StateObject* state, size_t byte) {
        float value;
        std::memcpy(&value, state->properties.data() + byte, 4);
        return value;
    };
    EXPECT_FLOAT_EQ(valueAt(FindIn<AK::StateObject>(AK::ObjectFamily::States, 30), 8), 1.0f);
    EXPECT_FLOAT_EQ(valueAt(FindIn<AK::StateObject>(AK::ObjectFamily::States, 31), 12), 1.0f);
    EXPECT_TRUE(FindIn<AK::StateObject>(AK::ObjectFamily::States, 32)->properties.empty());
    auto* modulator = FindIn<AK::Modulator>(AK::ObjectFamily::Modulators, 40);
    ASSERT_NE(modulator, nullptr);
    EXPECT_FALSE(modulator->properties.block.empty());
    EXPECT_TRUE(modulator->curves.empty());
}

TEST_F(BankFixture, AChildBusKeepsItsParentAliveAndAFreedTopLevelBusLeavesTheList)
{
    uint32_t parentBank = 0;
    uint32_t childBank = 0;
    ASSERT_EQ(LoadCopied(CurrentBank(1000).Hierarchy({HierarchyItem(8, BusPayload(BusOf(1)))}).Bytes(), &parentBank), AK::ResultSuccess);
    ASSERT_EQ(LoadCopied(CurrentBank(2000).Hierarchy({HierarchyItem(8, BusPayload(BusOf(2, 1)))}).Bytes(), &childBank), AK::ResultSuccess);
    ASSERT_EQ(manager.UnloadBank(parentBank, nullptr), AK::ResultSuccess);
    auto* parent = FindIn<AK::Bus>(AK::ObjectFamily::Buses, 1);
    auto* child = FindIn<AK::Bus>(AK::ObjectFamily::Buses, 2);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->parentBus, parent) << "the child's reference holds the parent";
    ASSERT_EQ(manager.UnloadBank(childBank, nullptr), AK::ResultSuccess);
    EXPECT_EQ(FindIn<AK::Bus>(AK::ObjectFamily::Buses, 1), nullptr);
    EXPECT_TRUE(AK::TopLevelBusList().empty());

    // A master bus loaded again is the first top-level bus and takes the main output's device.
    BusItem again = BusOf(3);
    again.device = 88;
    ASSERT_EQ(LoadCopied(CurrentBank(3000).Hierarchy({HierarchyItem(8, BusPayload(again))}).Bytes()), AK::ResultSuccess);
    auto* master = FindIn<AK::Bus>(AK::ObjectFamily::Buses, 3);
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->deviceShareSetID, 77u);
    EXPECT_EQ(AK::TopLevelBusList(), std::vector<AK::Bus*>{master});
}
