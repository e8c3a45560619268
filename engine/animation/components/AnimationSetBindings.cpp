#include "engine/animation/components/AnimationSetBindings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include "engine/animation/clips/AnimationClip.h"
#include "engine/core/containers/HashMap.h"
#include "engine/core/hash/Crc32.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/Transform.h"
#include "engine/scripting/behaviours/MonoScript.h"

namespace
{
constexpr int32_t kNoSlotKind = 10;
constexpr int32_t kConstancyNew = 0;
constexpr int32_t kConstancyConstant = 2;
constexpr int32_t kConstancyAnimated = 3;
constexpr uint32_t kMaxClipCurves = 32767;

bool IsRotation(uint32_t attribute)
{
    return attribute == kTransformRotationAttribute || attribute == kTransformEulerAttribute;
}

// Euler angles sort and match as rotations.
uint32_t SortAttribute(uint32_t attribute)
{
    return attribute == kTransformEulerAttribute ? kTransformRotationAttribute : attribute;
}

struct BindingHash
{
    uint32_t operator()(const GenericBinding& b) const { return b.path ^ (IsRotation(b.attribute) ? 0x20002u : b.attribute * 65537u); }
};

// Two script assets of one managed class drive the same component.
bool SameScript(const PPtr<Object>& a, const PPtr<Object>& b)
{
    if (a == b)
        return true;
    if (a.GetInstanceID() == 0 || b.GetInstanceID() == 0)
        return false;
    const MonoScript* x = dynamic_cast<const MonoScript*>(a.Resolve());
    const MonoScript* y = dynamic_cast<const MonoScript*>(b.Resolve());
    return x != nullptr && y != nullptr && x->GetClass() != nullptr && x->GetClass() == y->GetClass();
}

struct SameBinding
{
    bool operator()(const GenericBinding& a, const GenericBinding& b) const
    {
        const bool rotations = IsRotation(a.attribute) && IsRotation(b.attribute);
        return a.path == b.path && SortAttribute(a.attribute) == SortAttribute(b.attribute) && a.typeID == b.typeID &&
               (rotations || a.customType == b.customType) && a.isPPtrCurve == b.isPPtrCurve && SameScript(a.script, b.script);
    }
};

struct BindingState
{
    GenericBinding binding;
    int32_t kind = kNoSlotKind;
    int32_t slot = -1;
    int32_t constancy = kConstancyNew;
    float constants[4] = {};
};

bool Before(const BindingState& x, const BindingState& y)
{
    if (x.constancy != y.constancy)
        return x.constancy > y.constancy;
    const GenericBinding& a = x.binding;
    const GenericBinding& b = y.binding;
    const bool transformA = IsTransformBinding(a), transformB = IsTransformBinding(b);
    if (transformA && transformB)
    {
        if (SortAttribute(a.attribute) != SortAttribute(b.attribute))
            return SortAttribute(a.attribute) < SortAttribute(b.attribute);
        return a.path < b.path;
    }
    if (transformA != transformB)
        return transformA;
    if (a.typeID != b.typeID)
        return a.typeID < b.typeID;
    if (a.isPPtrCurve != b.isPPtrCurve)
        return a.isPPtrCurve < b.isPPtrCurve;
    if (a.customType != b.customType)
        return a.customType < b.customType;
    if (a.path != b.path)
        return a.path < b.path;
    if (a.script.GetInstanceID() != b.script.GetInstanceID())
        return a.script.GetInstanceID() < b.script.GetInstanceID();
    return SortAttribute(a.attribute) < SortAttribute(b.attribute);
}

// The clip's curves and bindings, when it takes part: it has a muscle clip whose tables fit int16.
struct ClipCurves
{
    const ClipMuscleConstant* muscle = nullptr;
    const dynamic_array<GenericBinding>* bindings = nullptr;
    uint32_t total = 0;
    uint32_t constantCount = 0;
    const float* constantValues = nullptr;
};

ClipCurves CurvesOf(AnimationClip* clip)
{
    ClipCurves curves;
    const ClipMuscleConstant* muscle = clip != nullptr ? clip->GetMuscleClip() : nullptr;
    if (muscle == nullptr || muscle->m_Clip.IsNull())
        return curves;
    const Clip& c = *muscle->m_Clip;
    const uint64_t total = uint64_t(c.m_StreamedClip.curveCount) + c.m_DenseClip.m_CurveCount + c.m_ConstantClip.curveCount;
    if (total > kMaxClipCurves || clip->GetBindingConstant().genericBindings.size() > kMaxClipCurves)
    {
        ErrorStringObject(FormatString("The animation clip '%s' has more curves than an animation set can index (%u at most).", clip->GetName(), kMaxClipCurves)
                              .c_str(),
                          clip->GetInstanceID());
        return curves;
    }
    // Bindings that claim more curves than the clip has would index past its values.
    uint64_t claimed = 0;
    for (const GenericBinding& binding : clip->GetBindingConstant().genericBindings)
        claimed += uint64_t(CurveCountOfAttribute(binding));
    if (claimed > total)
    {
        ErrorStringObject(FormatString("The animation clip '%s' has bindings for %llu curves but only %llu curves.", clip->GetName(),
                                       (unsigned long long)claimed, (unsigned long long)total)
                              .c_str(),
                          clip->GetInstanceID());
        return curves;
    }
    curves.muscle = muscle;
    curves.bindings = &clip->GetBindingConstant().genericBindings;
    curves.total = uint32_t(total);
    curves.constantCount = c.m_ConstantClip.curveCount;
    curves.constantValues = c.m_ConstantClip.data.Get();
    return curves;
}

template<class T>
T* AllocateArray(RuntimeBaseAllocator& allocator, uint64_t count)
{
    if (count == 0)
        return nullptr;
    T* array = static_cast<T*>(allocator.Allocate(sizeof(T) * count, 4));
    if (array == nullptr)
        FatalErrorString("Out of memory building an animation set");
    return array;
}

int16_t* Int16Array(RuntimeBaseAllocator& allocator, uint32_t count, int16_t fill)
{
    int16_t* array = AllocateArray<int16_t>(allocator, count);
    std::fill(array, array + count, fill);
    return array;
}

void Free(RuntimeBaseAllocator& allocator, void* pointer)
{
    if (pointer != nullptr)
        allocator.Deallocate(pointer);
}

// binding is this clip's form of the state's binding: a rotation held as a quaternion in one
// clip and as Euler angles in another has values that cannot be compared, so it counts as
// animated.
void MarkConstancy(BindingState& state, const GenericBinding& binding, const ClipCurves& curves, uint32_t first)
{
    if (state.constancy == kConstancyAnimated)
        return;
    const uint32_t variableCount = curves.total - curves.constantCount;
    if (first < variableCount || !IsTransformBinding(binding) || binding.attribute != state.binding.attribute)
    {
        state.constancy = kConstancyAnimated;
        return;
    }
    const int32_t count = CurveCountOfAttribute(binding);
    const uint32_t offset = first - variableCount;
    if (curves.constantValues == nullptr || offset + uint32_t(count) > curves.constantCount)
    {
        state.constancy = kConstancyAnimated;
        return;
    }
    const float* values = curves.constantValues + offset;
    if (state.constancy == kConstancyNew)
    {
        std::copy(values, values + count, state.constants);
        state.constancy = kConstancyConstant;
        return;
    }
    for (int32_t k = 0; k < count; ++k)
        if (!(std::fabs(state.constants[k] - values[k]) <= 1e-6f))
            state.constancy = kConstancyAnimated;
}
} // namespace

