#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include "platform/linux/gamekit/GameKitStandIn.h"

namespace
{
// The completion queue: one thread, started on first use and kept for the process.
class CompletionQueue
{
public:
    void Post(std::function<void()> work)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        if (!m_Started)
        {
            m_Started = true;
            std::thread([this] { Run(); }).detach();
        }
        m_Work.push_back(std::move(work));
        m_Changed.notify_all();
    }
    void WaitUntilIdle()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [this] { return m_Work.empty() && !m_Running; });
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;)
        {
            m_Changed.wait(lock, [this] { return !m_Work.empty(); });
            std::function<void()> work = std::move(m_Work.front());
            m_Work.pop_front();
            m_Running = true;
            lock.unlock();
            work();
            lock.lock();
            m_Running = false;
            m_Changed.notify_all();
        }
    }
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::deque<std::function<void()>> m_Work;
    bool m_Started = false;
    bool m_Running = false;
};

struct World
{
    GameKitMode mode = GameKitMode::None;
    bool synchronous = true;
    GameKitSignIn signIn = GameKitSignIn::Fail;
    std::string failureText = "Game Center is unavailable.";
    bool authenticated = false;
    bool usesFriendPlayers = true;
    GKLocalPlayer::AuthenticateHandler handler;
    std::shared_ptr<GKLocalPlayer> localPlayer = std::make_shared<GKLocalPlayer>();
    bool underage = false;
    std::vector<GKPlayerRef> players;
    std::set<std::string> photoFails;
    GKAchievementDescriptionList descriptions;
    std::map<std::string, GKAchievementRef> achievements;
    std::vector<GameKitSampleScore> scores;
    std::map<std::string, std::string> titles;
    bool holdLoads = false;
    std::vector<std::function<void()>> heldLoads;
    UIViewControllerRef presented;
    std::vector<std::function<void()>> presentations;
    std::vector<std::string> calls;
};

std::recursive_mutex s_Mutex;
World& TheWorld()
{
    static World* world = new World();
    return *world;
}
CompletionQueue& TheQueue()
{
    static CompletionQueue* queue = new CompletionQueue();
    return *queue;
}

void Note(const std::string& line)
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    TheWorld().calls.push_back(line);
}

void Complete(std::function<void()> work)
{
    if (TheWorld().synchronous)
        work();
    else
        TheQueue().Post(std::move(work));
}

std::string Number(double value)
{
    char text[32];
    snprintf(text, sizeof text, "%g", value);
    return text;
}

