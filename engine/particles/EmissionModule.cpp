#include "engine/particles/EmissionModule.h"
#include <algorithm>
#include "engine/core/math/FloatMath.h"
#include "engine/serialize/TransferImplement.h"

namespace
{
// The least number of bytes one stored burst takes (its fields and a curve without keys).
constexpr size_t kMinStoredBurstBytes = 40;
constexpr float kMaxRate = 10000000.0f;

// Old data kept each burst's count as two integers.
void SetCountFromRange(MinMaxCurve& curve, float lo, float hi)
{
    if (lo == hi)
    {
        curve.Reset(kMinMaxCurveScalar, lo);
        return;
    }
    curve.Reset(kMinMaxCurveTwoScalars, 1.0f);
    curve.SetMinScalar(lo);
    curve.SetScalar(hi);
    curve.UpdateOptimizedCurves();
}
} // namespace

ParticleSystemEmissionBurst::ParticleSystemEmissionBurst(MemLabelId label) : countCurve(label)
{
    MakeConstructedState();
}

void ParticleSystemEmissionBurst::MakeConstructedState()
{
    time = 0.0f;
    cycleCount = 0;
    repeatInterval = 0.0f;
    probability = 0.0f;
    countCurve.ReleaseCurves();
    countCurve.Reset(kMinMaxCurveScalar, 1.0f);
}

void ParticleSystemEmissionBurst::ResetToDefaults()
{
    countCurve.Reset(kMinMaxCurveScalar, 30.0f);
    time = 0.0f;
    cycleCount = 1;
    repeatInterval = 0.01f;
    probability = 1.0f;
}

void ParticleSystemEmissionBurst::ClampFields()
{
    time = !(time > 0.0f) ? 0.0f : time;
    cycleCount = std::max(cycleCount, 0);
    repeatInterval = !(repeatInterval > 0.0001f) ? 0.0001f : repeatInterval;
    probability = Clamp01(probability);
}

template<class TransferFunction>
void ParticleSystemEmissionBurst::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(time, "time");
    transfer.Transfer(countCurve, "countCurve");
    transfer.Transfer(cycleCount, "cycleCount");
    transfer.Transfer(repeatInterval, "repeatInterval");
    transfer.Transfer(probability, "probability");
    if (TransferFunction::kIsReading && transfer.IsVersionSmallerOrEqual(1))
    {
        uint32_t minCount = 0, maxCount = 0;
        transfer.Transfer(minCount, "minCount");
        transfer.Transfer(maxCount, "maxCount");
        SetCountFromRange(countCurve, float(minCount), float(maxCount));
    }
    // The writer has written the values as held; every kind leaves them clamped.
    ClampFields();
}

ParticleSystemEmissionData::ParticleSystemEmissionData(MemLabelId label)
    : rateOverTime(label), rateOverDistance(label), m_BurstCount(0),
      bursts{ParticleSystemEmissionBurst(label), ParticleSystemEmissionBurst(label), ParticleSystemEmissionBurst(label),
             ParticleSystemEmissionBurst(label), ParticleSystemEmissionBurst(label), ParticleSystemEmissionBurst(label),
             ParticleSystemEmissionBurst(label), ParticleSystemEmissionBurst(label)}
{
}

void ParticleSystemEmissionData::ResetToDefaults()
{
    rateOverTime.Reset(kMinMaxCurveScalar, 10.0f);
    rateOverDistance.Reset(kMinMaxCurveScalar, 0.0f);
    m_BurstCount = 0;
    for (ParticleSystemEmissionBurst& burst : bursts)
        burst.ResetToDefaults();
}

EmissionModule::EmissionModule(MemLabelId label) : m_Data(label)
{
    ResetToDefaults();
}

void EmissionModule::ResetToDefaults()
{
    enabled = true;
    m_Data.ResetToDefaults();
}

void EmissionModule::CheckConsistency(float lengthInSec)
{
    for (ParticleSystemEmissionBurst& burst : m_Data.bursts)
    {
        burst.time = Clamp(burst.time, 0.0f, lengthInSec);
        burst.repeatInterval = !(burst.repeatInterval > 0.01f) ? 0.01f : burst.repeatInterval;
    }
}

void EmissionModule::ClampRates()
{
    ClampMinMaxCurveScalars(m_Data.rateOverTime, 0.0f, kMaxRate);
    ClampMinMaxCurveScalars(m_Data.rateOverDistance, 0.0f, kMaxRate);
}

void EmissionModule::ClampBurstCount()
{
    m_Data.m_BurstCount = Clamp(m_Data.m_BurstCount, 0, ParticleSystemEmissionData::kMaxBursts);
}

