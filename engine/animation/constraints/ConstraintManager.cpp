#include "engine/animation/constraints/ConstraintManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/objects/TransformHierarchy.h"
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/core/containers/HashMap.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/jobs/ParallelFor.h"
#include "engine/core/math/Rotation.h"
#include "engine/core/startup/RuntimeStaticPointer.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/TransformChangeDispatch.h"

namespace
{
RuntimeStatic<ConstraintManager> s_ConstraintManager(kMemAnimation, "Animation", "ConstraintManager");

constexpr float kDegreesToRadians = 0.017453292f;

int FindConstraintStep()
{
    for (int i = 0; i < kPlayerLoopStepCount; ++i)
        if (strcmp(GetPlayerLoopStepName(i), "PreLateUpdate/ConstraintManagerUpdate") == 0)
            return i;
    return -1;
}

Quaternionf EulerDegrees(const Vector3f& degrees)
{
    return EulerToQuaternion(degrees * kDegreesToRadians, kOrderZXY);
}

Quaternionf NormalizeOrIdentity(const Quaternionf& q)
{
    const float lengthSquared = SqrMagnitude(q);
    return lengthSquared > 1e-30f ? q / std::sqrt(lengthSquared) : Quaternionf::identity();
}

Vector3f NormalizeOrZero(const Vector3f& v)
{
    const float lengthSquared = SqrMagnitude(v);
    return lengthSquared > 1e-30f ? v / std::sqrt(lengthSquared) : Vector3f::zero;
}

// Component-wise blend from a towards b along the shorter arc, normalised.
Quaternionf BlendRotation(const Quaternionf& a, Quaternionf b, float t)
{
    if (Dot(a, b) < 0.0f)
        b = b * -1.0f;
    return NormalizeOrIdentity(Quaternionf(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z), a.w + t * (b.w - a.w)));
}

Vector3f MaskAxes(const Vector3f& value, const Vector3f& current, int32_t axes)
{
    return Vector3f((axes & 1) ? value.x : current.x, (axes & 2) ? value.y : current.y, (axes & 4) ? value.z : current.z);
}

Quaternionf MaskRotationAxes(const Quaternionf& value, const Quaternionf& current, int32_t axes)
{
    if ((axes & 7) == 7)
        return value;
    const Vector3f mixed = MaskAxes(QuaternionToEuler(value, kOrderZXY), QuaternionToEuler(current, kOrderZXY), axes);
    return EulerToQuaternion(mixed, kOrderZXY);
}

// Normalised weights: one source keeps its own weight, several are divided by their sum.
void NormaliseWeights(const dynamic_array<float>& raw, float sum, dynamic_array<float>& out)
{
    out.resize_uninitialized(raw.size());
    for (size_t i = 0; i < raw.size(); ++i)
        out[i] = raw.size() == 1 ? raw[i] : raw[i] / sum;
}

Quaternionf BlendSourceRotations(const Quaternionf* rotations, const dynamic_array<float>& weights)
{
    Quaternionf running = Quaternionf::identity();
    bool first = true;
    for (size_t i = 0; i < weights.size(); ++i)
    {
        if (weights[i] < 1e-6f)
            continue;
        Quaternionf q = rotations[i];
        if (first)
        {
            running = q;
            first = false;
            continue;
        }
        if (Dot(q, running) < 0.0f)
            q = q * -1.0f;
        running = NormalizeOrIdentity(Quaternionf(running.x + weights[i] * (q.x - running.x), running.y + weights[i] * (q.y - running.y),
                                                  running.z + weights[i] * (q.z - running.z), running.w + weights[i] * (q.w - running.w)));
    }
    return NormalizeOrIdentity(running);
}

// Turns from onto to (unit vectors); a half turn about a perpendicular axis for opposite ones.
Quaternionf FromTo(const Vector3f& from, const Vector3f& to)
{
    const float d = Dot(from, to);
    if (d >= 1.0f)
        return Quaternionf::identity();
    if (d <= -0.999999f)
    {
        Vector3f axis = Cross(Vector3f(1.0f, 0.0f, 0.0f), from);
        if (SqrMagnitude(axis) < 1e-6f)
            axis = Cross(Vector3f(0.0f, 1.0f, 0.0f), from);
        axis = NormalizeOrZero(axis);
        return Quaternionf(axis.x, axis.y, axis.z, 0.0f);
    }
    const Vector3f c = Cross(from, to);
    return NormalizeOrIdentity(Quaternionf(c.x, c.y, c.z, 1.0f + d));
}

