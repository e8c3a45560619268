// The stored form of an AnimationCurve in a clip ("AnimationCurve" version 2): its keys as one
// "vector" of "Keyframe", the two wrap modes as stored curve modes and the rotation order. Keys
// read from a file go through Assign, which drops keys with a non-finite time or value and sorts
// them, so evaluation never meets NaN times or unordered keys.
#pragma once
#include "engine/core/curves/AnimationCurve.h"
#include "engine/objects/Serialize.h"

template<class T>
struct AnimationCurveField
{
    AnimationCurveTpl<T>* curve;

    static const char* GetTypeString() { return "AnimationCurve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        dynamic_array<KeyframeTpl<T>> keys(kMemTempAlloc);
        if constexpr (!TransferFunction::kIsReading)
            keys.assign(curve->GetKeys().begin(), curve->GetKeys().end());
        TransferArray(transfer, keys, "m_Curve", sizeof(KeyframeTpl<T>), 1);
        int32_t preInfinity = WrapModeToCurveWrapMode(curve->GetPreWrapMode());
        int32_t postInfinity = WrapModeToCurveWrapMode(curve->GetPostWrapMode());
        int32_t rotationOrder = curve->GetRotationOrder();
        transfer.Transfer(preInfinity, "m_PreInfinity", 1);
        transfer.Transfer(postInfinity, "m_PostInfinity", 1);
        transfer.Transfer(rotationOrder, "m_RotationOrder", 1);
        if constexpr (TransferFunction::kIsReading)
        {
            curve->Assign(keys.begin(), keys.end());
            curve->SetPreWrapMode(CurveWrapModeToWrapMode(preInfinity));
            curve->SetPostWrapMode(CurveWrapModeToWrapMode(postInfinity));
            curve->SetRotationOrder(rotationOrder);
            curve->InvalidateCache();
        }
    }
};

template<class TransferFunction, class T>
void TransferAnimationCurve(TransferFunction& transfer, AnimationCurveTpl<T>& curve, const char* name)
{
    AnimationCurveField<T> field{&curve};
    transfer.Transfer(field, name);
}