// A small solid PNG-encoded photo stands in for every image: a 1 x 1 white picture.
UIImageRef SamplePhoto()
{
    static const uint8_t kPng[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
                                   0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00, 0x0C, 0x49,
                                   0x44, 0x41, 0x54, 0x08, 0xD7, 0x63, 0xF8, 0xFF, 0xFF, 0x3F, 0x00, 0x05, 0xFE, 0x02, 0xFE, 0xA7, 0x35, 0x81, 0x84,
                                   0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    auto image = std::make_shared<UIImage>();
    image->width = 1;
    image->height = 1;
    image->png.assign(std::begin(kPng), std::end(kPng));
    return image;
}

GKErrorRef Error(const std::string& text)
{
    return std::make_shared<GKError>(GKError{text});
}

GKPlayerRef FindPlayer(const std::string& playerID)
{
    World& world = TheWorld();
    if (playerID == world.localPlayer->playerID)
        return world.localPlayer;
    for (const GKPlayerRef& player : world.players)
        if (player->playerID == playerID)
            return player;
    return nullptr;
}

class RootViewController final : public UIRootViewController
{
public:
    void presentViewController(const UIViewControllerRef& controller, bool, std::function<void()> completion) override
    {
        Note("present");
        std::lock_guard<std::recursive_mutex> lock(s_Mutex);
        TheWorld().presented = controller;
        // The presentation ends after its animation, never inside the call.
        if (!completion)
            return;
        if (TheWorld().synchronous)
            TheWorld().presentations.push_back(std::move(completion));
        else
            TheQueue().Post(std::move(completion));
    }
    void dismissViewControllerAnimated(bool, std::function<void()> completion) override
    {
        Note("dismiss");
        {
            std::lock_guard<std::recursive_mutex> lock(s_Mutex);
            TheWorld().presented.reset();
        }
        if (completion)
            completion();
    }
};

// The sign-in view the kit hands over; presenting it completes at once in the stand-in.
class SignInViewController final : public UIViewController
{
};

void SetUpSample(World& world)
{
    world.localPlayer->playerID = "G:1000";
    world.localPlayer->alias = "Sample Player";
    const char* const friends[][2] = {{"G:1001", "Ada"}, {"G:1002", "Brook"}, {"G:1003", "Cyan"}};
    for (const auto& entry : friends)
    {
        auto player = std::make_shared<GKPlayer>();
        player->playerID = entry[0];
        player->alias = entry[1];
        player->isFriend = true;
        world.players.push_back(player);
    }
    const char* const descriptions[][2] = {{"reder.first_steps", "First steps"}, {"reder.collector", "Collector"}};
    int32_t points = 10;
    for (const auto& entry : descriptions)
    {
        auto description = std::make_shared<GKAchievementDescription>();
        description->identifier = entry[0];
        description->title = entry[1];
        description->achievedDescription = std::string(entry[1]) + " done";
        description->unachievedDescription = std::string(entry[1]) + " to do";
        description->maximumPoints = points;
        points += 10;
        world.descriptions.push_back(description);
    }
    world.titles["reder.sample"] = "Sample board";
}
} // namespace

namespace
{
std::atomic<UIRootViewController*> s_HostRoot{nullptr};
}

void SetHostRootViewController(UIRootViewController* controller)
{
    s_HostRoot.store(controller);
}

UIRootViewController& HostWindowPresenter()
{
    static RootViewController* root = new RootViewController();
    return *root;
}

UIRootViewController& HostRootViewController()
{
    UIRootViewController* host = s_HostRoot.load();
    return host != nullptr ? *host : HostWindowPresenter();
}

bool NSBundleLoadFramework(const char* path)
{
    Note(std::string("load ") + path);
    return TheWorld().mode != GameKitMode::None;
}

bool NSClassExists(const char*)
{
    return TheWorld().mode != GameKitMode::None;
}

void GKPlayer::loadPhotoForSize(int32_t, std::function<void(UIImageRef, GKErrorRef)> completion) const
{
    Note("loadPhoto " + playerID);
    bool fails;
    {
        std::lock_guard<std::recursive_mutex> lock(s_Mutex);
        fails = TheWorld().photoFails.count(playerID) != 0;
    }
    auto answer = [completion, fails] {
        if (fails)
            completion(nullptr, Error("The photo could not be loaded."));
        else
            completion(SamplePhoto(), nullptr);
    };
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    if (TheWorld().holdLoads)
        TheWorld().heldLoads.push_back([answer] { Complete(answer); });
    else
        Complete(answer);
}

void GKPlayer::loadPlayersForIdentifiers(const std::vector<std::string>& identifiers, std::function<void(const GKPlayerList*, GKErrorRef)> completion)
{
    Note("loadPlayers " + std::to_string(identifiers.size()));
    GKPlayerList found;
    bool missing = false;
    {
        std::lock_guard<std::recursive_mutex> lock(s_Mutex);
        for (const std::string& id : identifiers)
        {
            if (GKPlayerRef player = FindPlayer(id))
                found.push_back(player);
            else
                missing = true;
        }
    }
    auto answer = [completion, found, missing] {
        if (missing)
            completion(nullptr, Error("A player identifier is unknown."));
        else
            completion(&found, nullptr);
    };
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    if (TheWorld().holdLoads)
        TheWorld().heldLoads.push_back([answer] { Complete(answer); });
    else
        Complete(answer);
}

std::shared_ptr<GKLocalPlayer> GKLocalPlayer::localPlayer()
{
    return TheWorld().localPlayer;
}

