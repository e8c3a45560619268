// Binding and sampling of the legacy Animation component: the curves of every state's clip are
// bound by key (path, class, attribute, script) below the component's transform, the
// contributing states are chosen, weighted by layer and blended into the transforms and
// properties, and additive states are applied on top.
#include <algorithm>
#include <cmath>
#include <string_view>
#include <xxhash.h>
#include "engine/animation/clips/AnimationClip.h"
#include "engine/animation/components/Animation.h"
#include "engine/animation/components/Animator.h"
#include "engine/animation/components/GenericAnimationBindingCache.h"
#include "engine/animation/components/MaterialCurveBinding.h"
#include "engine/animation/runtime/RuntimeAllocators.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/containers/HashMap.h"
#include "engine/core/hash/Crc32.h"
#include "engine/core/math/Rotation.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TransformChangeDispatch.h"
#include "engine/render/renderer/Renderer.h"

namespace
{
constexpr uint32_t kCurveKeySeed = 0x8f37154b;

struct CurveKey
{
    uint32_t hash;
    const TypeRecord* type;
    core::string path;
    core::string attribute;
    InstanceID script;
    int32_t transformKind; // 1-4 for the transform curves, 0 for a property

    bool operator==(const CurveKey& o) const
    {
        return hash == o.hash && type == o.type && path == o.path && attribute == o.attribute && script == o.script;
    }
};

struct CurveKeyHash
{
    uint32_t operator()(const CurveKey& key) const { return key.hash; }
};

// The clips' curve keys in insertion order, each with the index of its bound curve (-1 while unbound).
struct CurveKeySet
{
    core::hash_map<CurveKey, int32_t, CurveKeyHash> indices{kMemTempAlloc};
    dynamic_array<CurveKey> keys{kMemTempAlloc};
};

uint32_t XXHashText(const core::string& text)
{
    return XXH32(text.c_str(), text.size(), kCurveKeySeed);
}

// 0 and 1 are kept free for the set's empty and deleted buckets.
uint32_t ComputeCurveKeyHash(const CurveKey& key)
{
    const uint32_t hash = XXHashText(key.path) ^ XXHashText(key.attribute) ^ uint32_t(TypeOf<Transform>()->persistentTypeID);
    return hash <= 1 ? 2 : hash;
}

// The hash is kept in the clip curve the key is made for, computed on first use.
CurveKey MakeCurveKey(const core::string& path, const TypeRecord* type, const char* attribute, InstanceID script, int32_t transformKind,
                      uint32_t& cachedHash)
{
    CurveKey key{0, type, path, core::string(attribute), script, transformKind};
    if (cachedHash == 0)
        cachedHash = ComputeCurveKeyHash(key);
    key.hash = cachedHash;
    return key;
}

void InsertCurveKey(CurveKeySet& set, const CurveKey& key)
{
    if (set.indices.insert(key, -1).second)
        set.keys.push_back(key);
}

// A renderer's curves that name no field drive its materials' properties.
bool BindRendererMaterial(const CurveKey& key, Transform& target, BoundProperty& curve)
{
    const TypeRecord* renderer = TypeOf<Renderer>();
    if (key.type == nullptr || renderer == nullptr || !key.type->IsDerivedFrom(renderer))
        return false;
    Reder::Component* component = target.GetGameObject().QueryComponentByType(key.type);
    return component != nullptr && BindMaterialCurve(*static_cast<Renderer*>(component), key.attribute, curve) != kUnbound;
}

// A property curve of any other component, through the generic binding service.
bool BindGenericComponentCurve(GenericAnimationBindingCache& cache, const CurveKey& key, Transform& target, BoundProperty& curve)
{
    return cache.Bind(cache.CreateGenericBinding(key.path, key.type, key.script, key.attribute, false), target, curve) != kUnbound;
}

// A transform channel binds to the transform itself; a game object's active flag to the game
// object (the root's own too); an Animator's curves to nothing; any other attribute to a
// component's field or, on a renderer, to a material property.
bool BindCurveAttribute(GenericAnimationBindingCache& cache, const CurveKey& key, Transform& target, BoundProperty& curve)
{
    if (key.type == TypeOf<GameObject>() && key.attribute == "m_IsActive")
    {
        curve.bindingType = kBindGameObjectActive;
        curve.targetObject = &target.GetGameObject();
        curve.targetInstanceID = target.GetGameObject().GetInstanceID();
        return true;
    }
    if (key.type == TypeOf<Animator>())
        return false;
    if (key.transformKind == 0)
        return BindGenericComponentCurve(cache, key, target, curve) || BindRendererMaterial(key, target, curve);
    curve.bindingType = key.transformKind;
    curve.targetObject = &target;
    curve.targetInstanceID = target.GetInstanceID();
    return true;
}

void ReserveCurveKeySet(CurveKeySet& set)
{
    set.indices.reserve(2048);
}

// The transforms under root the curves move, each listed once with the subtree below it.
void ClearAnimatedTransformFlags(dynamic_array<Transform*>& flagged)
{
    flagged.clear();
}

void CollectAnimatedTransforms(Transform& transform, const dynamic_array<Transform*>& flagged, dynamic_array<Transform*>& out)
{
    if (std::find(flagged.begin(), flagged.end(), &transform) != flagged.end())
    {
        out.push_back(&transform);
        return;
    }
    for (int32_t i = 0; i < transform.GetChildrenCount(); ++i)
        CollectAnimatedTransforms(transform.GetChild(i), flagged, out);
}

// One curve per key, in key order; a key that does not bind leaves its curve unbound (word 0).
void BindCurveKeys(GenericAnimationBindingCache& cache, CurveKeySet& set, Transform& root, dynamic_array<BoundProperty>& curves,
                   dynamic_array<Transform*>& animatedTransforms)
{
    curves.clear();
    curves.resize_initialized(set.keys.size(), BoundProperty());
    dynamic_array<Transform*> flagged(kMemTempAlloc);
    ClearAnimatedTransformFlags(flagged);
    for (size_t i = 0; i < set.keys.size(); ++i)
    {
        const CurveKey& key = set.keys[i];
        set.indices[key] = int32_t(i);
        Transform* target = key.path.empty() ? &root : root.FindRelativeTransformWithPath(key.path.c_str(), false);
        if (target == nullptr)
            continue;
        BoundProperty& curve = curves[i];
        if (!BindCurveAttribute(cache, key, *target, curve))
            curve = BoundProperty();
        else if (key.transformKind != 0 && std::find(flagged.begin(), flagged.end(), target) == flagged.end())
            flagged.push_back(target);
    }
    animatedTransforms.clear();
    CollectAnimatedTransforms(root, flagged, animatedTransforms);
}

// Drops the unbound curves, keeping order, and points every key at its curve's new place. The
// table of new places is laid out in one heap block of exactly its size.
void CompactBoundCurves(CurveKeySet& set, dynamic_array<BoundProperty>& curves)
{
    const size_t count = curves.size();
    const size_t bytes = sizeof(int32_t) * count;
    void* block = count != 0 ? MallocWithLabel(bytes, alignof(int32_t), kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__) : nullptr;
    ravidez::memory::InPlaceAllocator layout(block, bytes);
    int32_t* moved = static_cast<int32_t*>(layout.Allocate(bytes, alignof(int32_t)));
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i)
    {
        moved[i] = -1;
        if (curves[i].bindingType == 0)
            continue;
        moved[i] = int32_t(kept);
        curves[kept++] = curves[i];
    }
    curves.resize_uninitialized(kept);
    for (const CurveKey& key : set.keys)
    {
        int32_t& index = set.indices[key];
        index = index >= 0 && size_t(index) < count ? moved[size_t(index)] : -1;
    }
    if (block != nullptr)
        FreeWithLabel(block, kMemTempAlloc);
}

