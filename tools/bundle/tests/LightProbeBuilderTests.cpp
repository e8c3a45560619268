// The box's cells must tile it: every inside point lands in one cell with weights that rebuild it,
// and the walk reaches that cell from any start.
#include <gtest/gtest.h>
#include "tools/bundle/LightProbeBuilder.h"

namespace
{
TEST(BoxLightProbes, EveryPointInsideTheBoxIsFoundWithWeightsThatRebuildIt)
{
    const Vector3f min(-5, -2, -1), max(5, 4, 3);
    const LightProbeTetrahedralization data = TetrahedralizeBox(min, max);
    ASSERT_TRUE(data.IsValid());
    ASSERT_EQ(data.positions.size(), 8u);
    ASSERT_EQ(data.tetrahedra.size(), 6u);
    const Vector3f points[] = {{-2, 0, 0}, {4.9f, 3.9f, 2.9f}, {-4.9f, -1.9f, -0.9f}, {0, 1, 1}, {1, -1.5f, 2.5f}};
    for (const Vector3f& point : points)
        for (int32_t start = 0; start < 6; ++start)
        {
            int32_t cell = start;
            const Vector4f w = FindTetrahedron(data, point, cell);
            EXPECT_TRUE(w.x >= -1e-5f && w.y >= -1e-5f && w.z >= -1e-5f && w.w >= -1e-5f) << point.x << " " << start;
            const int32_t* i = data.tetrahedra[size_t(cell)].indices;
            const Vector3f rebuilt = data.positions[size_t(i[0])] * w.x + data.positions[size_t(i[1])] * w.y + data.positions[size_t(i[2])] * w.z +
                                     data.positions[size_t(i[3])] * w.w;
            EXPECT_NEAR(rebuilt.x, point.x, 1e-4f);
            EXPECT_NEAR(rebuilt.y, point.y, 1e-4f);
            EXPECT_NEAR(rebuilt.z, point.z, 1e-4f);
        }
}
} // namespace
