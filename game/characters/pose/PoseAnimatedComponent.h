// Base of components whose geometry is drawn through one shared pose mesh: while enabled a
// component is listed, and its per-frame update rewrites the shared mesh from every listed
// component's current mesh, so many small pieces draw as one batch (one object, drawn with the
// first written piece's material). A component that keeps its own batch object adds nothing.
#pragma once
#include "api/core/GameObject.h"
#include "api/core/Mesh.h"
#include "api/core/MonoBehaviour.h"
#include "engine/scripting/runtime/ManagedList.h"

class PoseAnimatedComponent : public RederEngine::MonoBehaviour
{
    REDER_CLASS(PoseAnimatedComponent, RederEngine::MonoBehaviour);
    struct Statics
    {
        Ref<RederEngine::Mesh> sharedMesh;
        Ref<RederEngine::GameObject> batch;
        Ref<System::Collections::Generic::List<PoseAnimatedComponent>> writers;
    };

    static Ref<RederEngine::Mesh> get_SharedMesh();
    void OnEnable();
    void OnDisable();
    void Update() { WriteSharedMesh(); }
    // Rewrites the shared mesh from every listed component, in world space.
    static void WriteSharedMesh();
    // True when the component draws through a batch object of its own.
    virtual bool HasOwnBatch() { return false; }

private:
    static Ref<System::Collections::Generic::List<PoseAnimatedComponent>> Writers();
    static Ref<RederEngine::GameObject> Batch();
};
