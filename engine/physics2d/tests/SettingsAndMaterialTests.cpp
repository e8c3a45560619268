#include "engine/core/logging/LogCapture.h"
#include "engine/physics2d/tests/Physics2DFixture.h"

TEST_F(Physics2DTest, Placeholder)
{
    EXPECT_EQ(Manager().GetDefaultPhysicsScene(), 0);
}
