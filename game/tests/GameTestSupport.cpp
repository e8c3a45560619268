#include "game/tests/GameTestSupport.h"
#include "game/services/input/tests/InputDouble.h"
#include "game/session/wiring/tests/WireProbe.h"
#include "game/world/effects/tests/ControlsProbes.h"
#include "game/world/pieces/tests/PieceDoubles.h"
#include "game/presentation/worldmap/tests/MapDoubles.h"
#include "game/session/progress/tests/ProgressDoubles.h"
#include "game/services/assets/tests/ContentDoubles.h"
#include "game/services/platform/tests/SocialDouble.h"
#include "game/dev/tests/FeedbackProbe.h"

#include <mutex>
#include "engine/scripting/bindings/DebugLogHandlerABI.h"
#include "engine/scripting/bindings/ObjectABI.h"
#include "engine/scripting/bindings/SystemInfoABI.h"
#include "engine/scripting/bindings/TimeApplicationABI.h"
#include "engine/scripting/json/JsonUtilityABI.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "platform/linux/paths/HostPaths.h"
#include "game/framework/recording/EventRecording.h"
#include "game/services/audio/tests/SoundLog.h"
#include "game/tests/SceneDouble.h"
#include "tests/support/TestRunFolder.h"

namespace GameTests
{
namespace
{
std::mutex s_GameTestLogMutex;
std::vector<std::string> s_GameTestLog;
std::string s_PersistentDataPath = TestRunFolder();
int32_t s_Platform = 8;
int32_t s_DeviceGeneration = 0;
float s_RandomAnswer = 0.0f;

void RecordGameTestLog(const std::string& entry)
{
    std::lock_guard<std::mutex> lock(s_GameTestLogMutex);
    s_GameTestLog.push_back(entry);
}

} // namespace

void InstallGameTestEngine()
{
    EnterInternalCallOf<icall::DebugLogHandler_Internal_Log>([](int32_t level, ManagedStringRef message, System::Object*) {
        RecordGameTestLog(std::to_string(level) + "|" + (message.Get() ? message.ToCoreString().c_str() : "null"));
    });
    EnterInternalCallOf<icall::DebugLogHandler_Internal_LogException>([](System::Object* exception, System::Object*) {
        RecordGameTestLog("exception|" + static_cast<System::Exception*>(exception)->get_Message()->ToUtf8());
    });
    EnterInternalCallOf<icall::Application_get_persistentDataPath>([] { return Str(s_PersistentDataPath.c_str()).Get(); });
    EnterInternalCallOf<icall::Application_get_platform>([] { return s_Platform; });
    EnterInternalCallOf<icall::iOS_Device_get_generation>([] { return s_DeviceGeneration; });
    EnterInternalCallOf<icall::JsonUtility_ToJsonInternal>([](System::Object* value, bool) {
        // Texts as themselves, other objects by their class.
        if (!ManagedObjectIsInstanceOf(value, System::String::ClassOf()))
            return Str(("json:" + value->GetType()->get_FullName()->ToUtf8()).c_str()).Get();
        return Str(("json:" + static_cast<System::String*>(value)->ToUtf8()).c_str()).Get();
    });
    EnterInternalCallOf<icall::Random_Range>([](float, float) { return s_RandomAnswer; });
    EnterInternalCallOf<icall::Random_RandomRangeInt>([](int32_t, int32_t) { return static_cast<int32_t>(s_RandomAnswer); });
    SoundTests::InstallSoundKitDouble();
    InstallSceneDouble();
    InstallInputDouble();
    InstallSocialDouble();
}

std::vector<std::string> TakeLogEntries()
{
    std::lock_guard<std::mutex> lock(s_GameTestLogMutex);
    return std::exchange(s_GameTestLog, {});
}

void SetPersistentDataPath(const std::string& path)
{
    s_PersistentDataPath = path;
    // The native plug-ins keep their file work to the host's documents folder, which is this one.
    SetHostDocumentsPath(path.c_str());
}

void SetRandomAnswer(float value)
{
    s_RandomAnswer = value;
}

void SetPlatform(int32_t platform)
{
    s_Platform = platform;
}

void SetDeviceGeneration(int32_t generation)
{
    s_DeviceGeneration = generation;
}

Ref<System::String> TextStore::ReadValue(const Ref<System::IO::Stream>& stream)
{
    Ref<System::String> text = New<System::IO::BinaryReader>(stream)->ReadString();
    if (text->StartsWith(Str("!")))
        ThrowNew<System::IO::IOException>(Str("unreadable record"));
    return text;
}

void TextStore::WriteValue(const Ref<System::String>& value, const Ref<System::IO::Stream>& stream)
{
    if (value->StartsWith(Str("!")))
        ThrowNew<System::InvalidOperationException>(Str("unwritable value"));
    New<System::IO::BinaryWriter>(stream)->Write(value);
}
} // namespace GameTests

REDER_CLASS_BEGIN(GameTests::TextStore, "GameTests", "TextStore")
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(GameTests::BytesStore, "GameTests", "BytesStore")
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(GameTests::RecordingParticipant, "GameTests", "RecordingParticipant")
    REDER_IMPLEMENTS(ReadinessParticipant);
    REDER_FIELD(pending);
