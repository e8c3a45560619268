#include "engine/core/math/Vector3.h"
#include <cmath>

Vector3f OrthoNormalVectorFast(const Vector3f& n)
{
    if (std::fabs(n.z) > 0.70710677f)
    {
        float k = 1.0f / std::sqrt(n.y * n.y + n.z * n.z);
        return Vector3f(0.0f, -n.z * k, n.y * k);
    }
    float k = 1.0f / std::sqrt(n.x * n.x + n.y * n.y);
    return Vector3f(-n.y * k, n.x * k, 0.0f);
}

void OrthoNormalize(Vector3f* normal, Vector3f* tangent)
{
    float normalLength = Magnitude(*normal);
    if (normalLength > 0.00001f)
        *normal /= normalLength;
    else
        *normal = Vector3f(1.0f, 0.0f, 0.0f);

    Vector3f remainder = *tangent - *normal * Dot(*normal, *tangent);
    float tangentLength = Magnitude(remainder);
    if (tangentLength < 0.00001f)
        *tangent = OrthoNormalVectorFast(*normal);
    else
        *tangent = remainder / tangentLength;
}

Vector3f NormalizeRobust(const Vector3f& v, float& invLength, float epsilon)
{
    Vector3f c(std::fabs(v.x) <= epsilon ? 0.0f : v.x, std::fabs(v.y) <= epsilon ? 0.0f : v.y,
               std::fabs(v.z) <= epsilon ? 0.0f : v.z);
    if (c.x == 0.0f && c.y == 0.0f && c.z == 0.0f)
    {
        invLength = 0.0f;
        return Vector3f(0.0f, 1.0f, 0.0f);
    }

    int largest = std::fabs(c.y) > std::fabs(c.x) ? 1 : 0;
    if (std::fabs(c.z) > std::fabs(c[largest]))
        largest = 2;
    int other1 = (largest + 1) % 3;
    int other2 = (largest + 2) % 3;

    float m = c[largest];
    float absM = std::fabs(m);
    float a = c[other1] / absM;
    float b = c[other2] / absM;
    float sum = 1.0f + a * a + b * b;
    float g = static_cast<float>(1.0 / std::sqrt(static_cast<double>(sum)));

    Vector3f result;
    result[largest] = std::copysign(g, m);
    result[other1] = a * g;
    result[other2] = b * g;
    invLength = g / absM;
    return result;
}
