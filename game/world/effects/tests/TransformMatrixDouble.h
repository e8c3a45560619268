// The world matrix and world scale of transforms for the visual components' tests on the scene
// double: the object's world position with its local scale, unrotated; the world scale is the
// local one. Random ranges answer their lower end.
#pragma once

namespace GameTests
{
void InstallTransformMatrixDouble();
} // namespace GameTests
