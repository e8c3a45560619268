#include <gtest/gtest.h>
#include "engine/shaders/PerDrawLayout.h"
#include "engine/shaders/ShaderPropertyName.h"

namespace
{
PerDrawParameter Param(const char* name, int32_t offset, uint8_t rows, uint8_t columns, int32_t type = 0)
{
    return {GetShaderPropertyID(name), offset, type, rows, columns};
}
} // namespace

TEST(PerDrawLayout, GroupsStartWhereTheirEntriesSayAndMustAgree)
{
    PerDrawLayoutChecker checker;
    checker.SetBufferSize(1024);
    checker.AddParameter(Param("reder_ObjectToWorld", 0, 4, 4));
    checker.AddParameter(Param("reder_WorldToObject", 64, 4, 4));
    checker.AddParameter(Param("_NotPerDraw", 7, 1, 4));
    checker.AddParameter(Param("reder_SHAr", 512 + 0, 1, 3));
    checker.AddParameter(Param("reder_SHAb", 512 + 32, 1, 4));
    EXPECT_EQ(0, checker.GetErrorCode());
    int32_t offsets[kPerDrawGroupCount];
    ASSERT_TRUE(checker.ComputeGroupOffsets(offsets));
    EXPECT_EQ(0, offsets[0]);
    EXPECT_EQ(512, offsets[2]);
    EXPECT_EQ(-1, offsets[1]);
    EXPECT_EQ(0b101u, checker.GetUsedGroups());

    checker.Reset();
    checker.SetBufferSize(1024);
    checker.AddParameter(Param("reder_ObjectToWorld", 0, 4, 4));
    checker.AddParameter(Param("reder_WorldToObject", 128, 4, 4));
    EXPECT_EQ(0, checker.GetErrorCode());
    EXPECT_FALSE(checker.ComputeGroupOffsets(offsets));
}

TEST(PerDrawLayout, ErrorCodesNameTheParameter)
{
    const struct
    {
        PerDrawParameter parameter;
        int32_t code;
    } cases[] = {
        {Param("reder_SHAr", 0, 1, 2), 3},
        {Param("reder_SHAr", 0, 2, 4), 3},
        {Param("reder_SHAr", 0, 1, 4, 1), 2},
        {Param("reder_SHAr", 0, 1, 4, 3), 12},
        {Param("_Whatever", 0, 1, 4, 3), 12},
        {Param("reder_SHAr", 8, 1, 4), 4},
        {Param("reder_SHAr", -16, 1, 4), 4},
        {Param("reder_SHAr", 256, 1, 4), 5},
    };
    for (const auto& c : cases)
    {
        PerDrawLayoutChecker checker;
        checker.SetBufferSize(256);
        checker.AddParameter(c.parameter);
        EXPECT_EQ(c.code, checker.GetErrorCode()) << c.parameter.offset;
        ShaderPropertyName name;
        name.index = c.parameter.name;
        EXPECT_EQ(name.GetName(), checker.GetErrorName());
    }

    PerDrawLayoutChecker checker;
    checker.SetBufferSize(256);
    checker.AddParameter(Param("reder_SHAr", 0, 1, 4));
    checker.AddParameter(Param("reder_SHAg", 0, 1, 4));
    EXPECT_EQ(6, checker.GetErrorCode());
    checker.AddParameter(Param("reder_LODFade", 3, 1, 4));   // the first error stays
    EXPECT_EQ(6, checker.GetErrorCode());
    checker.SetBufferSize(256);
    EXPECT_EQ(6, checker.GetErrorCode());
    checker.SetBufferSize(512);
    EXPECT_EQ(7, checker.GetErrorCode());
    EXPECT_EQ("", checker.GetErrorName());
}

TEST(PerDrawLayout, NamesAndTheLastRegister)
{
    EXPECT_TRUE(IsBuiltinPerDrawName("REDER_LODFADE"));
    EXPECT_FALSE(IsBuiltinPerDrawName("reder_LODFade2"));
    PerDrawLayoutChecker checker;
    checker.SetBufferSize(2048);
    checker.AddParameter(Param("REDER_LODFADE", 0, 1, 4));   // the table search keeps case
    checker.AddParameter(Param("reder_LODFade", 63 * 16, 1, 4));
    EXPECT_EQ(0, checker.GetErrorCode());
    EXPECT_EQ(0u, checker.GetUsedGroups());
    PerDrawLayoutInfo info;
    info.status = 0;
    ResetPerDrawLayoutInfo(info);
    EXPECT_EQ(-1, info.bufferSize);
    EXPECT_EQ(-1, info.groupOffsets[8]);
}
