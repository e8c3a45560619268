// Internal calls of the video module: the seventeen members of RederEngine.Video.VideoPlayer. A
// null or destroyed player raises System.NullReferenceException with an empty message; object
// arguments that are null or destroyed mean none; enums pass as their integer values.
#pragma once
#include <cstdint>
#include "engine/scripting/bindings/InternalCallABI.h"
#include "engine/scripting/runtime/ScriptingRuntime.h"

namespace System
{
class Object;
} // namespace System

namespace icall
{
#define REDER_VIDEO_PLAYER_CALL(Name, Parameters, ...) \
    REDER_INTERNAL_CALL_ABI(VideoPlayer_##Name, "RederEngine.Video.VideoPlayer::" #Name, Parameters, __VA_ARGS__)

REDER_VIDEO_PLAYER_CALL(set_source, "(RederEngine.Video.VideoSource)", void(System::Object* self, int32_t source));
REDER_VIDEO_PLAYER_CALL(set_url, "(System.String)", void(System::Object* self, ManagedStringRef url));
REDER_VIDEO_PLAYER_CALL(set_clip, "(RederEngine.Video.VideoClip)", void(System::Object* self, System::Object* clip));
REDER_VIDEO_PLAYER_CALL(set_renderMode, "(RederEngine.Video.VideoRenderMode)", void(System::Object* self, int32_t mode));
REDER_VIDEO_PLAYER_CALL(set_targetCamera, "(RederEngine.Camera)", void(System::Object* self, System::Object* camera));
REDER_VIDEO_PLAYER_CALL(get_targetMaterialRenderer, "()", System::Object*(System::Object* self));
REDER_VIDEO_PLAYER_CALL(set_aspectRatio, "(RederEngine.Video.VideoAspectRatio)", void(System::Object* self, int32_t ratio));
REDER_VIDEO_PLAYER_CALL(Prepare, "()", void(System::Object* self));
REDER_VIDEO_PLAYER_CALL(get_isPrepared, "()", bool(System::Object* self));
REDER_VIDEO_PLAYER_CALL(set_playOnAwake, "(System.Boolean)", void(System::Object* self, bool play));
REDER_VIDEO_PLAYER_CALL(Play, "()", void(System::Object* self));
REDER_VIDEO_PLAYER_CALL(Stop, "()", void(System::Object* self));
REDER_VIDEO_PLAYER_CALL(get_isPlaying, "()", bool(System::Object* self));
REDER_VIDEO_PLAYER_CALL(set_frame, "(System.Int64)", void(System::Object* self, int64_t frame));
REDER_VIDEO_PLAYER_CALL(set_isLooping, "(System.Boolean)", void(System::Object* self, bool looping));
REDER_VIDEO_PLAYER_CALL(set_audioOutputMode, "(RederEngine.Video.VideoAudioOutputMode)", void(System::Object* self, int32_t mode));
// Our own addition: the hash of the picture presented last (with frame-ready events on), so a
// script can tell pictures apart without reading a texture back.
REDER_VIDEO_PLAYER_CALL(get_framePictureHash, "()", uint32_t(System::Object* self));

#undef REDER_VIDEO_PLAYER_CALL
} // namespace icall