// Visits every curve of the clip with its key and the curve itself.
template<class Visit>
void ForEachClipCurve(AnimationClip& clip, Visit&& visit)
{
    const TypeRecord* transform = TypeOf<Transform>();
    for (const QuaternionCurve& curve : clip.GetRotationCurves())
        visit(MakeCurveKey(curve.path, transform, "m_LocalRotation", 0, kBindTransformRotation, curve.identityHash), static_cast<const void*>(&curve.curve),
              curve.curve.GetRange());
    for (const Vector3Curve& curve : clip.GetEulerCurves())
        visit(MakeCurveKey(curve.path, transform, "m_LocalEuler", 0, kBindTransformEuler, curve.identityHash), static_cast<const void*>(&curve.curve),
              curve.curve.GetRange());
    for (const Vector3Curve& curve : clip.GetPositionCurves())
        visit(MakeCurveKey(curve.path, transform, "m_LocalPosition", 0, kBindTransformPosition, curve.identityHash), static_cast<const void*>(&curve.curve),
              curve.curve.GetRange());
    for (const Vector3Curve& curve : clip.GetScaleCurves())
        visit(MakeCurveKey(curve.path, transform, "m_LocalScale", 0, kBindTransformScale, curve.identityHash), static_cast<const void*>(&curve.curve),
              curve.curve.GetRange());
    for (const FloatCurve& curve : clip.GetFloatCurves())
        visit(MakeCurveKey(curve.path, curve.classID, curve.attribute.c_str(), curve.script.GetInstanceID(), 0, curve.identityHash),
              static_cast<const void*>(&curve.curve), curve.curve.GetRange());
}

