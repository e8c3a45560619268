#include <cstring>
#include "engine/audio/banks/tests/BankFixture.h"
#include "engine/core/logging/LogCapture.h"

using namespace AK;
using soundbank::ByteWriter;

namespace
{
std::vector<uint8_t> Names(const std::vector<std::pair<uint32_t, const char*>>& entries)
{
    ByteWriter out;
    out.U32(1).U32(static_cast<uint32_t>(entries.size()));
    for (const auto& [id, name] : entries)
        out.U32(id).U8(static_cast<uint32_t>(std::strlen(name))).Bytes(name, std::strlen(name));
    return out.Data();
}

std::vector<uint8_t> GameSyncSettings(float threshold)
{
    ByteWriter out;
    out.F32(threshold).U16(64).U16(8);
    out.U32(1).U32(500).U32(100).U32(1).U32(1).U32(2).U32(30);   // one state group, one transition
    out.U32(1).U32(600).U32(700).U8(0).U32(2).F32(0).F32(1).U32(4).F32(1).F32(2).U32(4);
    out.U32(1).U32(800).F32(0.5f).U32(1).F32(10).F32(20).U8(3);
    out.U32(1).U32(900).F32(1).F32(2).F32(3).F32(4).F32(5).F32(6);
    return out.Data();
}

std::vector<uint8_t> Platform(const char* name)
{
    ByteWriter out;
    out.U32(static_cast<uint32_t>(std::strlen(name))).Bytes(name, std::strlen(name));
    return out.Data();
}
} // namespace

TEST_F(BankFixture, BankNamesKeepTheFirstNameAndAppendTheExtension)
{
    std::vector<uint8_t> names = Names({{42, "music"}, {42, "other"}, {43, "Init"}});
    ASSERT_EQ(LoadCopied(CurrentBank().Chunk("STID", names).Bytes()), ResultSuccess);
    ASSERT_NE(manager.BankName(42), nullptr);
    EXPECT_STREQ(manager.BankName(42), "music.bnk");
    EXPECT_EQ(std::strlen(manager.BankName(42)), 9u);
    EXPECT_STREQ(manager.BankName(43), "Init.bnk");
}

TEST_F(BankFixture, BankNamesThatRunPastTheirChunkFailTheBank)
{
    std::vector<uint8_t> names = Names({{42, "music"}});
    LogCapture log;
    EXPECT_EQ(LoadCopied(CurrentBank().Chunk("STID", names, static_cast<uint32_t>(names.size() - 2)).Bytes()), ResultInvalidFile);
    EXPECT_EQ(manager.BankName(42), nullptr);
}

TEST_F(BankFixture, GameSyncSettingsReachTheKit)
{
    ASSERT_EQ(LoadCopied(CurrentBank().Chunk("STMG", GameSyncSettings(-40.0f)).Bytes()), ResultSuccess);
    KitSettings& kit = StandInSettings();
    EXPECT_FLOAT_EQ(VolumeThreshold(), -40.0f);
    EXPECT_EQ(MaxVoices(), 64);
    EXPECT_EQ(kit.stateGroups[500].defaultTransition, 100u);
    EXPECT_EQ(kit.stateGroups[500].transitions, (std::vector<uint32_t>{1, 2, 30}));
    ASSERT_EQ(kit.switchCurves[600].size(), 2u);
    EXPECT_FLOAT_EQ(kit.switchCurves[600][1].y, 2.0f);
    EXPECT_FLOAT_EQ(kit.gameParameters[800].rampDown, 20.0f);
    EXPECT_EQ(kit.gameParameters[800].builtIn, 3);
    EXPECT_FLOAT_EQ(kit.acousticTextures[900][5], 6.0f);
}

TEST_F(BankFixture, AThresholdTheKitRefusesLeavesTheOldOne)
{
    ASSERT_EQ(SetVolumeThreshold(-50.0f, 2), ResultSuccess);
    EXPECT_EQ(LoadCopied(CurrentBank().Chunk("STMG", GameSyncSettings(-120.0f)).Bytes()), ResultSuccess);
    EXPECT_FLOAT_EQ(VolumeThreshold(), -50.0f);
}

TEST_F(BankFixture, SettingsChunksFailWithTheirCodes)
{
    std::vector<uint8_t> settings = GameSyncSettings(-40.0f);
    ByteWriter hugeCount;
    hugeCount.F32(-3).U16(1).U16(1).U32(0).U32(1).U32(1).U32(2).U8(0).U32(0x40000000);
    LogCapture log;
    EXPECT_EQ(LoadCopied(CurrentBank().Chunk("ENVS", {}).Bytes()), ResultFail);
    EXPECT_EQ(LoadCopied(CurrentBank().Chunk("STMG", hugeCount.Data()).Bytes()), ResultReadError);
    settings.resize(settings.size() - 3);
    EXPECT_EQ(LoadCopied(CurrentBank().Chunk("STMG", settings).Bytes()), ResultReadError);
}

TEST_F(BankFixture, EnvironmentCurvesReachTheKit)
{
    ByteWriter curves;
    for (int i = 0; i < 6; ++i)
    {
        curves.U8(i == 4 ? 9 : 0).U8(i).U16(i == 4 ? 1 : 0);
        if (i == 4)
            curves.F32(1).F32(0.25f).U32(2);
    }
    ASSERT_EQ(LoadCopied(CurrentBank().Chunk("ENVS", curves.Data()).Bytes()), ResultSuccess);
    const EnvironmentCurve& curve = StandInSettings().environment[1][1];
    EXPECT_TRUE(curve.enabled);
    EXPECT_EQ(curve.scaling, 4);
    ASSERT_EQ(curve.points.size(), 1u);
    EXPECT_FLOAT_EQ(curve.points[0].y, 0.25f);
    EXPECT_FALSE(StandInSettings().environment[0][0].enabled);
}

TEST_F(BankFixture, ASecondPlatformNameFailsTheLaterBank)
{
    EXPECT_EQ(LoadCopied(soundbank::BankWriter().Header(135, 1).Chunk("PLAT", Platform("Linux")).Bytes()), ResultSuccess);
    EXPECT_EQ(LoadCopied(soundbank::BankWriter().Header(135, 2).Chunk("PLAT", Platform("Linux")).Bytes()), ResultSuccess);
    LogCapture log;
    EXPECT_EQ(LoadCopied(soundbank::BankWriter().Header(135, 3).Chunk("PLAT", Platform("iOS")).Bytes()), ResultPlatformMismatch);
    EXPECT_EQ(StandInSettings().platformName, "Linux");
}

TEST_F(BankFixture, APluginListLoadsWhateverThePluginsAre)
{
    ByteWriter plugins;
    plugins.U32(2).U32(0x40001).U32(6).Bytes("Vorbis", 6).U32(0x990002).U32(0);
    EXPECT_EQ(LoadCopied(CurrentBank().Chunk("INIT", plugins.Data()).Bytes()), ResultSuccess);
    plugins.Data().resize(plugins.Size() - 2);
    LogCapture log;
    EXPECT_EQ(LoadCopied(CurrentBank(2).Chunk("INIT", plugins.Data()).Bytes()), ResultInvalidFile);
}