Vector3f ToParentPosition(const ConstraintJobRecord& r, const Vector3f& world)
{
    return r.hasParent ? r.parentWorldToLocal.MultiplyPoint3(world) : world;
}

Quaternionf ToParentRotation(const ConstraintJobRecord& r, const Quaternionf& world)
{
    return r.hasParent ? NormalizeOrIdentity(Conjugate(r.parentWorldRotation) * world) : world;
}

float FiniteOr(float value, float fallback)
{
    return std::isfinite(value) ? value : fallback;
}

void EvaluateConstraintsJob(void* userData, uint32_t index);

struct ConstraintJobData
{
    ParallelForRange ranges[kMaxParallelForJobs];
    const ConstraintJobRecord* records;
    ConstraintResult* results;
};

void EvaluateConstraintsJob(void* userData, uint32_t index)
{
    ConstraintJobData& data = *static_cast<ConstraintJobData*>(userData);
    const ParallelForRange& range = data.ranges[index];
    for (int64_t i = range.first; i < range.first + range.count; ++i)
        ConstraintManager::EvaluateConstraint(data.records[i], data.results[i]);
}

// Evaluable constraints of a GameObject (active with a source), enabled or not: a disabled one
// still orders the others.
void CollectConstraintsOf(GameObject& gameObject, dynamic_array<ConstraintBehaviour*>& out)
{
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        ConstraintBehaviour* constraint = dynamic_cast<ConstraintBehaviour*>(&gameObject.GetComponentAtIndex(i));
        if (constraint != nullptr && constraint->IsEvaluable())
            out.push_back(constraint);
    }
}

void CollectInSubtree(Transform& transform, dynamic_array<ConstraintBehaviour*>& out)
{
    GameObject& gameObject = transform.GetGameObject();
    if (!gameObject.IsActive())
        return;
    CollectConstraintsOf(gameObject, out);
    for (int32_t i = 0; i < transform.GetChildrenCount(); ++i)
        CollectInSubtree(transform.GetChild(i), out);
}

template<class T>
bool AddUnique(dynamic_array<T>& set, const T& value)
{
    if (std::find(set.begin(), set.end(), value) != set.end())
        return false;
    set.push_back(value);
    return true;
}
} // namespace

ConstraintManager& GetConstraintManager()
{
    return *s_ConstraintManager.GetOrCreate();
}

void InitializeConstraintModule()
{
    GetConstraintManager();
}

void ConstraintManagerUpdate()
{
    GetConstraintManager().Update();
}

ConstraintManager::ConstraintManager()
{
    const int step = FindConstraintStep();
    if (step >= 0)
        GetPlayerLoopStepTable().nativeSteps[step] = &ConstraintManagerUpdate;
}

ConstraintManager::~ConstraintManager()
{
    const int step = FindConstraintStep();
    if (step >= 0)
        GetPlayerLoopStepTable().nativeSteps[step] = nullptr;
}

