// The scene's step: velocities, pairs through the filter shader, contacts, a sequential-impulse
// solver, positions and sleep; reports wait for fetchResults. One fixed order keeps it deterministic.
#include <algorithm>
#include <utility>
#include <cstring>
#include <set>
#include "platform/linux/physx/PhysXStandIn.h"

namespace physx
{
namespace standin
{
namespace
{
// Bounds the look-ahead of speculative contacts for very fast bodies.
constexpr float kMaxSpeculativeDistance = 1.0f;
class StepTask final : public PxBaseTask
{
public:
    StepTask(SceneImpl& s, float d) : scene(s), dt(d) {}
    void run() override { scene.Step(dt); }
    const char* getName() const override { return "PhysXStandIn.Step"; }
    void release() override
    {
        SceneImpl& s = scene;
        delete this;
        s.FinishStep();
    }
    SceneImpl& scene;
    float dt;
};

float Combine(float a, float b) { return (a + b) * 0.5f; }

PxVec3 InvInertiaTimes(const ActorState& body, const PxVec3& v)
{
    if (!body.awake())
        return {};
    const PxQuat frame = body.pose.q * body.cmass.q;
    return frame.rotate(body.invInertia.multiply(frame.rotateInv(v)));
}

void ApplyLocks(ActorState& body)
{
    for (int i = 0; i < 3; ++i)
    {
        if (body.lockFlags & (1 << i))
            body.linearVelocity[i] = 0;
        if (body.lockFlags & (1 << (i + 3)))
            body.angularVelocity[i] = 0;
    }
}

// Contacts and joints may spin a body up again after its forces: it turns at most this fast.
void ClampAngularVelocity(ActorState& body)
{
    const float w = body.angularVelocity.magnitude();
    if (w > body.maxAngularVelocity && w > 0)
        body.angularVelocity *= body.maxAngularVelocity / w;
}

PxFilterObjectAttributes AttributesOf(const ShapeImpl& shape)
{
    PxFilterObjectAttributes a = shape.actor->dynamic ? PxFilterObjectType::eRIGID_DYNAMIC : PxFilterObjectType::eRIGID_STATIC;
    if (shape.actor->kinematic())
        a |= PxFilterObjectFlag::eKINEMATIC;
    if (shape.flags.isSet(PxShapeFlag::eTRIGGER_SHAPE))
        a |= PxFilterObjectFlag::eTRIGGER;
    return a;
}

std::set<const SceneImpl*>& LiveScenes()
{
    static std::set<const SceneImpl*> s_Scenes;
    return s_Scenes;
}

bool Overlap(const PxBounds3& a, const PxBounds3& b)
{
    for (int i = 0; i < 3; ++i)
        if (a.maximum[i] < b.minimum[i] || b.maximum[i] < a.minimum[i])
            return false;
    return true;
}
} // namespace

SceneImpl::SceneImpl(const PxSceneDesc& desc)
    : gravity(desc.gravity), filterShader(desc.filterShader ? desc.filterShader : &PxDefaultSimulationFilterShader),
      eventCallback(desc.simulationEventCallback), dispatcher(desc.cpuDispatcher), sceneFlags(desc.flags), bounceThreshold(desc.bounceThresholdVelocity),
      solverIterations(desc.solverIterations)
{
    setFilterShaderData(desc.filterShaderData, desc.filterShaderDataSize);
    LiveScenes().insert(this);
}

bool SceneImpl::IsLive(const SceneImpl* scene)
{
    return LiveScenes().count(scene) != 0;
}

void SceneImpl::ForgetShape(ShapeImpl& shape)
{
    for (std::vector<QueuedContact>* list : {&stepContacts, &queuedContacts})
        for (QueuedContact& q : *list)
            for (PxContactPair& pair : q.pairs)
                for (int side = 0; side < 2; ++side)
                    if (pair.shapes[side] == &shape)
                    {
                        pair.shapes[side] = nullptr;
                        pair.flags |= side == 0 ? PxContactPairFlag::eREMOVED_SHAPE_0 : PxContactPairFlag::eREMOVED_SHAPE_1;
                    }
    for (std::vector<PxTriggerPair>* list : {&stepTriggers, &queuedTriggers})
        for (PxTriggerPair& t : *list)
        {
            if (t.triggerShape == &shape)
            {
                t.triggerShape = nullptr;
                t.flags |= PxTriggerPairFlag::eREMOVED_SHAPE_TRIGGER;
            }
            if (t.otherShape == &shape)
            {
                t.otherShape = nullptr;
                t.flags |= PxTriggerPairFlag::eREMOVED_SHAPE_OTHER;
            }
        }
}

SceneImpl::~SceneImpl()
{
    eventCallback = nullptr;
    fetchResults(true);
    LiveScenes().erase(this);
    for (ActorState* actor : std::vector<ActorState*>(actors))
        removeActor(*actor->self, false);
}

void SceneImpl::setFilterShaderData(const void* data, PxU32 size)
{
    filterData.assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + (data ? size : 0));
}

void SceneImpl::addActor(PxRigidActor& actor)
{
    ActorState* state = StateOf(&actor);
    if (state->scene)
        return;
    state->scene = this;
    actors.push_back(state);
    for (ShapeImpl* shape : state->shapes)
        ShapeAdded(*shape);
}

void SceneImpl::removeActor(PxRigidActor& actor, bool wakeOnLostTouch)
{
    ActorState* state = StateOf(&actor);
    if (state->scene != this)
        return;
    for (ShapeImpl* shape : state->shapes)
        ShapeRemoved(*shape, wakeOnLostTouch);
    actors.erase(std::find(actors.begin(), actors.end(), state));
    activeActors.erase(std::remove(activeActors.begin(), activeActors.end(), &actor), activeActors.end());
    state->scene = nullptr;
}

void SceneImpl::ShapeAdded(ShapeImpl& shape)
{
    shape.id = nextShapeId++;
    shape.lastScene = this;
    shapes.push_back(&shape);
}

void SceneImpl::ShapeRemoved(ShapeImpl& shape, bool wakeOnLostTouch)
{
    if (wakeOnLostTouch)
        WakeBodiesTouching(shape);
    ReportLostPairsOf(shape, true);
    shapes.erase(std::remove(shapes.begin(), shapes.end(), &shape), shapes.end());
}

// A body resting on the shape would otherwise sleep on in the air.
void SceneImpl::WakeBodiesTouching(ShapeImpl& shape)
{
    for (auto& [key, pair] : pairs)
    {
        if (!pair.touching || pair.trigger || (pair.shapes[0] != &shape && pair.shapes[1] != &shape))
            continue;
        ActorState* other = (pair.shapes[0] == &shape ? pair.shapes[1] : pair.shapes[0])->actor;
        if (other != nullptr && other->movable())
        {
            other->sleeping = false;
            other->sleepTimer = 0;
        }
    }
}

// Pairs of a removed shape that were touching are reported lost at the next fetch, flagged removed.
void SceneImpl::ReportLostPairsOf(ShapeImpl& shape, bool removed)
{
    for (auto it = pairs.begin(); it != pairs.end();)
    {
        PairState& pair = it->second;
        if (pair.shapes[0] != &shape && pair.shapes[1] != &shape)
        {
            ++it;
            continue;
        }
        const int side = pair.shapes[0] == &shape ? 0 : 1;
        if (pair.touching && pair.trigger)
        {
            PxTriggerPair t;
            t.triggerShape = pair.shapes[0]->flags.isSet(PxShapeFlag::eTRIGGER_SHAPE) ? pair.shapes[0] : pair.shapes[1];
            t.otherShape = t.triggerShape == pair.shapes[0] ? pair.shapes[1] : pair.shapes[0];
            t.triggerActor = t.triggerShape->getActor();
            t.otherActor = t.otherShape->getActor();
            t.status = PxPairFlag::eNOTIFY_TOUCH_LOST;
            if (removed)
                t.flags = (t.triggerShape == &shape) ? PxTriggerPairFlag::eREMOVED_SHAPE_TRIGGER : PxTriggerPairFlag::eREMOVED_SHAPE_OTHER;
            queuedTriggers.push_back(t);
        }
        else if (pair.touching && pair.pairFlags.isSet(PxPairFlag::eNOTIFY_TOUCH_LOST))
        {
            QueuedContact q;
            q.header.actors[0] = pair.shapes[0]->getActor();
            q.header.actors[1] = pair.shapes[1]->getActor();
            PxContactPair p;
            p.shapes[0] = pair.shapes[0];
            p.shapes[1] = pair.shapes[1];
            p.events = PxPairFlag::eNOTIFY_TOUCH_LOST;
            p.flags = PxContactPairFlag::eACTOR_PAIR_LOST_TOUCH;
            if (removed)
                p.flags |= side == 0 ? PxContactPairFlag::eREMOVED_SHAPE_0 : PxContactPairFlag::eREMOVED_SHAPE_1;
            q.pairs.push_back(p);
            q.points.emplace_back();
            queuedContacts.push_back(std::move(q));
        }
        it = pairs.erase(it);
    }
}

void SceneImpl::resetFiltering(PxRigidActor& actor)
{
    for (auto& [key, pair] : pairs)
        if (pair.shapes[0]->actor->self == &actor || pair.shapes[1]->actor->self == &actor)
            pair.filtered = false;
}

bool SceneImpl::simulate(PxReal elapsedTime, PxBaseTask* completionTask)
{
    if (simulating || elapsedTime <= 0)
        return false;
    simulating = true;
    completion = completionTask;
    {
        std::lock_guard<std::mutex> lock(mutex);
        stepDone = false;
    }
    StepTask* task = new StepTask(*this, elapsedTime);
    if (dispatcher)
        dispatcher->submitTask(*task);
    else
    {
        task->run();
        task->release();
    }
    return true;
}

void SceneImpl::FinishStep()
{
    // The completion task runs on the thread that finished the step, before results are ready.
    if (PxBaseTask* task = std::exchange(completion, nullptr))
    {
        task->run();
        task->release();
    }
    std::lock_guard<std::mutex> lock(mutex);
    stepDone = true;
    done.notify_all();
}

bool SceneImpl::checkResults(bool block)
{
    std::unique_lock<std::mutex> lock(mutex);
    if (block)
        done.wait(lock, [this] { return stepDone; });
    return stepDone;
}

bool SceneImpl::fetchResults(bool block, PxU32* errorState)
{
    if (errorState)
        *errorState = 0;
    if (!checkResults(block))
        return false;
    simulating = false;
    // The step's reports first, then whatever was queued by hand or by removals.
    std::vector<QueuedContact> contacts;
    contacts.swap(stepContacts);
    for (QueuedContact& q : queuedContacts)
        contacts.push_back(std::move(q));
    queuedContacts.clear();
    std::vector<PxTriggerPair> triggers;
    triggers.swap(stepTriggers);
    triggers.insert(triggers.end(), queuedTriggers.begin(), queuedTriggers.end());
    queuedTriggers.clear();
    std::vector<PxConstraintInfo> breaks;
    breaks.swap(queuedBreaks);
    if (!eventCallback)
        return true;
    if (!breaks.empty())
        eventCallback->onConstraintBreak(breaks.data(), static_cast<PxU32>(breaks.size()));
    for (QueuedContact& q : contacts)
    {
        for (size_t i = 0; i < q.pairs.size(); ++i)
        {
            q.pairs[i].points = q.points[i].data();
            q.pairs[i].contactCount = static_cast<PxU16>(q.points[i].size());
        }
        eventCallback->onContact(q.header, q.pairs.data(), static_cast<PxU32>(q.pairs.size()));
    }
    if (!triggers.empty())
        eventCallback->onTrigger(triggers.data(), static_cast<PxU32>(triggers.size()));
    return true;
}

PxU32 SceneImpl::addBroadPhaseRegion(const PxBroadPhaseRegion& region, bool)
{
    regions.push_back(region);
    return static_cast<PxU32>(regions.size() - 1);
}

PxRigidActor** SceneImpl::getActiveActors(PxU32& count)
{
    count = static_cast<PxU32>(activeActors.size());
    return activeActors.data();
}

void SceneImpl::getSimulationStatistics(PxSimulationStatistics& statistics) const
{
    statistics = PxSimulationStatistics();
    for (const ActorState* actor : actors)
        ++(actor->dynamic ? statistics.nbDynamicBodies : statistics.nbStaticBodies);
}

void SceneImpl::Step(float dt)
{
    IntegrateVelocities(dt);
    FindPairs(dt);
    Solve(dt);
    SolveJoints(*this, dt, solverIterations);
    IntegratePositions(dt);
    UpdateSleep(dt);
    CollectReports();
}

void SceneImpl::IntegrateVelocities(float dt)
{
    for (ActorState* body : actors)
    {
        if (!body->dynamic || body->sleeping)
            continue;
        if (body->kinematic())
        {
            body->linearVelocity = {};
            body->angularVelocity = {};
            if (body->hasTarget)
            {
                body->linearVelocity = (body->target.p - body->pose.p) * (1.0f / dt);
                PxQuat delta = body->target.q * body->pose.q.getConjugate();
                if (delta.w < 0)
                    delta = {-delta.x, -delta.y, -delta.z, -delta.w};
                body->angularVelocity = PxVec3(delta.x, delta.y, delta.z) * (2.0f / dt);
            }
            continue;
        }
        const bool gravityOn = (body->actorFlags & PxActorFlag::eDISABLE_GRAVITY) == 0;
        body->linearVelocity += ((gravityOn ? gravity : PxVec3()) + body->force) * dt;
        body->angularVelocity += body->torque * dt;
        body->force = {};
        body->torque = {};
        body->linearVelocity *= 1.0f / (1.0f + dt * body->linearDamping);
        body->angularVelocity *= 1.0f / (1.0f + dt * body->angularDamping);
        ClampAngularVelocity(*body);
        ApplyLocks(*body);
    }
}

void SceneImpl::FindPairs(float dt)
{
    for (auto& [key, pair] : pairs)
        pair.touchedThisStep = pair.speculativeOnly = false;
    // Contacts are speculative: a fast body meets the ground before it sinks into it, so it
    // lands without being pushed back out (and losing the touch) afterwards.
    std::vector<PxBounds3> bounds(shapes.size());
    std::vector<float> sweeps(shapes.size(), 0.0f);
    for (size_t i = 0; i < shapes.size(); ++i)
    {
        const ActorState& actor = *shapes[i]->actor;
        if (actor.dynamic && !actor.sleeping)
            sweeps[i] = std::min(actor.linearVelocity.magnitude() * dt, kMaxSpeculativeDistance);
        bounds[i] = shapes[i]->worldBounds();
        const PxVec3 grow(sweeps[i], sweeps[i], sweeps[i]);
        bounds[i].minimum = bounds[i].minimum - grow;
        bounds[i].maximum = bounds[i].maximum + grow;
    }
    const bool kinematicPairs = sceneFlags.isSet(PxSceneFlag::eENABLE_KINEMATIC_PAIRS);
    const bool kinematicStaticPairs = sceneFlags.isSet(PxSceneFlag::eENABLE_KINEMATIC_STATIC_PAIRS);
    for (size_t i = 0; i < shapes.size(); ++i)
    {
        ShapeImpl* a = shapes[i];
        if (!a->flags.isSet(PxShapeFlag::eSIMULATION_SHAPE) && !a->flags.isSet(PxShapeFlag::eTRIGGER_SHAPE))
            continue;
        for (size_t j = i + 1; j < shapes.size(); ++j)
        {
            ShapeImpl* b = shapes[j];
            if (a->actor == b->actor || (!b->flags.isSet(PxShapeFlag::eSIMULATION_SHAPE) && !b->flags.isSet(PxShapeFlag::eTRIGGER_SHAPE)))
                continue;
            const bool movableA = a->actor->movable(), movableB = b->actor->movable();
            if (!movableA && !movableB)
            {
                const bool kinA = a->actor->dynamic, kinB = b->actor->dynamic;
                if (!kinA && !kinB)
                    continue;
                if (kinA && kinB ? !kinematicPairs : !kinematicStaticPairs)
                    continue;
            }
            if ((a->actor->sleeping || !movableA) && (b->actor->sleeping || !movableB) && !(a->actor->kinematic() || b->actor->kinematic()))
            {
                // Nothing moves: a pair in touch keeps its state.
                auto it = pairs.find({std::min(a->id, b->id), std::max(a->id, b->id)});
                if (it != pairs.end() && it->second.touching)
                    it->second.touchedThisStep = true;
                continue;
            }
            if (!Overlap(bounds[i], bounds[j]))
                continue;
            const std::pair<PxU32, PxU32> key{std::min(a->id, b->id), std::max(a->id, b->id)};
            PairState& pair = pairs[key];
            if (!pair.shapes[0])
            {
                pair.shapes[0] = a->id < b->id ? a : b;
                pair.shapes[1] = a->id < b->id ? b : a;
            }
            UpdatePair(pair, sweeps[i] + sweeps[j]);
        }
    }
}

void SceneImpl::UpdatePair(PairState& pair, float speculativeDistance)
{
    ShapeImpl& a = *pair.shapes[0];
    ShapeImpl& b = *pair.shapes[1];
    if (!pair.filtered)
    {
        PxPairFlags flags;
        const PxFilterFlags result = filterShader(AttributesOf(a), a.simulationFilter, AttributesOf(b), b.simulationFilter, flags,
                                                  filterData.empty() ? nullptr : filterData.data(), static_cast<PxU32>(filterData.size()));
        pair.filtered = true;
        pair.killed = result.isSet(PxFilterFlag::eKILL) || result.isSet(PxFilterFlag::eSUPPRESS);
        pair.pairFlags = flags;
        pair.trigger = a.flags.isSet(PxShapeFlag::eTRIGGER_SHAPE) || b.flags.isSet(PxShapeFlag::eTRIGGER_SHAPE);
    }
    if (pair.killed)
        return;
    // Separations count from the rest surfaces, so touching shapes settle that far apart.
    const float rest = pair.trigger ? 0.0f : a.restOffset + b.restOffset;
    Manifold m;
    const float margin = pair.trigger ? 0.0f : std::max(a.contactOffset, b.contactOffset) + speculativeDistance + std::max(rest, 0.0f);
    if (!CollideShapes(a, a.worldPose(), b, b.worldPose(), margin, m))
        return;
    for (int i = 0; i < m.count; ++i)
        m.points[i].separation -= rest;
    if (pair.trigger)
    {
        pair.touchedThisStep = m.count > 0 && m.points[0].separation <= 0;
        return;
    }
    // A speculative point farther than the contact offset is not a touch yet.
    const float touchDistance = std::max(a.contactOffset, b.contactOffset);
    bool touching = false;
    for (int i = 0; i < m.count; ++i)
        touching |= m.points[i].separation <= touchDistance;
    if (!touching)
    {
        pair.manifold = m;
        pair.speculativeOnly = true;
        return;
    }
    pair.speculativeOnly = false;
    pair.touchedThisStep = true;
    // Warm start from the previous step's points when they match one for one.
    if (pair.manifold.count == m.count)
        for (int i = 0; i < m.count; ++i)
        {
            m.points[i].normalImpulse = pair.manifold.points[i].normalImpulse;
            m.points[i].tangentImpulse[0] = pair.manifold.points[i].tangentImpulse[0];
            m.points[i].tangentImpulse[1] = pair.manifold.points[i].tangentImpulse[1];
        }
    pair.manifold = m;
    // A moving body wakes a sleeping one it touches.
    ActorState* actorA = a.actor;
    ActorState* actorB = b.actor;
    auto energetic = [](const ActorState* s) {
        return s->dynamic && !s->sleeping && (s->linearVelocity.magnitudeSquared() + s->angularVelocity.magnitudeSquared()) * 0.5f > s->sleepThreshold;
    };
    if (actorA->sleeping && energetic(actorB))
        static_cast<PxRigidDynamic*>(actorA->self)->wakeUp();
    if (actorB->sleeping && energetic(actorA))
        static_cast<PxRigidDynamic*>(actorB->self)->wakeUp();
}

void SceneImpl::Solve(float dt)
{
    struct Row
    {
        ActorState* a;
        ActorState* b;
        Contact* c;
        PxVec3 ra, rb, t[2];
        float normalMass, tangentMass[2], bias, friction;
    };
    std::vector<Row> rows;
    PxU32 iterations = solverIterations;
    for (auto& [key, pair] : pairs)
    {
        if (!(pair.touchedThisStep || pair.speculativeOnly) || pair.trigger || !pair.pairFlags.isSet(PxPairFlag::eSOLVE_CONTACT))
            continue;
        ActorState* a = pair.shapes[0]->actor;
        ActorState* b = pair.shapes[1]->actor;
        if (!a->awake() && !b->awake())
            continue;
        iterations = std::max({iterations, a->awake() ? a->positionIterations : 0u, b->awake() ? b->positionIterations : 0u});
        const PxMaterial* ma = pair.shapes[0]->material;
        const PxMaterial* mb = pair.shapes[1]->material;
        const float friction = Combine(ma->getDynamicFriction(), mb->getDynamicFriction());
        const float restitution = std::max(ma->getRestitution(), mb->getRestitution());
        const float invMassA = a->awake() ? a->invMass : 0.0f, invMassB = b->awake() ? b->invMass : 0.0f;
        const float maxPush = std::min(a->awake() ? a->maxDepenetrationVelocity : 1e32f, b->awake() ? b->maxDepenetrationVelocity : 1e32f);
        for (int i = 0; i < pair.manifold.count; ++i)
        {
            Contact& c = pair.manifold.points[i];
            Row row{a, b, &c, c.position - a->centerOfMass(), c.position - b->centerOfMass(), {}, 0, {0, 0}, 0, friction};
            const PxVec3& n = c.normal;
            auto effectiveMass = [&](const PxVec3& dir) {
                const PxVec3 ca = row.ra.cross(dir), cb = row.rb.cross(dir);
                const float k = invMassA + invMassB + InvInertiaTimes(*a, ca).dot(ca) + InvInertiaTimes(*b, cb).dot(cb);
                return k > 0 ? 1.0f / k : 0.0f;
            };
            row.normalMass = effectiveMass(n);
            row.t[0] = (std::fabs(n.x) > 0.57f ? PxVec3(n.y, -n.x, 0) : PxVec3(0, n.z, -n.y)).getNormalized();
            row.t[1] = n.cross(row.t[0]);
            row.tangentMass[0] = effectiveMass(row.t[0]);
            row.tangentMass[1] = effectiveMass(row.t[1]);
            const PxVec3 relative = b->linearVelocity + b->angularVelocity.cross(row.rb) - a->linearVelocity - a->angularVelocity.cross(row.ra);
            const float approach = relative.dot(n);
            // Push out penetration softly, never faster than either moving body allows; bounce only
            // above the threshold speed.
            row.bias = c.separation > 0 ? c.separation / dt : std::max(0.2f / dt * std::min(c.separation + 0.005f, 0.0f), -maxPush);
            if (approach < -bounceThreshold && restitution > 0)
                row.bias = std::min(row.bias, restitution * approach);
            row.bias = -row.bias;
            // Warm start.
            const PxVec3 impulse = n * c.normalImpulse + row.t[0] * c.tangentImpulse[0] + row.t[1] * c.tangentImpulse[1];
            if (a->awake())
            {
                a->linearVelocity -= impulse * invMassA;
                a->angularVelocity -= InvInertiaTimes(*a, row.ra.cross(impulse));
            }
            if (b->awake())
            {
                b->linearVelocity += impulse * invMassB;
                b->angularVelocity += InvInertiaTimes(*b, row.rb.cross(impulse));
            }
            rows.push_back(row);
        }
    }
    auto apply = [](Row& row, const PxVec3& impulse) {
        if (row.a->awake())
        {
            row.a->linearVelocity -= impulse * row.a->invMass;
            row.a->angularVelocity -= InvInertiaTimes(*row.a, row.ra.cross(impulse));
        }
        if (row.b->awake())
        {
            row.b->linearVelocity += impulse * row.b->invMass;
            row.b->angularVelocity += InvInertiaTimes(*row.b, row.rb.cross(impulse));
        }
    };
    for (PxU32 iteration = 0; iteration < iterations * 2; ++iteration)
    {
        for (Row& row : rows)
        {
            Contact& c = *row.c;
            const PxVec3 relative = row.b->linearVelocity + row.b->angularVelocity.cross(row.rb) - row.a->linearVelocity - row.a->angularVelocity.cross(row.ra);
            for (int k = 0; k < 2; ++k)
            {
                const float limit = row.friction * c.normalImpulse;
                const float lambda = -relative.dot(row.t[k]) * row.tangentMass[k];
                const float total = std::clamp(c.tangentImpulse[k] + lambda, -limit, limit);
                apply(row, row.t[k] * (total - c.tangentImpulse[k]));
                c.tangentImpulse[k] = total;
            }
            const PxVec3 after = row.b->linearVelocity + row.b->angularVelocity.cross(row.rb) - row.a->linearVelocity - row.a->angularVelocity.cross(row.ra);
            const float lambda = (row.bias - after.dot(c.normal)) * row.normalMass;
            const float total = std::max(c.normalImpulse + lambda, 0.0f);
            apply(row, c.normal * (total - c.normalImpulse));
            c.normalImpulse = total;
        }
    }
    for (ActorState* body : actors)
        if (body->awake())
            ApplyLocks(*body);
}

void SceneImpl::IntegratePositions(float dt)
{
    for (ActorState* body : actors)
    {
        if (!body->dynamic || body->sleeping)
            continue;
        if (body->kinematic())
        {
            if (body->hasTarget)
                body->pose = body->target;
            body->hasTarget = false;
            continue;
        }
        ClampAngularVelocity(*body);
        const PxVec3 com = body->centerOfMass() + body->linearVelocity * dt;
        const PxVec3& w = body->angularVelocity;
        PxQuat q = body->pose.q;
        const PxQuat spin = PxQuat(w.x, w.y, w.z, 0) * q;
        q = PxQuat(q.x + spin.x * 0.5f * dt, q.y + spin.y * 0.5f * dt, q.z + spin.z * 0.5f * dt, q.w + spin.w * 0.5f * dt).getNormalized();
        body->pose.q = q;
        body->pose.p = com - q.rotate(body->cmass.p);
    }
}

void SceneImpl::UpdateSleep(float dt)
{
    activeActors.clear();
    for (ActorState* body : actors)
    {
        if (!body->dynamic || body->sleeping)
            continue;
        activeActors.push_back(body->self);
        if (body->kinematic())
        {
            if (body->linearVelocity.isZero() && body->angularVelocity.isZero())
                body->sleepTimer += dt;
            else
                body->sleepTimer = 0;
        }
        else
        {
            const float energy = (body->linearVelocity.magnitudeSquared() + body->angularVelocity.magnitudeSquared()) * 0.5f;
            body->sleepTimer = energy < body->sleepThreshold ? body->sleepTimer + dt : 0.0f;
        }
        if (body->sleepTimer >= 0.4f)
            static_cast<PxRigidDynamic*>(body->self)->putToSleep();
    }
}

void SceneImpl::CollectReports()
{
    for (auto it = pairs.begin(); it != pairs.end();)
    {
        PairState& pair = it->second;
        const bool was = pair.touching, is = pair.touchedThisStep;
        pair.touching = is;
        PxPairFlags events;
        if (is && !was)
            events |= PxPairFlag::eNOTIFY_TOUCH_FOUND;
        else if (is && was && !pair.trigger)
            events |= PxPairFlag::eNOTIFY_TOUCH_PERSISTS;
        else if (!is && was)
            events |= PxPairFlag::eNOTIFY_TOUCH_LOST;
        const PxPairFlags wanted(static_cast<PxU16>(events.bits & pair.pairFlags.bits), 0);
        if (wanted && !pair.killed)
        {
            if (pair.trigger)
            {
                PxTriggerPair t;
                const bool firstIsTrigger = pair.shapes[0]->flags.isSet(PxShapeFlag::eTRIGGER_SHAPE);
                t.triggerShape = firstIsTrigger ? pair.shapes[0] : pair.shapes[1];
                t.otherShape = firstIsTrigger ? pair.shapes[1] : pair.shapes[0];
                t.triggerActor = t.triggerShape->getActor();
                t.otherActor = t.otherShape->getActor();
                t.status = static_cast<PxPairFlag::Enum>(wanted.bits);
                stepTriggers.push_back(t);
            }
            else
            {
                QueuedContact q;
                q.header.actors[0] = pair.shapes[0]->getActor();
                q.header.actors[1] = pair.shapes[1]->getActor();
                PxContactPair p;
                p.shapes[0] = pair.shapes[0];
                p.shapes[1] = pair.shapes[1];
                p.events = wanted;
                if (wanted.isSet(PxPairFlag::eNOTIFY_TOUCH_FOUND))
                    p.flags |= PxContactPairFlag::eACTOR_PAIR_HAS_FIRST_TOUCH;
                if (wanted.isSet(PxPairFlag::eNOTIFY_TOUCH_LOST))
                    p.flags |= PxContactPairFlag::eACTOR_PAIR_LOST_TOUCH;
                std::vector<PxContactPairPoint> points;
                if (is && pair.pairFlags.isSet(PxPairFlag::eNOTIFY_CONTACT_POINTS))
                    for (int i = 0; i < pair.manifold.count; ++i)
                    {
                        const Contact& c = pair.manifold.points[i];
                        PxContactPairPoint point;
                        point.position = c.position;
                        point.separation = c.separation;
                        point.normal = -c.normal; // the kit's normals point from the second shape to the first
                        point.impulse = point.normal * c.normalImpulse;
                        points.push_back(point);
                    }
                q.pairs.push_back(p);
                q.points.push_back(std::move(points));
                stepContacts.push_back(std::move(q));
            }
        }
        if (!is)
        {
            pair.manifold.count = 0;
            if (!was && pair.filtered)
            {
                // Pairs out of touch are forgotten, keeping the filter result costs a new shader call only.
                it = pairs.erase(it);
                continue;
            }
        }
        ++it;
    }
}
} // namespace standin

void PxStandInQueueContactReport(PxScene& scene, const PxContactPairHeader& header, const PxContactPair* pairs, PxU32 count)
{
    standin::SceneImpl::QueuedContact q;
    q.header = header;
    for (PxU32 i = 0; i < count; ++i)
    {
        q.pairs.push_back(pairs[i]);
        q.points.emplace_back(pairs[i].points, pairs[i].points + (pairs[i].points ? pairs[i].contactCount : 0));
    }
    static_cast<standin::SceneImpl&>(scene).queuedContacts.push_back(std::move(q));
}

void PxStandInQueueTriggerReport(PxScene& scene, const PxTriggerPair& pair)
{
    static_cast<standin::SceneImpl&>(scene).queuedTriggers.push_back(pair);
}

void PxStandInQueueBreakReport(PxScene& scene, const PxConstraintInfo& info)
{
    static_cast<standin::SceneImpl&>(scene).queuedBreaks.push_back(info);
}
} // namespace physx
