#include "engine/particles/ParticleModuleSpace.h"
#include "engine/particles/ParticleSystemState.h"
#include <algorithm>
#include <limits>

Matrix3x3f ModuleSpaceRotation(const ParticleSystemState& state, bool systemInWorldSpace, bool moduleInWorldSpace)
{
    Matrix3x3f m;
    if (systemInWorldSpace != moduleInWorldSpace)
    {
        if (systemInWorldSpace)
            return Matrix3x3f(state.emitterMatrix);
        m = Matrix3x3f(state.inverseMatrix);
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                m.Get(row, column) *= state.localScale[column];
        return m;
    }
    m.SetIdentity();
    if (systemInWorldSpace)
        for (int k = 0; k < 3; ++k)
            m.Get(k, k) = state.localScale[k];
    return m;
}

ModuleSpacePair3x3 ModuleSpaceRotationPair(const ParticleSystemState& state, bool systemInWorldSpace, bool moduleInWorldSpace)
{
    const ModuleSpacePair4x4 full = ModuleSpaceTransformPair(state, systemInWorldSpace, moduleInWorldSpace);
    return ModuleSpacePair3x3{Matrix3x3f(full.toModule), Matrix3x3f(full.fromModule), full.needed};
}

ModuleSpacePair4x4 ModuleSpaceTransformPair(const ParticleSystemState& state, bool systemInWorldSpace, bool moduleInWorldSpace)
{
    ModuleSpacePair4x4 pair;
    if (systemInWorldSpace == moduleInWorldSpace)
    {
        pair.toModule.SetIdentity();
        pair.fromModule.SetIdentity();
        pair.needed = false;
        return pair;
    }
    pair.toModule = systemInWorldSpace ? state.inverseMatrix : state.emitterMatrix;
    pair.fromModule = systemInWorldSpace ? state.emitterMatrix : state.inverseMatrix;
    pair.needed = true;
    return pair;
}

void RotateBoxCorners(Vector3f& lo, Vector3f& hi, const Matrix4x4f& matrix)
{
    const float inf = std::numeric_limits<float>::infinity();
    Vector3f outLo(inf, inf, inf), outHi(-inf, -inf, -inf);
    for (int corner = 0; corner < 8; ++corner)
    {
        const Vector3f p((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
        const Vector3f q = matrix.MultiplyVector3(p);
        for (int c = 0; c < 3; ++c)
        {
            outLo[c] = std::min(outLo[c], q[c]);
            outHi[c] = std::max(outHi[c], q[c]);
        }
    }
    lo = outLo;
    hi = outHi;
}