void ConstraintManager::Update()
{
    m_Gathered.clear();
    CommonUpdate(static_cast<UpdateFunction>(&ConstraintBehaviour::Gather));
    if (m_Gathered.empty())
        return;
    const size_t count = m_Gathered.size();

    // Among constraints of one GameObject, the one gathered first goes first.
    dynamic_array<std::pair<GameObject*, int32_t>> counters(kMemTempAlloc);
    for (size_t i = count; i-- > 0;)
    {
        GameObject* gameObject = m_Gathered[i].constraint->GetGameObjectPtr();
        auto found = std::find_if(counters.begin(), counters.end(), [&](const auto& pair) { return pair.first == gameObject; });
        if (found == counters.end())
        {
            counters.push_back({gameObject, 0});
            found = counters.end() - 1;
        }
        m_Gathered[i].depth = ++found->second;
    }

    // Parents before children: each entry outweighs the constraints below it.
    dynamic_array<int32_t> weights(kMemTempAlloc);
    dynamic_array<ConstraintBehaviour*> collected(kMemTempAlloc);
    for (Entry& entry : m_Gathered)
    {
        collected.clear();
        if (Transform* transform = entry.constraint->GetGameObject().GetTransform())
            CollectInSubtree(*transform, collected);
        for (ConstraintBehaviour* other : collected)
            if (other->GetGameObjectPtr() != entry.constraint->GetGameObjectPtr())
                ++entry.depth;
        weights.push_back(entry.depth);
    }

    // Sources before their users: what an entry depends on gets its weight added.
    dynamic_array<ConstraintSource> sources(kMemTempAlloc);
    dynamic_array<ConstraintBehaviour*> pending(kMemTempAlloc);
    for (size_t e = 0; e < count; ++e)
    {
        collected.clear();
        pending.clear();
        pending.push_back(m_Gathered[e].constraint);
        while (!pending.empty())
        {
            ConstraintBehaviour* current = pending.back();
            pending.pop_back();
            sources.clear();
            current->GetSources(sources);
            for (const ConstraintSource& source : sources)
            {
                Transform* transform = source.sourceTransform.Resolve();
                for (; transform != nullptr; transform = transform->GetParent())
                {
                    if (!transform->GetGameObject().IsActive())
                        continue;
                    dynamic_array<ConstraintBehaviour*> found(kMemTempAlloc);
                    CollectConstraintsOf(transform->GetGameObject(), found);
                    for (ConstraintBehaviour* dependency : found)
                        if (AddUnique(collected, dependency))
                            pending.push_back(dependency);
                }
            }
        }
        for (ConstraintBehaviour* dependency : collected)
            for (Entry& entry : m_Gathered)
                if (entry.constraint == dependency)
                    entry.depth += weights[e];
    }

    std::sort(m_Gathered.begin(), m_Gathered.end(), [](const Entry& a, const Entry& b) { return a.depth > b.depth; });

    dynamic_array<ConstraintJobRecord> records(kMemTempJobAlloc);
    dynamic_array<ConstraintResult> results(kMemTempJobAlloc);
    for (size_t first = 0; first < count;)
    {
        size_t last = first;
        while (last < count && m_Gathered[last].depth == m_Gathered[first].depth)
            ++last;
        records.clear();
        records.resize_initialized(last - first);
        for (size_t i = first; i < last; ++i)
            BuildRecord(*m_Gathered[i].constraint, records[i - first]);
        results.clear();
        results.resize_initialized(records.size(), ConstraintResult{});

        ConstraintJobData data{};
        data.records = records.data();
        data.results = results.data();
        const int jobs = SetupParallelForJobCount(data.ranges, int64_t(records.size()), 1);
        ScheduleJobForEach(m_Fence, &EvaluateConstraintsJob, &data, uint32_t(jobs));
        SyncFence(m_Fence);

        for (size_t i = 0; i < records.size(); ++i)
        {
            const ConstraintJobRecord& record = records[i];
            const ConstraintResult& result = results[i];
            TransformHierarchy& hierarchy = *record.constrained.hierarchy;
            const TransformTRS& current = hierarchy.m_LocalTransforms[record.constrained.index];
            const Vector3f position = (result.flags & 1) ? result.position : current.position;
            const Quaternionf rotation = (result.flags & 2) ? result.rotation : current.rotation;
            const Vector3f scale = (result.flags & 4) ? result.scale : current.scale;
            if (hierarchy.SetLocalTRS(record.constrained.index, position, rotation, scale, 0))
                GetTransformChangeDispatch().OfferHierarchy(hierarchy);
        }
        first = last;
    }
    m_Gathered.clear();
}