bool IsTransformType(int32_t type)
{
    return type >= kBindTransformPosition && type <= kBindTransformEuler;
}

Quaternionf EulerDegreesToQuaternion(const Vector3f& degrees)
{
    return EulerToQuaternion(degrees * 0.017453292f, kOrderZXY);
}

Quaternionf RotationValue(const BoundProperty& bound, const void* curve, float time)
{
    if (bound.bindingType == kBindTransformEuler)
        return EulerDegreesToQuaternion(static_cast<const AnimationCurveVec3*>(curve)->Evaluate(time));
    return static_cast<const AnimationCurveQuat*>(curve)->Evaluate(time);
}

Quaternionf FirstRotationValue(const BoundProperty& bound, const void* curve)
{
    if (bound.bindingType == kBindTransformEuler)
        return EulerDegreesToQuaternion(static_cast<const AnimationCurveVec3*>(curve)->GetKey(0).value);
    return static_cast<const AnimationCurveQuat*>(curve)->GetKey(0).value;
}

Quaternionf NormalizedOrIdentity(const Quaternionf& q)
{
    const float length = std::sqrt(Dot(q, q));
    if (length < 1e-5f)
        return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    return Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}

bool IsMember(const AnimationState& state, size_t bound)
{
    return state.m_Clip != nullptr && state.IsEnabled() && state.m_Weight > 1e-4f && bound < state.m_Curves.size() && state.m_Curves[bound] != nullptr &&
           state.m_BlendMode == 0;
}

// Per-layer weights of the member states, normalised so the members' weights sum to 1.
void ComputeWeights(AnimationState* const* states, int32_t count, const bool* member, float* weights)
{
    dynamic_array<float> layerSums(kMemTempAlloc);
    dynamic_array<int32_t> groups(kMemTempAlloc);
    groups.resize_initialized(size_t(count), 0);
    int32_t group = 0;
    int32_t previousLayer = count > 0 ? states[0]->m_Layer : 0;
    layerSums.push_back(0.0f);
    for (int32_t k = 0; k < count; ++k)
    {
        if (member[k])
        {
            if (states[k]->m_Layer != previousLayer)
            {
                ++group;
                layerSums.push_back(0.0f);
            }
            layerSums[size_t(group)] += states[k]->m_Weight;
            groups[size_t(k)] = group;
            weights[k] = states[k]->m_Weight;
        }
        else
        {
            weights[k] = 0.0f;
        }
        previousLayer = states[k]->m_Layer;
    }
    dynamic_array<float> factors(kMemTempAlloc);
    float remaining = 1.0f;
    for (float sum : layerSums)
    {
        factors.push_back(remaining / std::max(sum, 1.0f));
        remaining = remaining - sum * remaining;
        if (!(remaining > 0.0f))
            remaining = 0.0f;
    }
    float total = 0.0f;
    for (int32_t k = 0; k < count; ++k)
    {
        weights[k] *= factors[size_t(groups[size_t(k)])];
        total += weights[k];
    }
    for (int32_t k = 0; k < count; ++k)
        weights[k] = total > 1e-4f ? weights[k] / total : 0.0f;
}
} // namespace

