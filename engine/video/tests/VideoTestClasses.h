// The classes the video tests create, for the test programs' type registry.
#pragma once
#include "engine/audio/AudioManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/materials/Material.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/shaders/ScriptMapper.h"
#include "engine/shaders/Shader.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/Texture.h"
#include "engine/textures/Texture2D.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"

inline void RegisterVideoTestClasses()
{
    Shader::RegisterClass("Shaders");
    ScriptMapper::RegisterClass("Shaders");
    Material::RegisterClass("Shaders");
    Texture::RegisterClass("Textures");
    Texture2D::RegisterClass("Textures");
    RenderTexture::RegisterClass("Textures");
    VideoClip::RegisterClass("Video");
    VideoPlayer::RegisterClass("Video");
    Camera::RegisterClass("Core");
    Renderer::RegisterClass("Core");
    MeshRenderer::RegisterClass("Core");
    AudioBehaviour::RegisterClass("Audio");
    AudioSource::RegisterClass("Audio");
    AudioManager::RegisterClass("Audio");
}
