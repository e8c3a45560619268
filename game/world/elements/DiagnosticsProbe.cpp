#include "game/world/elements/DiagnosticsProbe.h"

#include "api/core/Application.h"
#include "api/core/Debug.h"
#include "api/core/Transform.h"
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedBinaryIO.h"
#include "engine/scripting/runtime/ManagedStreams.h"
#include "engine/scripting/runtime/ManagedString.h"
#include "engine/scripting/runtime/ManagedTypes.h"
#include "game/world/actions/ArcMoveAction.h"

void DiagnosticsProbe::Start()
{
    if (RederEngine::Application::get_isPlaying())
        New<ArcMoveAction>(get_transform(), kArcSeconds, RederEngine::Vector3{0.0f, 0.0f, 0.0f})->Start();
    // Two numbers through a memory stream, each read back by a reader of its own.
    Ref<System::IO::MemoryStream> stream = New<System::IO::MemoryStream>();
    Ref<System::IO::BinaryWriter> writer = New<System::IO::BinaryWriter>(stream);
    writer->Write(int32_t(5));
    writer->Write(int32_t(10));
    writer->Flush();
    stream->set_Position(0);
    RederEngine::Debug::Log(Box(New<System::IO::BinaryReader>(stream)->ReadInt32()));
    RederEngine::Debug::Log(Box(New<System::IO::BinaryReader>(stream)->ReadInt32()));
    stream->Close();
    CaptureMatrices();
}

void DiagnosticsProbe::CaptureMatrices()
{
    localToWorld = get_transform()->get_localToWorldMatrix();
    if (pose)
        poseMatrix = pose->ToMatrix();
}

REDER_CLASS_BEGIN(DiagnosticsProbe, "", "DiagnosticsProbe")
    REDER_FIELD(localToWorld);
    REDER_FIELD(pose);
    REDER_FIELD(poseMatrix);
    REDER_METHOD(Start);
    REDER_METHOD(CaptureMatrices);
REDER_CLASS_END()

REDER_CLASS_BEGIN(MarkerComponent, "", "MarkerComponent")
REDER_CLASS_END()