void ConstraintManager::BuildRecord(ConstraintBehaviour& constraint, ConstraintJobRecord& r) const
{
    const ConstraintSettings& s = constraint.GetSettings();
    const int32_t mode = constraint.GetOffsetMode();
    const bool locked = constraint.IsLocked();
    const bool restValues = mode == 0;
    const bool useOffset = (locked && mode == 0) || mode == 3;
    const bool useAxes = locked && mode == 0;
    r.kind = constraint.GetConstraintKind();
    if (s.isLookAt)
    {
        r.translationAtRest = Vector3f::zero;
        r.rotationAtRest = locked && mode == 0 ? s.rotationAtRest : Vector3f::zero;
        r.scaleAtRest = Vector3f::one;
        r.translationOffset = Vector3f::zero;
        r.rotationOffset = useOffset ? s.rotationOffset : Vector3f::zero;
        r.scaleOffset = Vector3f::one;
        r.weight = constraint.GetWeight();
        r.translationAxes = r.scaleAxes = 7;
        r.rotationAxes = 7;
        r.aimVector = Vector3f(0.0f, 0.0f, 1.0f);
        r.upVector = s.upVector;
        r.worldUpType = s.useUpObject ? 1 : 0;
    }
    else
    {
        r.translationAtRest = restValues ? s.translationAtRest : Vector3f::zero;
        r.rotationAtRest = restValues ? s.rotationAtRest : Vector3f::zero;
        r.scaleAtRest = restValues ? s.scaleAtRest : Vector3f::one;
        r.translationOffset = useOffset ? s.translationOffset : Vector3f::zero;
        r.rotationOffset = useOffset ? s.rotationOffset : Vector3f::zero;
        r.scaleOffset = useOffset ? s.scaleOffset : Vector3f::one;
        r.weight = mode == 2 ? 1.0f : std::clamp(constraint.GetWeight(), 0.0f, 1.0f);
        r.translationAxes = useAxes ? s.translationAxes : 7;
        r.rotationAxes = useAxes ? s.rotationAxes : 7;
        r.scaleAxes = useAxes ? s.scaleAxes : 7;
        r.aimVector = s.aimVector;
        r.upVector = s.upVector;
        r.worldUpType = s.worldUpType;
    }
    r.worldUpVector = s.worldUpVector;
    Transform* worldUp = s.worldUpObject.Resolve();
    r.hasWorldUpObject = worldUp != nullptr;
    if (worldUp != nullptr)
        worldUp->GetPositionAndRotation(r.worldUpPosition, r.worldUpRotation);

    dynamic_array<ConstraintSource> sources(kMemTempAlloc);
    constraint.GetSources(sources);
    for (size_t i = 0; i < sources.size(); ++i)
    {
        Transform* source = sources[i].sourceTransform.Resolve();
        if (source == nullptr)
            continue;
        source->GetTransformAccess();
        ConstraintJobRecord::SourceWorld world;
        source->GetPositionAndRotation(world.position, world.rotation);
        world.scale = source->GetLossyScale();
        r.sources.push_back(world);
        r.weights.push_back(sources[i].weight);
        const bool parentKind = r.kind == kConstraintParent;
        r.translationOffsets.push_back(parentKind && i < s.translationOffsets.size() ? s.translationOffsets[i] : Vector3f::zero);
        r.rotationOffsets.push_back(parentKind && i < s.rotationOffsets.size() ? s.rotationOffsets[i] : Vector3f::zero);
    }

    Transform& own = *constraint.GetGameObject().GetTransform();
    r.constrained = own.GetTransformAccess();
    r.ownWorldPosition = own.GetPosition();
    r.localPosition = own.GetLocalPosition();
    r.localRotation = own.GetLocalRotation();
    r.localScale = own.GetLocalScale();
    Transform* parent = own.GetParent();
    r.hasParent = parent != nullptr;
    r.ancestorScales.clear();
    if (parent != nullptr)
    {
        r.parentWorldToLocal = parent->GetWorldToLocalMatrix();
        r.parentWorldRotation = parent->GetRotation();
        for (Transform* t = parent; t != nullptr; t = t->GetParent())
            r.ancestorScales.push_back(t->GetLocalScale());
    }
}

