// A game script that places a copy of a prefab at run time: on its first Update it instantiates
// the prefab at its own position and says so on the console.
#pragma once
#include "api/core/GameObject.h"
#include "api/core/MonoBehaviour.h"

class PrefabPlacer : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PrefabPlacer, RederEngine::MonoBehaviour);

    Ref<RederEngine::GameObject> prefab;

    void Update();

private:
    bool m_Spawned;
};
