#include "game/levels/ScreenTransition.h"

#include "api/core/GameObject.h"
#include "engine/scripting/runtime/ManagedBinaryIO.h"
#include "engine/scripting/runtime/ManagedText.h"
#include "game/StandInCalls.h"
#include "game/framework/director/GameDirector.h"
#include "game/framework/timing/TimeScaleControl.h"
#include "game/levels/LevelDatabase.h"

Ref<ScreenTransition> ScreenTransition::Attach(const Ref<RederEngine::GameObject>& owner)
{
    StandInCalls::Note("ScreenTransition.Attach");
    return owner->AddComponent<ScreenTransition>();
}

void ScreenTransition::Cover()
{
    StandInCalls::Note("ScreenTransition.Cover");
}

void ScreenTransition::Hide()
{
    StandInCalls::Note("ScreenTransition.Hide");
    TimeScaleControl::Request(0, 0, TimeScaleControl::kNeutralScale);
}

void ScreenTransition::Cancel()
{
    StandInCalls::Note("ScreenTransition.Cancel");
}

void ScreenTransition::GoTo(Ref<LevelAddress> address, bool, int32_t kind, int32_t checkpoint, Ref<System::Action> handler, bool)
{
    StandInCalls::Note("ScreenTransition.GoTo " + LevelAddressText(address)->ToUtf8() + " kind " + std::to_string(kind) + " checkpoint " + std::to_string(checkpoint));
    pendingHandler = handler;
}

void ScreenTransition::Restart(int32_t kind, int32_t index)
{
    StandInCalls::Note("ScreenTransition.Restart kind " + std::to_string(kind) + " index " + std::to_string(index));
}

void ScreenTransition::Continue(int32_t value, Ref<System::Action>)
{
    StandInCalls::Note("ScreenTransition.Continue " + std::to_string(value));
}

void ScreenTransition::ShowResults(Ref<LevelAddress> address, Ref<System::Collections::Generic::List<GoalResult>>, int32_t value)
{
    StandInCalls::Note("ScreenTransition.ShowResults " + LevelAddressText(address)->ToUtf8() + " " + std::to_string(value));
}

void ScreenTransition::Focus(float x, float y, float)
{
    StandInCalls::Note("ScreenTransition.Focus " + std::to_string(int(x)) + "," + std::to_string(int(y)));
}

void ScreenTransition::OnFirstLevelOpened(bool opened)
{
    if (opened)
        GameDirector::get_Instance()->ReturnToMainMap(2, true);
}

void ScreenTransition::ResumeSwitch(bool on)
{
    StandInCalls::Note(std::string("ScreenTransition.ResumeSwitch ") + (on ? "on" : "off"));
    resumeSwitch = on;
}

bool LoadingIndicator::ShowScreen(Ref<System::Action>, Ref<System::Object>)
{
    StandInCalls::Note("LoadingIndicator.ShowScreen");
    return true;
}

void Notice::Show(Ref<System::String> title, Ref<System::Array<System::String>>, Ref<System::ActionOf<int32_t>> handler, bool)
{
    StandInCalls::Note("Notice.Show " + title->ToUtf8());
    Ref<Notice> shared = StaticsOf<Notice>().instance;
    shared->lastHandler = handler;
    ++shared->shownCount;
}

void ElementSingleton::Ensure()
{
    StandInCalls::Note("ElementSingleton.Ensure");
}

void ResumeStore::SetResumePoint(const Ref<MapFrame>& frame, const Ref<LevelAddress>& address)
{
    Ref<ResumePoint> point = New<ResumePoint>();
    point->frame = frame;
    point->address = address;
    Set(recordKey, point);
}

Ref<ResumePoint> ResumeStore::ReadValue(const Ref<System::IO::Stream>& stream)
{
    Ref<System::IO::BinaryReader> reader = New<System::IO::BinaryReader>(stream);
    Ref<ResumePoint> point = New<ResumePoint>();
    if (reader->ReadBoolean())
    {
        point->address = New<LevelAddress>();
        point->address->world = reader->ReadInt32();
        point->address->level = reader->ReadInt32();
        point->address->map = reader->ReadInt32();
        point->address->subMap = reader->ReadInt32();
    }
    return point;
}

void ResumeStore::WriteValue(const Ref<ResumePoint>& value, const Ref<System::IO::Stream>& stream)
{
    Ref<System::IO::BinaryWriter> writer = New<System::IO::BinaryWriter>(stream);
    const Ref<LevelAddress>& address = value->address;
    writer->Write(static_cast<bool>(address));
    if (!address)
        return;
    writer->Write(address->world);
    writer->Write(address->level);
    writer->Write(address->map);
    writer->Write(address->subMap);
}

REDER_CLASS_BEGIN(ScreenTransition, "", "ScreenTransition")
    REDER_FIELD(resumeSwitch);
    REDER_FIELD_ACCESS(pendingHandler, kFieldPrivate);
    REDER_METHOD(Attach);
    REDER_METHOD(Cover);
    REDER_METHOD(Hide);
    REDER_METHOD(Cancel);
    REDER_METHOD(GoTo);
    REDER_METHOD(Restart);
    REDER_METHOD(Continue);
    REDER_METHOD(ShowResults);
    REDER_METHOD(Focus);
    REDER_METHOD(OnFirstLevelOpened);
    REDER_METHOD(ResumeSwitch);
REDER_CLASS_END()

REDER_CLASS_BEGIN(LoadingIndicator, "", "LoadingIndicator")
    REDER_METHOD(SetProgress);
    REDER_METHOD(ShowScreen);
REDER_CLASS_END()

REDER_CLASS_BEGIN(Notice, "", "Notice")
    REDER_STATICS();
    REDER_STATIC_FIELD(instance);
    REDER_FIELD_ACCESS(lastHandler, kFieldPrivate);
    REDER_FIELD_ACCESS(shownCount, kFieldPrivate);
    REDER_METHOD(Show);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ElementSingleton, "", "ElementSingleton")
    REDER_METHOD(Ensure);
REDER_CLASS_END()

REDER_CLASS_BEGIN(ResumeStore, "", "ResumeStore")
    REDER_FIELD(recordKey);
    REDER_METHOD(GetResumePoint);
    REDER_METHOD_SIGNATURE(SetResumePoint, void(const Ref<MapFrame>&, const Ref<LevelAddress>&));
    REDER_METHOD_SIGNATURE(SetResumePoint, void(const Ref<LevelAddress>&));
    REDER_METHOD(ReadValue);
    REDER_METHOD(WriteValue);
REDER_CLASS_END()
