// The Update pass over 10,000 enabled behaviours in three execution-order buckets ("per_behaviour"
// is the time of one behaviour's call within a frame's pass, list walking included).
#include <benchmark/benchmark.h>
#include <vector>
#include "engine/objects/Behaviour.h"
#include "engine/objects/BehaviourManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"

class BenchBehaviour : public Behaviour
{
    REDER_DECLARE_CLASS(BenchBehaviour, Behaviour)
public:
    explicit BenchBehaviour(MemLabelId label) : Behaviour(label) { m_Node.owner = this; }
    void Update() override { ++counter; }
    void AddToManager() override { GetBehaviourManagerInstance().Enlist(m_Node, executionOrder); }
    void RemoveFromManager() override { BaseBehaviourManager::Delist(m_Node); }

    int32_t executionOrder = 0;
    int64_t counter = 0;

private:
    BehaviourListNode m_Node;
};

REDER_IMPLEMENT_CLASS(BenchBehaviour, "BenchBehaviour", "", 990001, kTypeConcrete)

void RegisterBehaviourBenchClasses()
{
    BenchBehaviour::RegisterClass("Bench");
}

namespace
{
constexpr int kBehaviourCount = 10000;
constexpr int kBehavioursPerGameObject = 10;
const int32_t kExecutionOrders[] = {-100, 0, 100};

void UpdateBehavioursBench(benchmark::State& state)
{
    std::vector<GameObject*> gameObjects;
    for (int i = 0; i < kBehaviourCount; ++i)
    {
        if (i % kBehavioursPerGameObject == 0)
            gameObjects.push_back(CreateGameObject("behaviours", {"Transform"}));
        BenchBehaviour* behaviour = NewObject<BenchBehaviour>();
        behaviour->executionOrder = kExecutionOrders[i % 3];
        gameObjects.back()->AddComponentToList(*behaviour);
    }
    BehaviourManager& manager = GetBehaviourManagerInstance();
    for (auto _ : state)
        manager.Update();
    state.counters["per_behaviour"] = benchmark::Counter(kBehaviourCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    for (GameObject* gameObject : gameObjects)
        DestroyObjectHighLevel(gameObject);
}

BENCHMARK(UpdateBehavioursBench)->Unit(benchmark::kMicrosecond);
} // namespace
