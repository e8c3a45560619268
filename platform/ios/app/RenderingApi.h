// The rendering API the host chooses at launch, from the player's preference list and what the
// host can create. Codes: apiOpenGLES2 2, apiOpenGLES3 3, apiMetal 4; 0 none.
#pragma once
#include <cstdint>

enum RenderingApi : int32_t
{
    apiNone = 0,
    apiOpenGLES2 = 2,
    apiOpenGLES3 = 3,
    apiMetal = 4,
};

// The engine's renderer codes 16, 11, 8 as API codes among the first `max` entries of list, in
// order; other values are skipped. Without any, the single code apiOpenGLES2. Fills codes (room
// for max) and answers their number.
int32_t ApiPreferenceOfRenderers(const int32_t* renderers, int32_t rendererCount, int32_t max, int32_t* codes);
// The engine's side: the player's graphics API list of the build settings.
int PlayerGraphicsApiPreference(int max, int* codes);
// The first code of the preference that the host can create; apiNone when none can.
int32_t SelectRenderingApi(const int32_t* preference, int32_t count, bool (*canCreate)(int32_t api, void* user), void* user);

// The choice made at launch (selectedApi).
int RederSelectedRenderingAPI();
int PlatformRenderingApi();
void SetSelectedRenderingApi(int32_t api);
