// The spaces module kernels work in: a module with its own world-space setting may differ from
// its system's simulation space, and these give the matrices between the two.
#pragma once
#include "engine/core/math/Matrix3x3.h"
#include "engine/core/math/Matrix4x4.h"

struct ParticleSystemState;

// The matrix that brings a module-space vector into the simulation space.
Matrix3x3f ModuleSpaceRotation(const ParticleSystemState& state, bool systemInWorldSpace, bool moduleInWorldSpace);

// Into the module's space and back again; needed is false (both identity) when the spaces agree.
struct ModuleSpacePair3x3
{
    Matrix3x3f toModule;
    Matrix3x3f fromModule;
    bool needed;
};
struct ModuleSpacePair4x4
{
    Matrix4x4f toModule;
    Matrix4x4f fromModule;
    bool needed;
};
ModuleSpacePair3x3 ModuleSpaceRotationPair(const ParticleSystemState& state, bool systemInWorldSpace, bool moduleInWorldSpace);
// As the rotation pair, with the translations.
ModuleSpacePair4x4 ModuleSpaceTransformPair(const ParticleSystemState& state, bool systemInWorldSpace, bool moduleInWorldSpace);

// The box (lo, hi) replaced by the box around its eight corners turned by matrix's 3x3 part (a
// world-space displacement box taken into the system's space).
void RotateBoxCorners(Vector3f& lo, Vector3f& hi, const Matrix4x4f& matrix);