// Physics-timed components also tell the systems of animation-driven bodies about their writes.
uint64_t Animation::PhysicsChangeSystems() const
{
    return m_AnimatePhysics ? GetTransformChangeDispatch().GetSystemsOfKinds(kTransformChangeAnimation) : 0;
}

void Animation::RebuildBindings()
{
    m_BoundCurves.clear();
    m_AffectedTransforms.clear();
    GameObject* gameObject = GetGameObjectPtr();
    Transform* root = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    CurveKeySet set;
    if (root != nullptr)
    {
        ReserveCurveKeySet(set);
        for (AnimationState* state : m_AnimationStates)
            if (state->m_Clip != nullptr)
                ForEachClipCurve(*state->m_Clip, [&](const CurveKey& key, const void*, std::pair<float, float>) { InsertCurveKey(set, key); });
        BindCurveKeys(GetGenericAnimationBindingCache(), set, *root, m_BoundCurves, m_AffectedTransforms);
        CompactBoundCurves(set, m_BoundCurves);
    }
    for (AnimationState* state : m_AnimationStates)
    {
        state->m_Curves.clear();
        state->m_Curves.resize_initialized(m_BoundCurves.size(), nullptr);
        state->SetFlag(AnimationState::kOwnsCurves, true);
        if (state->m_Clip == nullptr)
            continue;
        ForEachClipCurve(*state->m_Clip, [&](const CurveKey& key, const void* curve, std::pair<float, float> range) {
            if (!std::isfinite(range.first) || !std::isfinite(range.second))
                return;
            auto it = set.indices.find(key);
            if (it == set.indices.end() || it->second < 0)
                return;
            const BoundProperty& target = m_BoundCurves[size_t(it->second)];
            if (IsTransformType(target.bindingType) && !state->ShouldMixTransform(*static_cast<Transform*>(target.targetObject)))
                return;
            state->m_Curves[size_t(it->second)] = curve;
        });
    }
    m_ActiveAnimationStateCount = 0;
    m_DirtyMask &= ~1;
}

bool Animation::BuildActiveStates()
{
    int32_t count = 0;
    bool changed = false;
    for (AnimationState* state : m_AnimationStates)
    {
        // Full slots with states left to examine: the pass runs over all states, which also
        // groups layers across resting states. The slots now hold other states than the masks
        // were built for, so the next build starts afresh.
        if (count == kMaxActiveStates)
        {
            m_ActiveAnimationStateCount = 0;
            return false;
        }
        if (state->m_Clip == nullptr || !state->IsEnabled() || !(state->m_Weight > 1e-4f) || state->m_BlendMode != 0)
            continue;
        changed = changed || m_ActiveAnimationStates[count] != state;
        m_ActiveAnimationStates[count++] = state;
    }
    if (!changed && count == m_ActiveAnimationStateCount)
        return true;
    m_ActiveAnimationStateCount = count;
    for (size_t i = 0; i < m_BoundCurves.size(); ++i)
    {
        uint32_t mask = 0;
        for (int32_t k = 0; k < count; ++k)
            if (i < m_ActiveAnimationStates[k]->m_Curves.size() && m_ActiveAnimationStates[k]->m_Curves[i] != nullptr)
                mask |= 1u << k;
        m_BoundCurves[i].stateMask = mask;
    }
    return true;
}