REDER_CLASS_END()

REDER_CLASS_BEGIN(GameTests::SteppedOperation, "GameTests", "SteppedOperation")
    REDER_FIELD(progress);
    REDER_FIELD(priority);
REDER_CLASS_END()

void GameTests::RecordingSink::ctor()
{
    recordings = New<System::Collections::Generic::List<EventRecording>>();
    durations = New<System::Collections::Generic::List<float>>();
}

void GameTests::RecordingSink::RecordingFinished(Ref<EventRecording> recording, float duration)
{
    recordings->Add(recording);
    durations->Add(duration);
}

REDER_CLASS_BEGIN(GameTests::RecordingSink, "GameTests", "RecordingSink")
    REDER_FIELD(recordings);
    REDER_FIELD(durations);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(RecordingFinished);
REDER_CLASS_END()

Ref<System::Object> GameTests::InputProbe::OnInput(int32_t inputId, Ref<System::Object> value)
{
    if (inputs.Get() == nullptr)
        inputs = New<System::Collections::Generic::List<System::String>>();
    const std::string text = value.Get() ? value->ToString()->ToUtf8() : "null";
    inputs->Add(Str((std::to_string(inputId) + ":" + text).c_str()));
    return nullptr;
}

std::vector<std::string> GameTests::InputProbe::TakeInputs()
{
    std::vector<std::string> taken;
    for (int32_t i = 0; inputs.Get() && i < inputs->get_Count(); ++i)
        taken.push_back((*inputs)[i]->ToUtf8());
    inputs = nullptr;
    return taken;
}

REDER_CLASS_BEGIN(GameTests::InputProbe, "GameTests", "InputProbe")
    REDER_FIELD(inputs);
    REDER_METHOD(OnInput);
REDER_CLASS_END()

REDER_CLASS_BEGIN(GameTests::TestLink, "GameTests", "TestLink")
    REDER_FIELD(label);
    REDER_FIELD(target);
REDER_CLASS_END()

REDER_CLASS_BEGIN(GameTests::StoredScores, "GameTests", "StoredScores")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(owner);
    REDER_FIELD(scores);
    REDER_CONSTRUCTOR(void());
REDER_CLASS_END()

REDER_CLASS_BEGIN(GameTests::StoredSettings, "GameTests", "StoredSettings")
    d.Flags(kTypeAttributeSerializable);
    REDER_FIELD(title);
    REDER_FIELD(volume);
REDER_CLASS_END()

REDER_CLASS_BEGIN(GameTests::ContentHandlerProbe, "GameTests", "ContentHandlerProbe")
    REDER_IMPLEMENTS(IContentHandler);
    REDER_FIELD(lastRequest);
    REDER_FIELD(lastQuery);
    REDER_FIELD(answer);
REDER_CLASS_END()

REDER_ASSEMBLY_BEGIN(RegisterGameTestsAssembly)
    REDER_ASSEMBLY_CLASS(PendingUser);
    REDER_ASSEMBLY_CLASS(PendingBackend);
    REDER_ASSEMBLY_CLASS(RecordingBackend);
    REDER_ASSEMBLY_CLASS(CallProbe);
    REDER_ASSEMBLY_CLASS(GameTests::ContentHandlerProbe);
    REDER_ASSEMBLY_CLASS(GameTests::TestLink);
    REDER_ASSEMBLY_CLASS(GameTests::StoredScores);
    REDER_ASSEMBLY_CLASS(GameTests::StoredSettings);
    REDER_ASSEMBLY_CLASS(GameTests::InputProbe);
    REDER_ASSEMBLY_CLASS(GameTests::ProbeTarget);
    REDER_ASSEMBLY_CLASS(GameTests::WireProbe);
    REDER_ASSEMBLY_CLASS(GameTests::ScaleListenerProbe);
    REDER_ASSEMBLY_CLASS(GameTests::OtherScreen);
    REDER_ASSEMBLY_CLASS(GameTests::ColourProbe);
    REDER_ASSEMBLY_CLASS(GameTests::BitsParticipant);
    REDER_ASSEMBLY_CLASS(GameTests::ScriptedDownload);
    REDER_ASSEMBLY_CLASS(GameTests::RecordingSink);
    REDER_ASSEMBLY_CLASS(GameTests::SteppedOperation);
    REDER_ASSEMBLY_CLASS(GameTests::RecordingParticipant);
    REDER_ASSEMBLY_CLASS(GameTests::TextStore);
    REDER_ASSEMBLY_CLASS(GameTests::BytesStore);
    REDER_ASSEMBLY_CLASS(GameTests::ScriptedPart);
    REDER_ASSEMBLY_CLASS(GameTests::NotingPosePlayer);
    REDER_ASSEMBLY_CLASS(MapTests::FixedRecords);
    REDER_ASSEMBLY_CLASS(GameTests::FeedbackProbe);
REDER_ASSEMBLY_END()
