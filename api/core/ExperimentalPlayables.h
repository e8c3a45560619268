// RederEngine.Experimental.Playables.CameraPlayable, MaterialEffectPlayable and
// TextureMixerPlayable: playables of kinds the player never creates; scripts may still compare
// them, by their handles.
#pragma once
#include "api/core/PlayableHandle.h"

namespace RederEngine::Experimental::Playables
{
using RederEngine::Playables::PlayableHandle;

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
} // namespace RederEngine::Experimental::Playables

REDER_VALUE_TYPE(RederEngine::Experimental::Playables::CameraPlayable);
REDER_VALUE_TYPE(RederEngine::Experimental::Playables::MaterialEffectPlayable);
REDER_VALUE_TYPE(RederEngine::Experimental::Playables::TextureMixerPlayable);