bool GKLocalPlayer::isAuthenticated() const
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    return TheWorld().authenticated;
}

bool GKLocalPlayer::isUnderage() const
{
    return TheWorld().underage;
}

void GKLocalPlayer::setAuthenticateHandler(AuthenticateHandler handler)
{
    Note("setAuthenticateHandler");
    World& world = TheWorld();
    GameKitSignIn behaviour;
    std::string failure;
    {
        std::lock_guard<std::recursive_mutex> lock(s_Mutex);
        world.handler = handler;
        behaviour = world.signIn;
        failure = world.failureText;
    }
    switch (behaviour)
    {
    case GameKitSignIn::Succeed:
        Complete([handler] {
            GameKitStandIn::SetAuthenticated(true);
            handler(nullptr, nullptr);
        });
        break;
    case GameKitSignIn::Fail:
        Complete([handler, failure] { handler(nullptr, Error(failure)); });
        break;
    case GameKitSignIn::PresentView:
        Complete([handler] { handler(std::make_shared<SignInViewController>(), nullptr); });
        break;
    case GameKitSignIn::Silent:
        break;
    }
}

bool GKLocalPlayer::respondsToLoadFriendPlayers() const
{
    return TheWorld().usesFriendPlayers;
}

void GKLocalPlayer::loadFriendPlayersWithCompletionHandler(std::function<void(const GKPlayerList*, GKErrorRef)> completion)
{
    Note("loadFriendPlayers");
    GKPlayerList friends;
    {
        std::lock_guard<std::recursive_mutex> lock(s_Mutex);
        for (const GKPlayerRef& player : TheWorld().players)
            if (player->isFriend)
                friends.push_back(player);
    }
    Complete([completion, friends] { completion(&friends, nullptr); });
}

void GKLocalPlayer::loadFriendsWithCompletionHandler(std::function<void(const std::vector<std::string>*, GKErrorRef)> completion)
{
    Note("loadFriends");
    std::vector<std::string> ids;
    {
        std::lock_guard<std::recursive_mutex> lock(s_Mutex);
        for (const GKPlayerRef& player : TheWorld().players)
            if (player->isFriend)
                ids.push_back(player->playerID);
    }
    Complete([completion, ids] { completion(&ids, nullptr); });
}

void GKAchievement::loadAchievementsWithCompletionHandler(std::function<void(const GKAchievementList*, GKErrorRef)> completion)
{
    Note("loadAchievements");
    GKAchievementList list;
    {
        std::lock_guard<std::recursive_mutex> lock(s_Mutex);
        for (const auto& [id, achievement] : TheWorld().achievements)
            list.push_back(std::make_shared<GKAchievement>(*achievement));
    }
    Complete([completion, list] { completion(&list, nullptr); });
}

void GKAchievement::reportAchievements(const GKAchievementList& achievements, std::function<void(GKErrorRef)> completion)
{
    {
        std::lock_guard<std::recursive_mutex> lock(s_Mutex);
        for (const GKAchievementRef& achievement : achievements)
        {
            Note("reportAchievements " + achievement->identifier + " " + Number(achievement->percentComplete));
            auto stored = std::make_shared<GKAchievement>(*achievement);
            stored->lastReportedDate = 1.7e9;
            TheWorld().achievements[achievement->identifier] = stored;
        }
    }
    const bool signedIn = GKLocalPlayer::localPlayer()->isAuthenticated();
    Complete([completion, signedIn] { completion(signedIn ? nullptr : Error("The player is not signed in.")); });
}

void GKAchievement::resetAchievementsWithCompletionHandler(std::function<void(GKErrorRef)> completion)
{
    Note("resetAchievements");
    {
        std::lock_guard<std::recursive_mutex> lock(s_Mutex);
        TheWorld().achievements.clear();
    }
    Complete([completion] { completion(nullptr); });
}