bool IsTransformBinding(const GenericBinding& binding)
{
    const TypeRecord* transform = TypeOf<Transform>();
    return transform != nullptr && binding.typeID == transform->persistentTypeID;
}

int32_t CurveCountOfAttribute(const GenericBinding& binding)
{
    return IsTransformBinding(binding) ? CurveCountOfTransformAttribute(binding.attribute) : 1;
}

int32_t CurveCountOfTransformAttribute(uint32_t attribute)
{
    if (attribute == kTransformRotationAttribute)
        return 4;
    return attribute == kTransformPositionAttribute || attribute == kTransformScaleAttribute || attribute == kTransformEulerAttribute ? 3 : 1;
}

AnimationSetBindings* CreateAnimationSetBindings(const AnimationClipList& clips, RuntimeBaseAllocator& allocator)
{
    dynamic_array<AnimationClip*> resolved(kMemTempAlloc);
    for (const PPtr<AnimationClip>& clip : clips)
        resolved.push_back(clip.Resolve());
    return BuildAnimationSetBindings(resolved, allocator);
}

namespace
{
AnimationSet* CreateAnimationSet(uint32_t clipCount, RuntimeBaseAllocator& allocator)
{
    AnimationSet* set = new (allocator.Allocate(sizeof(AnimationSet), 8)) AnimationSet{clipCount, nullptr, nullptr, -1, -1, 0};
    if (clipCount > 0)
    {
        set->clips = static_cast<AnimationSetClip*>(allocator.Allocate(sizeof(AnimationSetClip) * clipCount, 8));
        memset(set->clips, 0, sizeof(AnimationSetClip) * clipCount);
    }
    return set;
}

void DestroyAnimationSet(AnimationSet* set, RuntimeBaseAllocator& allocator)
{
    if (set == nullptr)
        return;
    for (uint32_t i = 0; i < set->clipCount; ++i)
    {
        AnimationSetClip& entry = set->clips[i];
        for (int16_t* array : {entry.positionCurves, entry.quaternionCurves, entry.eulerCurves, entry.eulerOrders, entry.scaleCurves, entry.floatCurves,
                               entry.intCurves, entry.intIsObjectReference})
            Free(allocator, array);
    }
    Free(allocator, set->clips);
    DestroyValueArrayConstant(set->values, allocator);
    allocator.Deallocate(set);
}
} // namespace

