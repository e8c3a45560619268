// A player on its own GameObject over the fake playback, on the recording device, with every
// delivered event recorded.
#pragma once
#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/render/tests/RenderShaderSupport.h"
#include "engine/objects/GameManager.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/video/VideoDecodeShader.h"
#include "engine/video/tests/VideoDecodeShaderSupport.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoManager.h"
#include "engine/video/VideoPlaybackMgr.h"
#include "engine/video/VideoPlayer.h"
#include "engine/video/tests/FakeVideoPlayback.h"

class VideoPlayerTest : public RenderShaderTest
{
protected:
    void SetUp() override
    {
        RenderShaderTest::SetUp();
        CreateRenderBufferManager();
        m_Mapper = NewObject<ScriptMapper>();
        SetGameManagerByIndex(kManagerScriptMapper, m_Mapper);
        SetVideoClipPlaybackFactory(&m_Factory);
        SetVideoPlayerEventSink(&RecordEvent);
        s_Events.clear();
    }
    void TearDown() override
    {
        for (GameObject* gameObject : m_GameObjects)
            DestroyObjectHighLevel(gameObject);
        SetVideoPlayerEventSink(nullptr);
        SetVideoClipPlaybackFactory(nullptr);
        DestroyVideoManager();
        ReleaseVideoPlaybackMgr();
        ReleaseVideoDecodeMaterials();
        SetGameManagerByIndex(kManagerScriptMapper, nullptr);
        DestroyObject(m_Mapper);
        GetRenderBufferManager().Clear();
        DestroyRenderBufferManager();
        RenderShaderTest::TearDown();
    }
    // A player with a clip of the given frames, play on awake off.
    VideoPlayer& MakePlayer(std::initializer_list<const char*> components = {})
    {
        GameObject* gameObject = CreateGameObjectWithHideFlags("Video", false, 0, components);
        m_GameObjects.push_back(gameObject);
        VideoPlayer& player = *static_cast<VideoPlayer*>(AddComponentUnchecked(*gameObject, TypeOf<VideoPlayer>()));
        player.m_PlayOnAwake = false;
        VideoClip* clip = Track(NewObject<VideoClip>());
        clip->m_OriginalPath = core::string("Assets/clip.webm");
        clip->m_ExternalResources.m_Source = core::string("sharedassets0.resource");
        clip->m_FrameRate = 10.0;
        clip->m_FrameCount = 10;
        clip->m_Format = 4;
        player.m_VideoClip = clip;
        gameObject->Activate();
        return player;
    }
    // The decode shader with just the composite pass.
    void AddCompositeShader()
    {
        Shader* shader = Track(NewVideoDecodeShader({"Composite_RGBA_TO_RGBA"}));
        m_Mapper->AddShader(*shader, "Hidden/VideoDecode");
    }
    RenderTexture* MakeRenderTexture(int width, int height)
    {
        RenderTexture* texture = Track(NewObject<RenderTexture>());
        texture->SetWidth(width);
        texture->SetHeight(height);
        texture->Create();
        return texture;
    }
    static std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const VideoPlayerEvent& event : s_Events)
            names.push_back(Name(event.kind));
        return names;
    }
    static std::string Name(VideoPlayerEventKind kind)
    {
        static const char* const kNames[] = {"PrepareCompleted", "Started", "LoopPointReached", "FrameReady", "FrameDropped", "ErrorReceived",
                                             "SeekCompleted", "ClockResyncOccurred"};
        return kNames[kind];
    }
    static void RecordEvent(VideoPlayer&, const VideoPlayerEvent& event) { s_Events.push_back(event); }

    ScriptMapper* m_Mapper = nullptr;
    FakeVideoPlaybackFactory m_Factory;
    std::vector<GameObject*> m_GameObjects;
    static inline std::vector<VideoPlayerEvent> s_Events;
};
