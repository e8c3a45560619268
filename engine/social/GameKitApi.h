// The part of GameKit (and of UIKit's root view controller) that the engine's Game Center bridge
// and the sign-in plug-in call, under the kit's own names. The host implements it: on Linux the
// stand-in of platform/linux/gamekit. Objects are shared references as the kit's are counted;
// completions run on the kit's completion queue (another thread, or at once in tests). A list
// argument that is null means the kit handed over none.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct GKError
{
    std::string localizedDescription;
};
using GKErrorRef = std::shared_ptr<const GKError>;

// A platform image: its size in points and its PNG encoding.
struct UIImage
{
    double width = 0;
    double height = 0;
    std::vector<uint8_t> png;
};
using UIImageRef = std::shared_ptr<const UIImage>;

class UIViewController
{
public:
    virtual ~UIViewController() = default;
};
using UIViewControllerRef = std::shared_ptr<UIViewController>;

// The host's root view controller: presents one view at a time.
class UIRootViewController
{
public:
    virtual ~UIRootViewController() = default;
    virtual void presentViewController(const UIViewControllerRef& controller, bool animated, std::function<void()> completion) = 0;
    virtual void dismissViewControllerAnimated(bool animated, std::function<void()> completion) = 0;
};
UIRootViewController& HostRootViewController();

class GKPlayer;
using GKPlayerRef = std::shared_ptr<GKPlayer>;
using GKPlayerList = std::vector<GKPlayerRef>;

enum : int32_t
{
    GKPhotoSizeSmall = 0,
    GKGameCenterViewControllerStateLeaderboards = 0,
    GKGameCenterViewControllerStateAchievements = 1,
};

class GKPlayer
{
public:
    virtual ~GKPlayer() = default;
    std::string playerID; // empty: none
    std::string alias;    // empty: none
    bool isFriend = false;

    void loadPhotoForSize(int32_t size, std::function<void(UIImageRef, GKErrorRef)> completion) const;
    static void loadPlayersForIdentifiers(const std::vector<std::string>& identifiers, std::function<void(const GKPlayerList*, GKErrorRef)> completion);
};

class GKLocalPlayer : public GKPlayer
{
public:
    using AuthenticateHandler = std::function<void(UIViewControllerRef, GKErrorRef)>;

    static std::shared_ptr<GKLocalPlayer> localPlayer();
    bool isAuthenticated() const;
    bool isUnderage() const;
    // Installing the handler starts sign-in; the kit may run it again later.
    void setAuthenticateHandler(AuthenticateHandler handler);
    bool respondsToLoadFriendPlayers() const;
    void loadFriendPlayersWithCompletionHandler(std::function<void(const GKPlayerList*, GKErrorRef)> completion);
    void loadFriendsWithCompletionHandler(std::function<void(const std::vector<std::string>*, GKErrorRef)> completion);
};

class GKAchievement;
using GKAchievementRef = std::shared_ptr<GKAchievement>;
using GKAchievementList = std::vector<GKAchievementRef>;

class GKAchievement
{
public:
    explicit GKAchievement(std::string identifier) : identifier(std::move(identifier)) {}
    std::string identifier;
    double percentComplete = 0;
    bool hidden = false;
    double lastReportedDate = 0; // seconds since 1970
    bool showsCompletionBanner = false;
    bool isCompleted() const { return percentComplete >= 100.0; }

    static void loadAchievementsWithCompletionHandler(std::function<void(const GKAchievementList*, GKErrorRef)> completion);
    static void reportAchievements(const GKAchievementList& achievements, std::function<void(GKErrorRef)> completion);
    static void resetAchievementsWithCompletionHandler(std::function<void(GKErrorRef)> completion);
};

class GKAchievementDescription;
using GKAchievementDescriptionRef = std::shared_ptr<GKAchievementDescription>;
using GKAchievementDescriptionList = std::vector<GKAchievementDescriptionRef>;

class GKAchievementDescription
{
public:
    std::string identifier;
    std::string title;
    std::string achievedDescription;
    std::string unachievedDescription;
    bool hidden = false;
    int32_t maximumPoints = 0;
    bool imageFails = false; // stand-in: the image load answers an error

    void loadImageWithCompletionHandler(std::function<void(UIImageRef, GKErrorRef)> completion) const;
    static void loadAchievementDescriptionsWithCompletionHandler(std::function<void(const GKAchievementDescriptionList*, GKErrorRef)> completion);
};

class GKScore;
using GKScoreRef = std::shared_ptr<GKScore>;
using GKScoreList = std::vector<GKScoreRef>;

class GKScore
{
public:
    explicit GKScore(std::string leaderboardIdentifier) : leaderboardIdentifier(std::move(leaderboardIdentifier)) {}
    std::string leaderboardIdentifier;
    int64_t value = 0;
    double date = 0;
    std::string formattedValue;
    GKPlayerRef player;
    int32_t rank = 0;

    static void reportScores(const GKScoreList& scores, std::function<void(GKErrorRef)> completion);
};

// The leaderboard's NSRange (named apart from the Metal layer's NSRange, which has other fields).
struct GKLeaderboardRange
{
    int64_t location = 1;
    int64_t length = 25;
};

class GKLeaderboard;
using GKLeaderboardRef = std::shared_ptr<GKLeaderboard>;

class GKLeaderboard
{
public:
    GKLeaderboard() = default;
    explicit GKLeaderboard(GKPlayerList players) : players(std::move(players)) {}
    std::string identifier;
    int32_t timeScope = 2;
    int32_t playerScope = 0;
    GKLeaderboardRange range;
    GKPlayerList players;
    // Set by a finished load.
    GKScoreRef localPlayerScore;
    uint32_t maxRange = 0;
    std::string title;

    bool isLoading() const { return m_Loading.load(); }
    void loadScoresWithCompletionHandler(std::function<void(const GKScoreList*, GKErrorRef)> completion);

private:
    std::atomic<bool> m_Loading{false};
};

class GKGameCenterViewController;
// gameCenterViewControllerDidFinish: of the delegate, when the player presses "Done".
typedef std::function<void(GKGameCenterViewController&)> GKGameCenterControllerDelegate;

class GKGameCenterViewController : public UIViewController
{
public:
    int32_t viewState = GKGameCenterViewControllerStateLeaderboards;
    bool leaderboardIdentifierSet = false;
    std::string leaderboardIdentifier;
    bool timeScopeSet = false;
    int32_t leaderboardTimeScope = 0;
    GKGameCenterControllerDelegate gameCenterDelegate;
};

// The framework bundle: loads once; false when the kit is absent.
bool NSBundleLoadFramework(const char* path);
// Whether the loaded framework has the class.
bool NSClassExists(const char* name);
