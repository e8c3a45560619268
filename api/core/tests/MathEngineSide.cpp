#include <bit>
#include "api/core/tests/MathTestSupport.h"
#include "engine/scripting/bindings/MathABI.h"

namespace MathTests
{
namespace
{
using RederEngine::Quaternion;
using RederEngine::Vector3;

Vector3 Read(const icall::Vector3ABI* v) { return std::bit_cast<Vector3>(*v); }
Quaternion Read(const icall::QuaternionABI* q) { return std::bit_cast<Quaternion>(*q); }
void AnswerRotation(icall::QuaternionABI* result) { *result = std::bit_cast<icall::QuaternionABI>(MathEngineSide::rotationAnswer); }

void FromToRotation(const icall::Vector3ABI* from, const icall::Vector3ABI* to, icall::QuaternionABI* result)
{
    MathEngineSide::calls++;
    MathEngineSide::lastVector = Read(from);
    MathEngineSide::lastSecondVector = Read(to);
    AnswerRotation(result);
}

void Inverse(const icall::QuaternionABI* rotation, icall::QuaternionABI* result)
{
    MathEngineSide::calls++;
    MathEngineSide::lastRotation = Read(rotation);
    AnswerRotation(result);
}

void Lerp(const icall::QuaternionABI* a, const icall::QuaternionABI* b, float t, icall::QuaternionABI* result)
{
    MathEngineSide::calls++;
    MathEngineSide::lastRotation = Read(a);
    MathEngineSide::lastSecondRotation = Read(b);
    MathEngineSide::lastFloat = t;
    AnswerRotation(result);
}

void FromEulerRad(const icall::Vector3ABI* euler, icall::QuaternionABI* result)
{
    MathEngineSide::calls++;
    MathEngineSide::lastVector = Read(euler);
    AnswerRotation(result);
}

void ToEulerRad(const icall::QuaternionABI* rotation, icall::Vector3ABI* result)
{
    MathEngineSide::calls++;
    MathEngineSide::lastRotation = Read(rotation);
    *result = std::bit_cast<icall::Vector3ABI>(MathEngineSide::eulerAnswer);
}

void LookRotation(const icall::Vector3ABI* forward, const icall::Vector3ABI* upwards, icall::QuaternionABI* result)
{
    MathEngineSide::calls++;
    MathEngineSide::lastVector = Read(forward);
    MathEngineSide::lastSecondVector = Read(upwards);
    AnswerRotation(result);
}

void TRS(const icall::Vector3ABI* translation, const icall::QuaternionABI* rotation, const icall::Vector3ABI* scale, icall::Matrix4x4ABI* result)
{
    MathEngineSide::calls++;
    MathEngineSide::lastVector = Read(translation);
    MathEngineSide::lastRotation = Read(rotation);
    MathEngineSide::lastSecondVector = Read(scale);
    *result = std::bit_cast<icall::Matrix4x4ABI>(MathEngineSide::matrixAnswer);
}

} // namespace

void MathEngineSide::Install()
{
    calls = 0;
    EnterInternalCallOf<icall::Quaternion_FromToRotation_Injected>(&FromToRotation);
    EnterInternalCallOf<icall::Quaternion_Inverse_Injected>(&Inverse);
    EnterInternalCallOf<icall::Quaternion_Lerp_Injected>(&Lerp);
    EnterInternalCallOf<icall::Quaternion_Internal_FromEulerRad_Injected>(&FromEulerRad);
    EnterInternalCallOf<icall::Quaternion_Internal_ToEulerRad_Injected>(&ToEulerRad);
    EnterInternalCallOf<icall::Quaternion_LookRotation_Injected>(&LookRotation);
    EnterInternalCallOf<icall::Matrix4x4_TRS_Injected>(&TRS);
}
} // namespace MathTests