template<class TransferFunction>
void EmissionModule::TransferBursts(TransferFunction& transfer)
{
    int32_t count = m_Data.m_BurstCount;
    if (!transfer.BeginArray("m_Bursts", "vector", count))
        return;
    if constexpr (TransferFunction::kIsBuildingTypeTree)
        transfer.Transfer(m_Data.bursts[0], "data");
    else if constexpr (TransferFunction::kIsReading)
    {
        // The slots are fixed: the first eight stored bursts fill them, the rest are read and dropped.
        if (IsStoredCountPlausible(transfer, count, kMinStoredBurstBytes, "m_Bursts"))
        {
            ParticleSystemEmissionBurst dropped(kMemTempAlloc);
            for (int32_t i = 0; i < count; ++i)
                transfer.Transfer(i < ParticleSystemEmissionData::kMaxBursts ? m_Data.bursts[i] : dropped, "data");
        }
    }
    else
    {
        for (int32_t i = 0; i < count; ++i)
            transfer.Transfer(m_Data.bursts[i], "data");
    }
    transfer.EndArray();
    transfer.Align();
}

template<class TransferFunction>
void EmissionModule::ReadOldLayouts(TransferFunction& transfer)
{
    if (transfer.IsVersionSmallerOrEqual(2))
    {
        int32_t type = 0;
        MinMaxCurve rate(m_Data.rateOverTime.GetMemoryLabel());
        transfer.Transfer(type, "m_Type");
        transfer.Transfer(rate, "rate");
        if (type != 0)
        {
            m_Data.rateOverDistance = rate;
            m_Data.rateOverTime.Reset(kMinMaxCurveScalar, 0.0f);
            m_Data.m_BurstCount = 0;
        }
        else
        {
            m_Data.rateOverTime = rate;
            m_Data.rateOverDistance.Reset(kMinMaxCurveScalar, 0.0f);
        }
        m_Data.rateOverTime.UpdateOptimizedCurves();
        m_Data.rateOverDistance.UpdateOptimizedCurves();
    }
    if (transfer.IsVersionSmallerOrEqual(3))
    {
        static const char* const kCounts[4] = {"cnt0", "cnt1", "cnt2", "cnt3"};
        static const char* const kMaxCounts[4] = {"cntmax0", "cntmax1", "cntmax2", "cntmax3"};
        static const char* const kTimes[4] = {"time0", "time1", "time2", "time3"};
        int32_t counts[4] = {}, maxCounts[4] = {};
        for (int i = 0; i < 4; ++i)
        {
            float time = 0.0f;
            transfer.Transfer(counts[i], kCounts[i]);
            transfer.Transfer(maxCounts[i], kMaxCounts[i]);
            transfer.Transfer(time, kTimes[i]);
            SetCountFromRange(m_Data.bursts[i].countCurve, float(counts[i]), float(maxCounts[i]));
            m_Data.bursts[i].time = std::max(time, 0.0f);
        }
        if (transfer.IsVersionSmallerOrEqual(1))
            for (int i = 0; i < 4; ++i)
                m_Data.bursts[i].countCurve.Reset(kMinMaxCurveScalar, float(counts[i]));
    }
}

template<class TransferFunction>
void EmissionModule::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(4);
    ParticleSystemModule::Transfer(transfer);
    transfer.Transfer(m_Data.rateOverTime, "rateOverTime");
    transfer.Transfer(m_Data.rateOverDistance, "rateOverDistance");
    ClampRates();
    if constexpr (TransferFunction::kIsWriting || TransferFunction::kIsRemapping)
        ClampBurstCount();
    transfer.Transfer(m_Data.m_BurstCount, "m_BurstCount");
    transfer.Align();
    ClampBurstCount();
    TransferBursts(transfer);
    for (int32_t i = m_Data.m_BurstCount; i < ParticleSystemEmissionData::kMaxBursts; ++i)
        m_Data.bursts[i].MakeConstructedState();
    if constexpr (TransferFunction::kIsReading)
    {
        ReadOldLayouts(transfer);
        ClampRates();
    }
}

template void EmissionModule::Transfer(BinaryWriteTransfer&);
template void EmissionModule::Transfer(BinaryReadTransfer&);
template void EmissionModule::Transfer(PPtrRemapTransfer&);
template void EmissionModule::Transfer(TypeTreeBuildTransfer&);
template void EmissionModule::Transfer(TypeTreeReadTransfer&);
template void ParticleSystemEmissionBurst::Transfer(BinaryWriteTransfer&);
template void ParticleSystemEmissionBurst::Transfer(BinaryReadTransfer&);
template void ParticleSystemEmissionBurst::Transfer(PPtrRemapTransfer&);
template void ParticleSystemEmissionBurst::Transfer(TypeTreeBuildTransfer&);
template void ParticleSystemEmissionBurst::Transfer(TypeTreeReadTransfer&);