void GKAchievementDescription::loadImageWithCompletionHandler(std::function<void(UIImageRef, GKErrorRef)> completion) const
{
    Note("loadImage " + identifier);
    const bool fails = imageFails;
    Complete([completion, fails] {
        if (fails)
            completion(nullptr, Error("The image could not be loaded."));
        else
            completion(SamplePhoto(), nullptr);
    });
}

void GKAchievementDescription::loadAchievementDescriptionsWithCompletionHandler(std::function<void(const GKAchievementDescriptionList*, GKErrorRef)> completion)
{
    Note("loadAchievementDescriptions");
    GKAchievementDescriptionList list;
    {
        std::lock_guard<std::recursive_mutex> lock(s_Mutex);
        list = TheWorld().descriptions;
    }
    Complete([completion, list] { completion(&list, nullptr); });
}

void GKScore::reportScores(const GKScoreList& scores, std::function<void(GKErrorRef)> completion)
{
    {
        std::lock_guard<std::recursive_mutex> lock(s_Mutex);
        World& world = TheWorld();
        for (const GKScoreRef& score : scores)
        {
            Note("reportScores " + score->leaderboardIdentifier + " " + std::to_string(score->value));
            world.scores.push_back({score->leaderboardIdentifier, world.localPlayer->playerID, score->value});
        }
    }
    const bool signedIn = GKLocalPlayer::localPlayer()->isAuthenticated();
    Complete([completion, signedIn] { completion(signedIn ? nullptr : Error("The player is not signed in.")); });
}

void GKLeaderboard::loadScoresWithCompletionHandler(std::function<void(const GKScoreList*, GKErrorRef)> completion)
{
    Note("loadScores " + identifier + " from " + std::to_string(range.location) + " count " + std::to_string(range.length) + " time " +
         std::to_string(timeScope) + " players " + std::to_string(playerScope) + "/" + std::to_string(players.size()));
    m_Loading = true;
    auto load = [this, completion] {
        GKScoreList ranked;
        GKScoreRef local;
        {
            std::lock_guard<std::recursive_mutex> lock(s_Mutex);
            World& world = TheWorld();
            std::vector<GameKitSampleScore> matching;
            for (const GameKitSampleScore& score : world.scores)
            {
                const bool wanted = players.empty() || std::any_of(players.begin(), players.end(), [&](const GKPlayerRef& p) { return p->playerID == score.playerID; });
                if (score.leaderboard == identifier && wanted)
                    matching.push_back(score);
            }
            std::stable_sort(matching.begin(), matching.end(), [](const GameKitSampleScore& a, const GameKitSampleScore& b) { return a.value > b.value; });
            for (size_t i = 0; i < matching.size(); ++i)
            {
                auto score = std::make_shared<GKScore>(identifier);
                score->value = matching[i].value;
                score->date = 1.7e9;
                score->formattedValue = std::to_string(matching[i].value) + " points";
                score->player = FindPlayer(matching[i].playerID);
                score->rank = int32_t(i + 1);
                if (matching[i].playerID == world.localPlayer->playerID && !local)
                    local = score;
                const int64_t rank = int64_t(i) + 1;
                if (rank >= range.location && rank < range.location + range.length)
                    ranked.push_back(score);
            }
            maxRange = uint32_t(matching.size());
            auto title_ = world.titles.find(identifier);
            title = title_ != world.titles.end() ? title_->second : std::string();
        }
        localPlayerScore = local;
        m_Loading = false;
        completion(&ranked, nullptr);
    };
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    if (TheWorld().holdLoads)
        TheWorld().heldLoads.push_back([load] { Complete(load); });
    else
        Complete(load);
}

namespace GameKitStandIn
{
void ApplyHostOption(const std::string& option)
{
    Reset(option == "sample" ? GameKitMode::Sample : option == "offline" ? GameKitMode::Offline : GameKitMode::None);
    SetSynchronous(false);
}

void Reset(GameKitMode mode)
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    World& world = TheWorld();
    const bool synchronous = world.synchronous;
    std::shared_ptr<GKLocalPlayer> player = world.localPlayer;
    world = World();
    world.synchronous = synchronous;
    world.localPlayer = player;
    *player = GKLocalPlayer();
    world.mode = mode;
    if (mode == GameKitMode::Sample)
        world.signIn = GameKitSignIn::Succeed;
    if (mode == GameKitMode::Offline)
    {
        world.signIn = GameKitSignIn::Fail;
        world.failureText = "The Internet connection appears to be offline.";
    }
    if (mode == GameKitMode::Sample)
        SetUpSample(world);
}

