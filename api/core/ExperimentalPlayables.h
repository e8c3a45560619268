// RederEngine.Experimental.Playables.CameraPlayable, MaterialEffectPlayable, TextureMixerPlayable
// and TexturePlayableOutput: playables and an output of kinds the player never creates; scripts
// may still compare the playables, by their handles.
#pragma once
#include "api/core/PlayableHandle.h"

namespace RederEngine::Experimental::Playables
{
using RederEngine::Playables::PlayableHandle;
using RederEngine::Playables::PlayableOutputHandle;

struct CameraPlayable
{
    PlayableHandle m_Handle;
    static ManagedClass* ClassOf() { return Boxed<CameraPlayable>::ClassOf(); }
    bool Equals(CameraPlayable other) const { return PlayableHandle::CompareVersion(m_Handle, other.m_Handle); }
};

struct MaterialEffectPlayable
{
    PlayableHandle m_Handle;
    static ManagedClass* ClassOf() { return Boxed<MaterialEffectPlayable>::ClassOf(); }
    bool Equals(MaterialEffectPlayable other) const { return PlayableHandle::CompareVersion(m_Handle, other.m_Handle); }
};

struct TextureMixerPlayable
{
    PlayableHandle m_Handle;
    static ManagedClass* ClassOf() { return Boxed<TextureMixerPlayable>::ClassOf(); }
    bool Equals(TextureMixerPlayable other) const { return PlayableHandle::CompareVersion(m_Handle, other.m_Handle); }
};

struct TexturePlayableOutput
{
    PlayableOutputHandle m_Handle;
    static ManagedClass* ClassOf() { return Boxed<TexturePlayableOutput>::ClassOf(); }
};
} // namespace RederEngine::Experimental::Playables

REDER_VALUE_TYPE(RederEngine::Experimental::Playables::CameraPlayable);
REDER_VALUE_TYPE(RederEngine::Experimental::Playables::MaterialEffectPlayable);
REDER_VALUE_TYPE(RederEngine::Experimental::Playables::TextureMixerPlayable);
REDER_VALUE_TYPE(RederEngine::Experimental::Playables::TexturePlayableOutput);
