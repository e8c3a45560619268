// How the director binds the audio outputs of its graphs: audio sits above animation, so the audio
// module fills these at start-up. While they are empty no audio output exists to bind.
#pragma once

class Object;
class PlayableOutput;

struct AudioOutputHooks
{
    // Binds an audio output to the AudioSource of value (the source, or a GameObject's; none for null).
    void (*bindTarget)(PlayableOutput& output, Object* value) = nullptr;
    // Unbinds output when it is an audio output; any other output is left alone.
    void (*releaseTarget)(PlayableOutput& output) = nullptr;
};

AudioOutputHooks& GetAudioOutputHooks();