void ConstraintManager::EvaluateConstraint(const ConstraintJobRecord& r, ConstraintResult& out)
{
    static const int32_t kFlags[] = {0, 1, 2, 4, 3, 0, 2};
    const int32_t flags = r.kind >= 0 && r.kind <= 6 ? kFlags[r.kind] : 0;
    float sum = 0.0f;
    for (float w : r.weights)
        sum += w;
    out.flags = flags;
    if (r.sources.empty() || sum == 0.0f)
    {
        out.position = r.translationAtRest;
        out.rotation = EulerDegrees(r.rotationAtRest);
        out.scale = r.scaleAtRest;
        return;
    }
    dynamic_array<float> weights(kMemTempJobAlloc);
    NormaliseWeights(r.weights, sum, weights);
    const size_t n = r.sources.size();

    switch (r.kind)
    {
    case kConstraintPosition:
    {
        Vector3f target = Vector3f::zero;
        for (size_t i = 0; i < n; ++i)
            target += r.sources[i].position * weights[i];
        target = ToParentPosition(r, target);
        const Vector3f value = r.translationAtRest + ((target + r.translationOffset) - r.translationAtRest) * r.weight;
        out.position = MaskAxes(value, r.localPosition, r.translationAxes);
        break;
    }
    case kConstraintRotation:
    {
        dynamic_array<Quaternionf> rotations(kMemTempJobAlloc);
        for (const auto& source : r.sources)
            rotations.push_back(source.rotation);
        Quaternionf value = ToParentRotation(r, BlendSourceRotations(rotations.data(), weights));
        value = NormalizeOrIdentity(value * EulerDegrees(r.rotationOffset));
        value = BlendRotation(EulerDegrees(r.rotationAtRest), value, r.weight);
        out.rotation = MaskRotationAxes(value, r.localRotation, r.rotationAxes);
        break;
    }
    case kConstraintScale:
    {
        Vector3f target = Vector3f::one;
        for (size_t i = 0; i < n; ++i)
        {
            const float exponent = r.weights[i] / sum;
            target.x *= std::pow(std::fabs(r.sources[i].scale.x), exponent);
            target.y *= std::pow(std::fabs(r.sources[i].scale.y), exponent);
            target.z *= std::pow(std::fabs(r.sources[i].scale.z), exponent);
        }
        // One ancestor at a time: only an ancestor's own tiny scale zeroes its axis.
        for (const Vector3f& ancestor : r.ancestorScales)
            for (int axis = 0; axis < 3; ++axis)
                target[axis] = std::fabs(ancestor[axis]) < 1e-9f ? 0.0f : target[axis] / ancestor[axis];
        const float exponent = float(n) / sum;
        for (int axis = 0; axis < 3; ++axis)
        {
            float factor = std::pow(std::fabs(r.scaleOffset[axis]), exponent);
            if (n % 2 == 1 && r.scaleOffset[axis] < 0.0f)
                factor = -factor;
            target[axis] = FiniteOr(target[axis] * factor, 1.0f);
        }
        const Vector3f value = r.scaleAtRest + (target - r.scaleAtRest) * r.weight;
        out.scale = MaskAxes(value, r.localScale, r.scaleAxes);
        break;
    }
    case kConstraintParent:
    {
        Vector3f position = Vector3f::zero;
        dynamic_array<Quaternionf> rotations(kMemTempJobAlloc);
        for (size_t i = 0; i < n; ++i)
        {
            const auto& source = r.sources[i];
            position += (source.position + RotateVectorByQuat(source.rotation, Scale(source.scale, r.translationOffsets[i]))) * weights[i];
            rotations.push_back(NormalizeOrIdentity(source.rotation * NormalizeOrIdentity(EulerDegrees(r.rotationOffsets[i]))));
        }
        const Vector3f localPosition = ToParentPosition(r, position);
        const Quaternionf localRotation = ToParentRotation(r, BlendSourceRotations(rotations.data(), weights));
        out.position = MaskAxes(r.translationAtRest + (localPosition - r.translationAtRest) * r.weight, r.localPosition, r.translationAxes);
        out.rotation = MaskRotationAxes(BlendRotation(EulerDegrees(r.rotationAtRest), localRotation, r.weight), r.localRotation, r.rotationAxes);
        break;
    }
    case kConstraintAim:
    {
        Vector3f target = Vector3f::zero;
        for (size_t i = 0; i < n; ++i)
            target += r.sources[i].position * weights[i];
        const Vector3f direction = NormalizeOrZero(target - r.ownWorldPosition);
        Vector3f worldUp = Vector3f::zero;
        switch (r.worldUpType)
        {
        case 0: worldUp = Vector3f(0.0f, 1.0f, 0.0f); break;
        case 1: worldUp = r.hasWorldUpObject ? NormalizeOrZero(r.worldUpPosition - r.ownWorldPosition) : Vector3f::zero; break;
        case 2: worldUp = r.hasWorldUpObject ? RotateVectorByQuat(r.worldUpRotation, r.worldUpVector) : Vector3f::zero; break;
        case 3: worldUp = r.worldUpVector; break;
        default: break;
        }
        Quaternionf aim = FromTo(NormalizeOrZero(r.aimVector), direction);
        const Vector3f projectedUp = worldUp - direction * Dot(worldUp, direction);
        if (SqrMagnitude(projectedUp) > 1e-12f)
        {
            const Vector3f turnedUp = RotateVectorByQuat(aim, r.upVector);
            const Vector3f projectedTurned = NormalizeOrZero(turnedUp - direction * Dot(turnedUp, direction));
            Quaternionf twist = FromTo(projectedTurned, NormalizeOrZero(projectedUp));
            if (std::fabs(twist.w) <= 1e-6f)
                twist = Quaternionf(direction.x, direction.y, direction.z, 0.0f);
            aim = NormalizeOrIdentity(twist * aim);
        }
        Quaternionf value = NormalizeOrIdentity(ToParentRotation(r, aim) * EulerDegrees(r.rotationOffset));
        value = BlendRotation(EulerDegrees(r.rotationAtRest), value, r.weight);
        out.rotation = MaskRotationAxes(value, r.localRotation, r.rotationAxes);
        break;
    }
    default: break;
    }
}
