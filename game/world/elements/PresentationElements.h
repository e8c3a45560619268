// Elements that show or play what the wiring sends them: a text in the world, a sound, and a movie
// over the whole screen.
#pragma once
#include "api/audio/AudioClip.h"
#include "api/audio/AudioSource.h"
#include "api/text/TextMesh.h"
#include "engine/scripting/runtime/ManagedList.h"
#include "game/services/audio/AudioClipTable.h"
#include "game/world/elements/PlacedPointElements.h"

// Shows wired values on a text mesh made from its prefab at level start, under its target.
// Inputs 0 and 2 set the text from the value, 1 appends the value's own text.
class TextDisplayElement final : public AttachedElement
{
    REDER_CLASS(TextDisplayElement, AttachedElement);
    void ctor() { scale = 1.0f; }
    void StartInSpace(Ref<LevelSpace> space) override;
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    // The value through `format` when there is one, else its own text; null (logged) when the
    // format does not fit one argument.
    Ref<System::String> TextOf(Ref<System::Object> value);
    void SetTextFrom(Ref<System::Object> value);
    Ref<RederEngine::TextMesh> get_Display() { return textMesh; }
    // The editor's preview: a display made under `parent` (null without a prefab), and the element
    // applied to a transform that carries one.
    Ref<RederEngine::Transform> CreateDisplay(Ref<RederEngine::Transform> parent);
    void ApplyTo(Ref<LevelSpace> space, Ref<RederEngine::Transform> display);

    Ref<RederEngine::TextMesh> textMesh;
    Ref<System::String> format;
    float scale;
};

// A sound source of the level made at build from a clip table entry, played on request. The
// level's sound set-up is its level start: with the level's clip table it builds under the level
// root and plays.
class AudioSourceElement final : public PointElement
{
    REDER_CLASS(AudioSourceElement, PointElement);
    void ctor() { loop = true; }
    void Start() { set_enabled(false); }
    void StartInLevel(Ref<LevelRuntime> runtime) override;
    void Build(Ref<AudioClipTable> clips, Ref<RederEngine::Transform> parent);
    void Play();

    bool loop;
    Ref<RederEngine::AudioSource> source;
    int32_t clipIndex;
    bool started;
    float volume;
};

// Any input plays `moviePath` over the whole screen: a bundle path (relative, or "/..." from the
// bundle's root) or a URL, as the video host resolves it.
class FullScreenVideoElement final : public PointElement
{
    REDER_CLASS(FullScreenVideoElement, PointElement);
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    // Not empty, no NUL and no ".." segment: level data never climbs out of the bundle.
    static bool IsPlayablePath(Ref<System::String> path);

    Ref<System::String> moviePath;
};
