#include "game/session/levels/LevelRunState.h"

#include <cmath>
#include "api/core/math/Mathf.h"
#include "engine/scripting/runtime/ManagedNew.h"

void LevelRunState::ctor()
{
    collectedSlots = New<System::Collections::Generic::List<int32_t>>();
}

void LevelRunState::ctor(const Ref<LevelRunState>& source)
{
    runValue = source->runValue;
    tallyA = source->tallyA;
    ownCount = source->ownCount;
    tallyB = source->tallyB;
    children = source->children;
    returned = source->returned;
    tallyC = source->tallyC;
    flagged = source->flagged;
    collectedSlots = New<System::Collections::Generic::List<int32_t>>();
    for (int32_t i = 0; i < source->collectedSlots->get_Count(); ++i)
        collectedSlots->Add((*source->collectedSlots)[i]);
}

float LevelRunState::GetCollectedValue()
{
    int32_t sum = 0;
    for (int32_t i = 0; i < collectedSlots->get_Count(); ++i)
        sum += 1 << (*collectedSlots)[i];
    return static_cast<float>(sum);
}

void LevelRunState::SetCollectedValue(float value)
{
    const int32_t bits = RederEngine::Mathf::RoundHalfEvenToInteger(value);
    collectedSlots->Clear();
    for (int32_t bit = 0; bit <= 4; ++bit)
        if ((bits >> bit & 1) != 0)
            collectedSlots->Add(bit);
}

Ref<LevelRunState> LevelRunState::GetRoot()
{
    Ref<LevelRunState> state = this;
    while (state->parent)
        state = state->parent;
    return state;
}

int32_t LevelRunState::GetTotal()
{
    int32_t total = ownCount;
    if (children)
        for (const auto& pair : *children)
            total += pair.value->GetTotal();
    return total;
}

float LevelRunState::GetChildrenSum()
{
    int32_t count = 0;
    if (children)
        for (const auto& pair : *children)
            count += pair.value->flagged && pair.value->returned ? 1 : 0;
    return static_cast<float>(count);
}

Ref<LevelRunState::Children> LevelRunState::GetChildren()
{
    if (!children)
        children = New<Children>(2);
    return children;
}

void LevelRunState::BitsToIndices(float value, const Ref<System::Collections::Generic::List<int32_t>>& into)
{
    constexpr int32_t kBits = 5;
    into->Clear();
    const int32_t n = static_cast<int32_t>(std::nearbyint(value));
    for (int32_t i = 0; i < kBits; ++i)
        if ((n >> i) & 1)
            into->Add(i);
}

REDER_CLASS_BEGIN(LevelRunState, "", "LevelRunState")
    REDER_FIELD(runValue);
    REDER_FIELD_ACCESS(tallyA, kFieldPrivate);
    REDER_FIELD(ownCount);
    REDER_FIELD_ACCESS(tallyB, kFieldPrivate);
    REDER_FIELD(children);
    REDER_FIELD(parent);
    REDER_FIELD(returned);
    REDER_FIELD_ACCESS(tallyC, kFieldPrivate);
    REDER_FIELD(flagged);
    REDER_FIELD(collectedSlots);
    REDER_CONSTRUCTOR(void());
    REDER_CONSTRUCTOR(void(const Ref<LevelRunState>&));
    REDER_METHOD(GetCollectedValue);
    REDER_METHOD(SetCollectedValue);
    REDER_METHOD(GetRoot);
    REDER_METHOD(GetTotal);
    REDER_METHOD(GetChildrenSum);
    REDER_METHOD(GetChildren);
REDER_CLASS_END()