void SetSynchronous(bool synchronous)
{
    TheWorld().synchronous = synchronous;
}

void WaitUntilIdle()
{
    TheQueue().WaitUntilIdle();
}

void SetSignIn(GameKitSignIn behaviour, const std::string& failureText)
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    TheWorld().signIn = behaviour;
    TheWorld().failureText = failureText;
}

void RunAuthenticateHandler(const UIViewControllerRef& view, const GKErrorRef& error)
{
    GKLocalPlayer::AuthenticateHandler handler;
    {
        std::lock_guard<std::recursive_mutex> lock(s_Mutex);
        handler = TheWorld().handler;
    }
    if (handler)
        Complete([handler, view, error] { handler(view, error); });
}

void FinishSignInView()
{
    SetAuthenticated(true);
    RunAuthenticateHandler(nullptr, nullptr);
}

void SetAuthenticated(bool authenticated)
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    TheWorld().authenticated = authenticated;
}

void SetUsesFriendPlayers(bool friendPlayers)
{
    TheWorld().usesFriendPlayers = friendPlayers;
}

void SetPhotoFails(const std::string& playerID, bool fails)
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    if (fails)
        TheWorld().photoFails.insert(playerID);
    else
        TheWorld().photoFails.erase(playerID);
}

void AddDescription(const std::string& identifier, const std::string& title, int32_t points, bool imageFails)
{
    auto description = std::make_shared<GKAchievementDescription>();
    description->identifier = identifier;
    description->title = title;
    description->maximumPoints = points;
    description->imageFails = imageFails;
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    TheWorld().descriptions.push_back(description);
}

void AddAchievement(const std::string& identifier, double percent)
{
    auto achievement = std::make_shared<GKAchievement>(identifier);
    achievement->percentComplete = percent;
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    TheWorld().achievements[identifier] = achievement;
}

void AddScore(const GameKitSampleScore& score)
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    TheWorld().scores.push_back(score);
}

void HoldLoads(bool hold)
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    TheWorld().holdLoads = hold;
}

void ReleaseLoads()
{
    std::vector<std::function<void()>> loads;
    {
        std::lock_guard<std::recursive_mutex> lock(s_Mutex);
        loads.swap(TheWorld().heldLoads);
    }
    for (const std::function<void()>& load : loads)
        load();
}

size_t HeldLoadCount()
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    return TheWorld().heldLoads.size();
}

void ReleaseLoad(size_t index)
{
    std::function<void()> load;
    {
        std::lock_guard<std::recursive_mutex> lock(s_Mutex);
        std::vector<std::function<void()>>& held = TheWorld().heldLoads;
        if (index >= held.size())
            return;
        load = held[index];
        held.erase(held.begin() + std::ptrdiff_t(index));
    }
    load();
}

void FinishPresentations()
{
    std::vector<std::function<void()>> done;
    {
        std::lock_guard<std::recursive_mutex> lock(s_Mutex);
        done.swap(TheWorld().presentations);
    }
    for (const std::function<void()>& completion : done)
        completion();
}

UIViewControllerRef PresentedView()
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    return TheWorld().presented;
}

bool PressDone()
{
    auto view = std::dynamic_pointer_cast<GKGameCenterViewController>(PresentedView());
    if (!view || !view->gameCenterDelegate)
        return false;
    view->gameCenterDelegate(*view);
    return true;
}

std::vector<std::string> TakeCalls()
{
    std::lock_guard<std::recursive_mutex> lock(s_Mutex);
    std::vector<std::string> calls;
    calls.swap(TheWorld().calls);
    return calls;
}
} // namespace GameKitStandIn
