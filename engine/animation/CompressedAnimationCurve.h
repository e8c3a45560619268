// Rotation curves of compressed animation clips: key times in hundredths of a second, delta-coded;
// rotations in 32 bits each; slopes quantised to 6 bits over their common range.
#pragma once
#include <cstdint>
#include "engine/animation/AnimationCurveTransfer.h"
#include "engine/core/PackedBitVector.h"
#include "engine/core/curves/AnimationCurve.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/Serialize.h"

struct QuaternionCurve
{
    QuaternionCurve() {}
    QuaternionCurve(const core::string& curvePath, const AnimationCurveQuat& source) : path(curvePath), curve(source) {}
    core::string path;
    AnimationCurveQuat curve;
    // The legacy binding's hash of the curve's identity; 0 until it is first needed.
    mutable uint32_t identityHash = 0;

    static const char* GetTypeString() { return "QuaternionCurve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferAnimationCurve(transfer, curve, "curve");
        TransferString(transfer, path, "path");
        identityHash = 0;
    }
};

struct CompressedAnimationCurve
{
    core::string m_Path;
    PackedBitVectorInt m_Times;
    PackedBitVectorQuat m_Values;
    PackedBitVectorFloat m_Slopes;
    int32_t m_PreInfinity = 0;
    int32_t m_PostInfinity = 0;

    static void CompressQuaternionCurve(CompressedAnimationCurve& destination, const QuaternionCurve& source);
    static void DecompressQuaternionCurve(const CompressedAnimationCurve& source, QuaternionCurve& destination);

    static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferString(transfer, m_Path, "m_Path");
        transfer.Transfer(m_Times, "m_Times");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_Slopes, "m_Slopes");
        transfer.Transfer(m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(m_PostInfinity, "m_PostInfinity");
    }
};