void Animation::BlendPass(AnimationState* const* states, int32_t count, bool fastPath)
{
    dynamic_array<uint8_t> member(kMemTempAlloc);
    dynamic_array<float> weights(kMemTempAlloc);
    member.resize_initialized(size_t(count), 0);
    weights.resize_initialized(size_t(count), 0.0f);
    uint32_t previousMask = 0;
    bool haveWeights = false;
    Object* notified = nullptr;
    const uint64_t extra = PhysicsChangeSystems();
    for (size_t i = 0; i < m_BoundCurves.size(); ++i)
    {
        const BoundProperty& bound = m_BoundCurves[i];
        bool any = false;
        for (int32_t k = 0; k < count; ++k)
        {
            member[size_t(k)] = fastPath ? ((bound.stateMask >> k) & 1u) : IsMember(*states[k], i);
            any = any || member[size_t(k)];
        }
        if (!any)
            continue;
        if (!fastPath || !haveWeights || bound.stateMask != previousMask)
        {
            ComputeWeights(states, count, reinterpret_cast<const bool*>(member.data()), weights.data());
            previousMask = bound.stateMask;
            haveWeights = true;
        }
        if (bound.bindingType == kBindTransformPosition || bound.bindingType == kBindTransformScale)
        {
            Vector3f value = Vector3f::zero;
            for (int32_t k = 0; k < count; ++k)
                if (member[size_t(k)])
                    value += static_cast<const AnimationCurveVec3*>(states[k]->m_Curves[i])->Evaluate(states[k]->m_WrappedTime) * weights[size_t(k)];
            Transform& transform = *static_cast<Transform*>(bound.targetObject);
            if (bound.bindingType == kBindTransformPosition)
                transform.SetLocalPositionExtra(value, extra);
            else
                transform.SetLocalScaleExtra(value, extra);
        }
        else if (bound.bindingType == kBindTransformRotation || bound.bindingType == kBindTransformEuler)
        {
            Quaternionf sum(0.0f, 0.0f, 0.0f, 0.0f);
            for (int32_t k = 0; k < count; ++k)
            {
                if (!member[size_t(k)])
                    continue;
                Quaternionf q = RotationValue(bound, states[k]->m_Curves[i], states[k]->m_WrappedTime);
                if (Dot(sum, q) < 0.0f)
                    q = Quaternionf(-q.x, -q.y, -q.z, -q.w);
                const float w = weights[size_t(k)];
                sum = Quaternionf(sum.x + w * q.x, sum.y + w * q.y, sum.z + w * q.z, sum.w + w * q.w);
            }
            static_cast<Transform*>(bound.targetObject)->SetLocalRotationExtra(NormalizedOrIdentity(sum), extra);
        }
        else
        {
            float value = 0.0f;
            if (bound.bindingType == kBindEnum)
            {
                // Discrete: the heaviest state's value, never a mix.
                float best = 1e-4f;
                for (int32_t k = 0; k < count; ++k)
                    if (member[size_t(k)] && weights[size_t(k)] > best)
                    {
                        best = weights[size_t(k)];
                        value = static_cast<const AnimationCurve*>(states[k]->m_Curves[i])->Evaluate(states[k]->m_WrappedTime);
                    }
            }
            else
            {
                for (int32_t k = 0; k < count; ++k)
                    if (member[size_t(k)])
                        value += weights[size_t(k)] * static_cast<const AnimationCurve*>(states[k]->m_Curves[i])->Evaluate(states[k]->m_WrappedTime);
            }
            SetMaterialCurveValue(bound, value);
            if (bound.bindingType == kBindFloat || bound.bindingType == kBindBool || bound.bindingType == kBindInt || bound.bindingType == kBindEnum)
            {
                // Each written object hears once after its run of values.
                if (notified != nullptr && notified != bound.targetObject)
                    NotifyAnimatedObject(*notified);
                notified = bound.targetObject;
            }
        }
    }
    if (notified != nullptr)
        NotifyAnimatedObject(*notified);
}

