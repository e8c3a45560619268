// Matrix lists read from text: four lines a matrix, row by row, and what ends a list early.
#include <gtest/gtest.h>
#include "engine/scripting/runtime/ManagedText.h"
#include "game/characters/rig/MatrixListImporter.h"
#include "game/tests/GameTestSupport.h"

namespace
{
TEST(MatrixListImporterTest, FourLinesMakeAMatrixRowByRowAndLeftoverLinesAreIgnored)
{
    const char* text = "1;0;0;5\n0;1;0;0\n0;0;1;0\n0;0;0;1\n"
                       "2;0;0;0\n0;3;0;-1.5\n0;0;4;0\n0;0;0;1\n"
                       "7;7;7;7";
    Ref<MatrixListImporter::MatrixList> matrices = MatrixListImporter::ParseMatrices(Str(text));
    ASSERT_EQ(matrices->get_Count(), 2) << "a ninth line alone is ignored";
    EXPECT_FLOAT_EQ(matrices->get_Item(0).e03, 5.0f) << "row 0 (1, 0, 0, 5): translation x 5";
    EXPECT_FLOAT_EQ(matrices->get_Item(0).e00, 1.0f);
    EXPECT_FLOAT_EQ(matrices->get_Item(1).e11, 3.0f);
    EXPECT_FLOAT_EQ(matrices->get_Item(1).e13, -1.5f);
    EXPECT_EQ(MatrixListImporter::ParseMatrices(Str(""))->get_Count(), 0);
}

TEST(MatrixListImporterTest, AMalformedLineEndsTheListWithAnError)
{
    GameTests::TakeLogEntries();
    const char* text = "1;0;0;0\n0;1;0;0\n0;0;1;0\n0;0;0;1\n"
                       "1;0;0\n0;1;0;0\n0;0;1;0\n0;0;0;1\n";
    EXPECT_EQ(MatrixListImporter::ParseMatrices(Str(text))->get_Count(), 1) << "three numbers on line 5";
    EXPECT_EQ(MatrixListImporter::ParseMatrices(Str("1;x;0;0\n0;1;0;0\n0;0;1;0\n0;0;0;1"))->get_Count(), 0);
    const std::vector<std::string> log = GameTests::TakeLogEntries();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("Matrix list line 5 is not four numbers"), std::string::npos) << log[0];
}
} // namespace
