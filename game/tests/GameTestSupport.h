// What game tests stand in for: the engine's answers to the game's internal calls (log records,
// the persistent data folder, the platform code) and a test assembly with small concrete stores.
#pragma once
#include <string>
#include <vector>
#include "engine/scripting/runtime/ManagedBinaryIO.h"
#include "game/world/content/ContentLoader.h"
#include "game/framework/operations/ContentOperation.h"
#include "game/framework/stores/DataStore.h"
#include "game/session/wiring/LevelElement.h"
#include "game/services/network/NetClient.h"

namespace GameTests
{
// Enters the internal calls and loads the test assembly; once, before the runtime starts.
void InstallGameTestEngine();
// The log entries written so far ("level|text"), from any thread.
std::vector<std::string> TakeLogEntries();
void SetPersistentDataPath(const std::string& path);
void SetPlatform(int32_t platform);
// RederEngine.iOS.Device::get_generation answers this value; 0 (unknown) at first.
void SetDeviceGeneration(int32_t generation);
// Random.Range answers this value (the int form truncates it), whatever the bounds.
void SetRandomAnswer(float value);

// Keeps texts; a value starting with "!" cannot be written, and a file starting with "!" cannot
// be read.
class TextStore final : public DataStore<System::String>
{
    REDER_CLASS(TextStore, DataStore<System::String>);
    Ref<System::String> ReadValue(const Ref<System::IO::Stream>& stream) override;
    void WriteValue(const Ref<System::String>& value, const Ref<System::IO::Stream>& stream) override;
};

class BytesStore final : public DataStore<System::Array<uint8_t>>
{
    REDER_CLASS(BytesStore, DataStore<System::Array<uint8_t>>);
};
// Keeps the callback of its last Prepare for the test to answer.
class RecordingParticipant final : public System::Object, public ReadinessParticipant
{
    REDER_CLASS(RecordingParticipant, System::Object);
    void Prepare(Ref<System::ActionOf<bool>> done) override { pending = done; }
    Ref<System::ActionOf<bool>> pending;
};
// Keeps what the loader's handler was handed and answers queries by a set value.
class ContentHandlerProbe final : public System::Object, public IContentHandler
{
    REDER_CLASS(ContentHandlerProbe, System::Object);
    void HandleRequest(Ref<System::Object> request) override { lastRequest = request; }
    bool AnswerQuery(Ref<System::Object> query) override
    {
        lastQuery = query;
        return answer;
    }
    Ref<System::Object> lastRequest;
    Ref<System::Object> lastQuery;
    bool answer;
};
// An operation whose progress the test sets.
class SteppedOperation final : public ContentOperation
{
    REDER_CLASS(SteppedOperation, ContentOperation);
    float get_Progress() override { return progress; }
    void SetPriority(float value) override { priority = value; }
    float progress;
    float priority;
};
// A graph link: a label, then its target node.
class TestLink final : public System::Object
{
    REDER_CLASS(TestLink, System::Object);
    Ref<System::String> label;
    int32_t target;
};

// A serializable object holding a list, as stored through PrefsStore.
class StoredScores final : public System::Object
{
    REDER_CLASS(StoredScores, System::Object);
    Ref<System::String> owner;
    Ref<System::Collections::Generic::List<int32_t>> scores;
};

// A serializable data asset, as stored whole through PrefsStore.
class StoredSettings final : public RederEngine::ScriptableObject
{
    REDER_CLASS(StoredSettings, RederEngine::ScriptableObject);
    Ref<System::String> title;
    int32_t volume;
};

// Writes "<input>:<value>" for each input it receives (values as text, null as "null").
class InputProbe final : public LevelElement
{
    REDER_CLASS(InputProbe, LevelElement);
    Ref<System::Object> OnInput(int32_t inputId, Ref<System::Object> value) override;
    std::vector<std::string> TakeInputs();
    Ref<System::Collections::Generic::List<System::String>> inputs;
};

// Keeps every recording it is handed, with its duration.
class RecordingSink final : public NetClient
{
    REDER_CLASS(RecordingSink, NetClient);
    void ctor();
    void RecordingFinished(Ref<EventRecording> recording, float duration) override;
    Ref<System::Collections::Generic::List<EventRecording>> recordings;
    Ref<System::Collections::Generic::List<float>> durations;
};
} // namespace GameTests

void RegisterGameTestsAssembly(ManagedAssemblyBuilder& assembly);