AnimationSetBindings* BuildAnimationSetBindings(const dynamic_array<AnimationClip*>& clips, RuntimeBaseAllocator& allocator)
{
    const uint32_t clipCount = uint32_t(clips.size());
    AnimationSet* set = CreateAnimationSet(clipCount, allocator);
    set->objectReferenceStride = 4;
    dynamic_array<ClipCurves> curves(kMemTempAlloc);
    for (uint32_t i = 0; i < clipCount; ++i)
    {
        set->clips[i].clip = clips[i];
        curves.push_back(CurvesOf(clips[i]));
        if (curves[i].muscle == nullptr)
            continue;
        set->clips[i].objectReferenceMapping = &clips[i]->GetBindingConstant().pptrCurveMapping;
        if (HasMotionCurves(*curves[i].muscle) || HasRootCurves(*curves[i].muscle))
            set->anyRootMotion = 1;
    }

    // Which bindings are animated somewhere and which hold one constant in every clip.
    core::hash_map<GenericBinding, int32_t, BindingHash, SameBinding> unique(kMemTempAlloc);
    dynamic_array<BindingState> states(kMemTempAlloc);
    for (const ClipCurves& clip : curves)
    {
        if (clip.muscle == nullptr)
            continue;
        uint32_t first = 0;
        for (const GenericBinding& binding : *clip.bindings)
        {
            auto inserted = unique.insert(binding, int32_t(states.size()));
            if (inserted.second)
            {
                states.push_back(BindingState());
                states.back().binding = binding;
            }
            MarkConstancy(states[size_t(inserted.first->second)], binding, clip, first);
            first += uint32_t(CurveCountOfAttribute(binding));
        }
    }
    std::sort(states.begin(), states.end(), Before);
    for (size_t i = 0; i < states.size(); ++i)
        unique.find(states[i].binding)->second = int32_t(i);

    uint32_t positions = 0, rotations = 0, scales = 0, floats = 0, discrete = 0, references = 0;
    for (BindingState& state : states)
    {
        const GenericBinding& b = state.binding;
        if (IsTransformBinding(b))
        {
            if (b.attribute == kTransformPositionAttribute)
                state.kind = kValuePosition, state.slot = int32_t(positions++);
            else if (b.attribute == kTransformScaleAttribute)
                state.kind = kValueScale, state.slot = int32_t(scales++);
            else if (IsRotation(b.attribute))
                state.kind = kValueQuaternion, state.slot = int32_t(rotations++);
        }
        else if (b.isDiscreteCurve)
            state.kind = kValueInt, state.slot = int32_t(discrete++);
        else if (!b.isPPtrCurve)
            state.kind = kValueFloat, state.slot = int32_t(floats++);
    }
    for (BindingState& state : states)
        if (!IsTransformBinding(state.binding) && !state.binding.isDiscreteCurve && state.binding.isPPtrCurve)
            state.kind = kValueInt, state.slot = int32_t(discrete + references++);

    AnimationSetBindings* out = new (allocator.Allocate(sizeof(AnimationSetBindings), 8)) AnimationSetBindings();
    out->floatBindings = AllocateArray<GenericBinding>(allocator, floats);
    out->discreteBindings = AllocateArray<GenericBinding>(allocator, discrete);
    out->objectReferenceBindings = AllocateArray<GenericBinding>(allocator, references);
    const uint32_t transformCount = positions + rotations + scales;
    out->transformBindings = AllocateArray<TransformBindingKey>(allocator, transformCount);
    dynamic_array<float> constants(kMemTempAlloc);
    for (const BindingState& state : states)
    {
        const GenericBinding& b = state.binding;
        if (state.kind == kValueFloat)
            out->floatBindings[out->floatBindingCount++] = b;
        else if (state.kind == kValueInt && !b.isPPtrCurve)
            out->discreteBindings[out->discreteBindingCount++] = b;
        else if (state.kind == kValueInt)
            out->objectReferenceBindings[out->objectReferenceBindingCount++] = b;
        else if (state.kind != kNoSlotKind)
        {
            out->transformBindings[out->transformBindingCount++] = {b.path, b.attribute};
            if (state.constancy == kConstancyAnimated)
                out->animatedTransformCount = int64_t(out->transformBindingCount);
            else
                constants.insert(constants.end(), state.constants, state.constants + CurveCountOfAttribute(b));
        }
    }
    out->constantValueCount = constants.size();
    out->constantValues = AllocateArray<float>(allocator, constants.size());
    if (!constants.empty())
        std::copy(constants.begin(), constants.end(), out->constantValues);

    // Per clip: slot to curve index.
    const uint32_t ints = discrete + references;
    for (uint32_t i = 0; i < clipCount; ++i)
    {
        const ClipCurves& clip = curves[i];
        if (clip.muscle == nullptr)
            continue;
        AnimationSetClip& entry = set->clips[i];
        entry.positionCurves = Int16Array(allocator, positions, -1);
        entry.quaternionCurves = Int16Array(allocator, rotations, -1);
        entry.eulerCurves = Int16Array(allocator, rotations, -1);
        entry.eulerOrders = Int16Array(allocator, rotations, 0);
        entry.scaleCurves = Int16Array(allocator, scales, -1);
        entry.floatCurves = Int16Array(allocator, floats, -1);
        entry.intCurves = Int16Array(allocator, ints, -1);
        entry.intIsObjectReference = Int16Array(allocator, ints, 0);
        uint32_t first = 0, evaluated = 0;
        for (const GenericBinding& binding : *clip.bindings)
        {
            const BindingState& state = states[size_t(unique.find(binding)->second)];
            const int16_t curve = int16_t(first);
            switch (state.kind)
            {
                case kValueFloat:
                    entry.floatCurves[state.slot] = curve;
                    break;
                case kValueInt:
                    entry.intCurves[state.slot] = curve;
                    entry.intIsObjectReference[state.slot] = binding.isPPtrCurve ? 1 : 0;
                    break;
                case kValuePosition:
                    entry.positionCurves[state.slot] = curve;
                    break;
                case kValueQuaternion:
                    if (binding.attribute == kTransformEulerAttribute)
                    {
                        entry.eulerCurves[state.slot] = curve;
                        entry.eulerOrders[state.slot] = binding.customType;
                    }
                    else
                        entry.quaternionCurves[state.slot] = curve;
                    break;
                case kValueScale:
                    entry.scaleCurves[state.slot] = curve;
                    break;
                default:
                    break;
            }
            first += uint32_t(CurveCountOfAttribute(binding));
            if (state.constancy == kConstancyAnimated)
                evaluated = first;
        }
        int32_t highest = 0;
        for (int32_t index : clip.muscle->m_IndexArray)
            highest = std::max(highest, index);
        entry.evaluatedCurveCount = std::max(evaluated, uint32_t(highest + 1));
    }

    ValueArrayConstant* values = CreateValueArrayConstant(0, uint32_t(out->floatBindingCount + ints + transformCount), allocator);
    ValueConstant* slot = values->m_ValueArray.Get();
    for (uint64_t k = 0; k < out->floatBindingCount; ++k)
        *slot++ = {out->floatBindings[k].attribute, kValueFloat, uint32_t(k)};
    for (uint64_t k = 0; k < out->discreteBindingCount; ++k)
        *slot++ = {out->discreteBindings[k].attribute, kValueInt, uint32_t(k)};
    for (uint64_t k = 0; k < out->objectReferenceBindingCount; ++k)
        *slot++ = {out->objectReferenceBindings[k].attribute, kValueInt, uint32_t(discrete + k)};
    for (const BindingState& state : states)
        if (IsTransformBinding(state.binding) && state.kind != kNoSlotKind)
            *slot++ = {state.binding.path, uint32_t(state.kind), uint32_t(state.slot)};
    set->values = values;
    const int32_t gravity = FindValueIndex(values, ComputeCrc32(std::string_view("GravityWeight")));
    set->gravityWeightSlot = gravity >= 0 ? int32_t(values->m_ValueArray[size_t(gravity)].m_Index) : -1;
    out->animationSet = set;
    return out;
}

void DestroyAnimationSetBindings(AnimationSetBindings* bindings, RuntimeBaseAllocator& allocator)
{
    if (bindings == nullptr)
        return;
    Free(allocator, bindings->floatBindings);
    Free(allocator, bindings->objectReferenceBindings);
    Free(allocator, bindings->discreteBindings);
    Free(allocator, bindings->transformBindings);
    Free(allocator, bindings->constantValues);
    DestroyAnimationSet(bindings->animationSet, allocator);
    allocator.Deallocate(bindings);
}
