// A scene with the scripting runtime, the core, animation and director modules and a test
// assembly whose sequence asset builds one plain playable (or none, when told), so directors play
// real graphs; the director's notifications are counted by name.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "api/animation/Animation.h"
#include "api/core/MonoBehaviour.h"
#include "api/core/PlayableAsset.h"
#include "engine/animation/director/PlayableDirector.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

class GameObject;
struct InternalCallClassEntry;

namespace director_tests
{
class TestSequenceAsset : public RederEngine::Playables::PlayableAsset
{
    REDER_CLASS(TestSequenceAsset, RederEngine::Playables::PlayableAsset);

    bool givesNull;
    bool animationOutput; // an animation output keyed by the asset
    bool textureOutput;   // a texture output keyed by the asset
    bool audioOutput;     // an audio output keyed by the asset
    double length;
    Ref<RederEngine::AnimationClip> clip; // played by a clip playable of its own when set

    RederEngine::Playables::Playable CreatePlayable(RederEngine::Playables::PlayableGraph graph, Ref<RederEngine::GameObject> owner) override;
    double get_duration() override { return length; }
};
// Notes every notification an output hands it, with its own tag.
class NoteReceiver : public RederEngine::MonoBehaviour, public RederEngine::Playables::INotificationReceiver
{
    REDER_CLASS(NoteReceiver, RederEngine::MonoBehaviour);

    struct Heard
    {
        int32_t tag;
        System::Object* notification;
        System::Object* context;
        bool operator==(const Heard&) const = default;
    };

    int32_t tag;
    void OnNotify(RederEngine::Playables::Playable origin, Ref<System::Object> notification, Ref<System::Object> context) override;
    static inline std::vector<Heard> heard;
};
} // namespace director_tests

// Assemblies a test program loads beside the director's, the internal calls they need and the
// native classes they register in every test (all set before the first test runs).
std::vector<ManagedAssemblyEntry>& DirectorTestExtraAssemblies();
std::vector<InternalCallClassEntry>& DirectorTestExtraBindingClasses();
std::vector<void (*)()>& DirectorTestExtraClassRegistrations();

class DirectorTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A GameObject "Cutscene" with a director (not yet enabled when inactive is asked for).
    PlayableDirector& NewDirector(bool active = true);
    // A script asset of the test class; its native object.
    Object& NewAsset(double length = 2.0, bool givesNull = false, bool animationOutput = false);
    // The asset's graph plays the clip too.
    static void PlayClipIn(Object& asset, Object& clip);
    // Counts "play", "pause" and "stop" through the managed delegates.
    void WatchNotifications(PlayableDirector& director);
    // Advances the director's graph as a frame of the player would.
    void Step(PlayableDirector& director, double deltaTime);

    std::vector<std::string> notifications;
};