void Animation::AdditivePass()
{
    dynamic_array<AnimationState*> additive(kMemTempAlloc);
    for (AnimationState* state : m_AnimationStates)
        if (state->m_BlendMode == 1 && state->m_Clip != nullptr && state->IsEnabled() && state->m_Weight > 1e-4f)
            additive.push_back(state);
    if (additive.empty())
        return;
    const uint64_t extra = PhysicsChangeSystems();
    for (size_t i = 0; i < m_BoundCurves.size(); ++i)
    {
        const BoundProperty& bound = m_BoundCurves[i];
        if (!IsTransformType(bound.bindingType))
            continue;
        Transform& transform = *static_cast<Transform*>(bound.targetObject);
        bool contributed = false;
        if (bound.bindingType == kBindTransformPosition || bound.bindingType == kBindTransformScale)
        {
            Vector3f value = bound.bindingType == kBindTransformPosition ? transform.GetLocalPosition() : transform.GetLocalScale();
            for (AnimationState* state : additive)
            {
                if (i >= state->m_Curves.size() || state->m_Curves[i] == nullptr)
                    continue;
                const AnimationCurveVec3& curve = *static_cast<const AnimationCurveVec3*>(state->m_Curves[i]);
                const float a = std::clamp(state->m_Weight, 0.0f, 1.0f);
                value += (curve.Evaluate(state->m_WrappedTime) - curve.GetKey(0).value) * a;
                contributed = true;
            }
            if (contributed && bound.bindingType == kBindTransformPosition)
                transform.SetLocalPositionExtra(value, extra);
            else if (contributed)
                transform.SetLocalScaleExtra(value, extra);
            continue;
        }
        Quaternionf rotation = transform.GetLocalRotation();
        for (AnimationState* state : additive)
        {
            if (i >= state->m_Curves.size() || state->m_Curves[i] == nullptr)
                continue;
            const float a = std::clamp(state->m_Weight, 0.0f, 1.0f);
            const Quaternionf s = RotationValue(bound, state->m_Curves[i], state->m_WrappedTime);
            const Quaternionf r = FirstRotationValue(bound, state->m_Curves[i]);
            Quaternionf d = Conjugate(r) * s;
            if (d.w < 0.0f)
                d = Quaternionf(-d.x, -d.y, -d.z, -d.w);
            const Quaternionf scaled = NormalizedOrIdentity(Quaternionf(a * d.x, a * d.y, a * d.z, a * (d.w - 1.0f) + 1.0f));
            rotation = rotation * scaled;
            contributed = true;
        }
        if (contributed)
            transform.SetLocalRotationExtra(NormalizedOrIdentity(rotation), extra);
    }
}

void Animation::Sample()
{
    for (const BoundProperty& bound : m_BoundCurves)
    {
        // A target destroyed since binding: bind again before anything is written.
        if (FindRegisteredObject(bound.targetInstanceID) != bound.targetObject)
        {
            ClearBoundCurves();
            break;
        }
    }
    if ((m_DirtyMask & 1) != 0)
        RebuildBindings();
    if ((m_DirtyMask & 2) != 0)
    {
        std::stable_sort(m_AnimationStates.begin(), m_AnimationStates.end(), [](const AnimationState* a, const AnimationState* b) {
            if (a->m_Layer != b->m_Layer)
                return a->m_Layer > b->m_Layer;
            return std::string_view(b->m_Name.c_str(), b->m_Name.size()) < std::string_view(a->m_Name.c_str(), a->m_Name.size());
        });
        m_DirtyMask &= ~2;
        m_ActiveAnimationStateCount = 0;
        for (AnimationState*& slot : m_ActiveAnimationStates)
            slot = nullptr;
    }
    if (m_BoundCurves.empty())
        return;
    if (BuildActiveStates())
    {
        if (m_ActiveAnimationStateCount > 0)
            BlendPass(m_ActiveAnimationStates, m_ActiveAnimationStateCount, true);
    }
    else
    {
        BlendPass(m_AnimationStates.data(), int32_t(m_AnimationStates.size()), false);
    }
    AdditivePass();
    for (Transform* transform : m_AffectedTransforms)
        if (TransformHierarchy* hierarchy = transform->GetHierarchy())
            GetTransformChangeDispatch().OfferHierarchy(*hierarchy);
}
