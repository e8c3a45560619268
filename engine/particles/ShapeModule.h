// The particle module for where new particles are placed. Only its place in the module set, its constructed
// members and its stored enabled flag exist so far; its settings and kernels are added here later.
#pragma once
#include "engine/objects/Object.h"
#include "engine/particles/ParticleSystemModule.h"

class ShapeModule : public ParticleSystemModule
{
public:
    explicit ShapeModule(MemLabelId label)
    {
        static_cast<void>(label);
        Reset();
    }

    void Reset() override
    {
        enabled = true;
        skinnedMeshRenderer = 0;
    }

    // The skinned mesh renderer a script emits from (instance ID, 0 for none); a different one
    // drops what the shape kept of the previous renderer.
    InstanceID GetSkinnedMeshRenderer() const { return skinnedMeshRenderer; }
    void SetSkinnedMeshRenderer(InstanceID renderer) { skinnedMeshRenderer = renderer; }

    static const char* GetTypeString() { return "ShapeModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
    }

private:
    InstanceID skinnedMeshRenderer = 0;
};
