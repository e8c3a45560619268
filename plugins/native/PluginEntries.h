// The flat C entries of the maker's native plug-ins, as the game declares and calls them. Texts
// in are NUL-terminated UTF-8 owned by the caller; texts out are fresh malloc copies the caller
// frees (null for none). Answers that come later are "iosCallback" messages to "zintarIC_cbr"
// (callback names, byte for byte) or "zintra_social".
#pragma once
#include <cstdint>

struct ZintraODRProgress
{
    int64_t totalUnitCount;
    int64_t completedUnitCount;
    float fraction;
};

struct ZintraSafeAreaFractions
{
    float left;
    float top;      // negated
    float right;    // negated
    float bottom;
};

extern "C" {
// Review prompt and the controller bridge test.
void RequestAppStoreReview();
char* BridgeTestRightBumper(const char* text, const char* callbackName);
void BridgeTestLeftBumper(const char* callbackName);
void BridgeTestRightTrigger();
void BridgeTestLeftTrigger();

// Cloud records.
void CloudSetContainerName(const char* containerName);
void CloudCheckAccountStatus(const char* callbackName);
int32_t CloudLoginStatus();
void CloudDownloadAll(const char* table, const char* callbackName);
int32_t CloudDownloadedRecordCount(const char* table);
// Copies the record's data only when it fits the capacity; the length is written either way.
char* CloudReadDownloadedRecord(const char* table, int32_t index, uint8_t* buffer, uint64_t capacity, uint64_t* length, double* date);
void CloudDropDownloadedRecords(const char* table);
// seconds: the record's date, seconds since 1970.
void CloudSaveObject(const char* table, const char* name, const uint8_t* bytes, int32_t count, const char* callbackName, double seconds);
void CloudDeleteRecord(const char* table, const char* name);
void CloudDeleteAll(const char* table);
void CloudFindLastChangeTime(const char* table, const char* callbackName);
void CloudLastKnownChangeDate(const char* table, double* seconds);
void CloudCurrentTime(double* seconds);
void CloudShowAlert(const char* message, const char* buttonTitle, const char* callbackName);

// Full-screen video; the two paths may be null.
void FullScreenVideoPlay(const char* path, int32_t controlMode, int32_t scalingMode, const char* subtitlePath, const char* skipImagePath,
                         const char* startCallback, const char* endCallback, float red, float green, float blue, float alpha);
int32_t FullScreenVideoSkip();
void FullScreenVideoResume();
void VideoOverlayShowText(const char* text);

// On-demand resources; tags are one text separated by ';'.
void OdrRequestResources(const char* tags);
int32_t OdrNewRequest(const char* tags, float priority);
void OdrSetPriority(int32_t id, float priority);
float OdrGetPriority(int32_t id);
int32_t OdrIsDone(int32_t id);
ZintraODRProgress OdrProgress(int32_t id);
int64_t OdrErrorCode(int32_t id);
int64_t OdrNativeErrorCode(int32_t id);
char* OdrErrorText(int32_t id);
char* OdrResourcePath(int32_t id, const char* name);
int32_t OdrReleaseRequest(int32_t id);

// Device and file utilities. Links and clears act only inside the persistent-data and caches folders.
ZintraSafeAreaFractions SafeAreaFractions();
char* PluginVendorIdentifier();
int32_t PluginCreateSymlink(const char* linkPath, const char* targetPath);
int32_t PluginClearDirectory(const char* directoryPath);
char* PluginLogAndCopyString(const char* text);

// Game Center sign-in and view; events go to "zintra_social".
void SocialAuthenticate();
void SocialShowAuthenticationIfNeeded();
int32_t SocialIsAuthenticated();
void SocialShowAchievements();
void SocialShowLeaderboards();
// A null identifier shows the leaderboard of the empty identifier.
void SocialShowLeaderboard(const char* leaderboardName, int32_t timeScope);
void SocialCloseGameCenter();
}
