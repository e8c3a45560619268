// The output texture playables draw into: its target is a render texture, kept as an instance ID
// (0 for none). Nothing renders texture playables yet, so it registers no update callback.
#pragma once
#include "engine/animation/playables/PlayableOutput.h"

class TexturePlayableOutput : public PlayableOutput
{
public:
    TexturePlayableOutput(PlayableGraph* graph, const char* name) : PlayableOutput(graph, name) {}
    static TexturePlayableOutput* Create(PlayableGraph* graph, const char* name) { return CreateGraphOutput<TexturePlayableOutput>(graph, name); }

    ManagedClass* GetOutputScriptType() const override;
    PlayableOutputKind GetOutputKind() const override { return kOutputKindTexture; }
    void CollectUpdateCallbacks(dynamic_array<OutputUpdateCallbackEntry>&) override {}
    void RefreshAfterChange() override {}

    int32_t GetTarget() const { return m_Target; }
    void SetTarget(int32_t instanceID) { m_Target = instanceID; }

private:
    int32_t m_Target = 0;
};
