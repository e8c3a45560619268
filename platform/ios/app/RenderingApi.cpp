#include "platform/ios/app/RenderingApi.h"
#include <algorithm>
#include "engine/player/BuildSettings.h"

namespace
{
int32_t s_SelectedApi = apiNone;

int32_t ApiOfRenderer(int32_t renderer)
{
    switch (renderer)
    {
    case 16:
        return apiMetal;
    case 11:
        return apiOpenGLES3;
    case 8:
        return apiOpenGLES2;
    default:
        return apiNone;
    }
}
} // namespace

int32_t ApiPreferenceOfRenderers(const int32_t* renderers, int32_t rendererCount, int32_t max, int32_t* codes)
{
    int32_t count = 0;
    for (int32_t i = 0; i < std::min(rendererCount, max); ++i)
        if (const int32_t api = ApiOfRenderer(renderers[i]); api != apiNone)
            codes[count++] = api;
    if (count == 0 && max > 0)
        codes[count++] = apiOpenGLES2;
    return count;
}

int PlayerGraphicsApiPreference(int max, int* codes)
{
    const BuildSettings* settings = FindBuildSettings();
    if (settings == nullptr)
        return ApiPreferenceOfRenderers(nullptr, 0, max, codes);
    return ApiPreferenceOfRenderers(settings->graphicsAPIs.data(), int32_t(settings->graphicsAPIs.size()), max, codes);
}

int32_t SelectRenderingApi(const int32_t* preference, int32_t count, bool (*canCreate)(int32_t api, void* user), void* user)
{
    for (int32_t i = 0; i < count; ++i)
        if (canCreate(preference[i], user))
            return preference[i];
    return apiNone;
}

int RederSelectedRenderingAPI()
{
    return s_SelectedApi;
}

int PlatformRenderingApi()
{
    return s_SelectedApi;
}

void SetSelectedRenderingApi(int32_t api)
{
    s_SelectedApi = api;
}
