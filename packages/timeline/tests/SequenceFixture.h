// Sequences built in code and played by a real director: tracks added through the sequence,
// clips over a test asset with chosen features, and the native playables they become.
#pragma once
#include "engine/animation/director/tests/DirectorFixture.h"
#include "engine/animation/playables/Playable.h"
#include "engine/scripting/ManagedObjectBinding.h"
#include "engine/scripting/runtime/ManagedNew.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/services/ScriptObjectServices.h"
#include "packages/timeline/SequenceAsset.h"
#include "packages/timeline/SequenceTrack.h"
#include "packages/timeline/tests/TimelineTestTypes.h"

class SequenceTest : public DirectorTest
{
protected:
    template<class T>
    static Ref<T> NewScriptable()
    {
        System::Object* made = CreateScriptableObjectInstanceFromType(static_cast<System::Type*>(ManagedClassTypeObject(T::ClassOf())), true);
        return static_cast<T*>(made);
    }
    template<class Track>
    static Ref<Track> AddTrack(const Ref<RederEngine::Timeline::SequenceAsset>& sequence)
    {
        Ref<RederEngine::Timeline::SequenceTrack> track =
            sequence->AddNewTrack(static_cast<System::Type*>(ManagedClassTypeObject(Track::ClassOf())), nullptr, nullptr);
        return static_cast<Track*>(track.Get());
    }
    static Ref<RederEngine::Timeline::SequenceClip> AddClip(const Ref<RederEngine::Timeline::SequenceTrack>& track, double start, double duration,
                                                            int32_t features = RederEngine::Timeline::kClipBlending)
    {
        Ref<timeline_tests::FeatureAsset> asset = NewScriptable<timeline_tests::FeatureAsset>();
        asset->features = features;
        Ref<RederEngine::Timeline::SequenceClip> clip = track->AddClipForAsset(asset);
        clip->set_start(start);
        clip->set_duration(duration);
        return clip;
    }
    static Object& NativeOf(System::Object* managed) { return *static_cast<Object*>(GetCachedPtr(managed)); }

    // The native node of the track at the root's input.
    static Playable& TrackPlayable(PlayableDirector& director, int32_t input)
    {
        return *Playable::FromHandle(director.GetRootPlayableHandle())->GetInput(input);
    }
};
