// The Linux stand-in for GameKit: a local player, other players, achievements, descriptions and
// leaderboards kept in memory, and a root view controller that shows one view at a time. The host
// picks what the "framework" offers (--gamekit none|offline|sample); tests steer sign-in, press
// "Done" and read the trace of kit calls. Completions run on one queue thread, or at once when
// the stand-in is synchronous (tests).
#pragma once
#include <string>
#include <vector>
#include "engine/social/GameKitApi.h"

enum class GameKitMode
{
    None,    // the framework does not load
    Offline, // it loads, sign-in fails with a text
    Sample,  // it loads with a signed-in sample player and sample data
};

// What the next authenticate handler installation does.
enum class GameKitSignIn
{
    Succeed,     // runs the handler without a view, signed in
    Fail,        // runs it without a view, not signed in, with the failure text as the error
    PresentView, // runs it with a sign-in view; FinishSignInView signs in
    Silent,      // never runs it
};

struct GameKitSampleScore
{
    std::string leaderboard;
    std::string playerID;
    int64_t value;
};

// The host window's current root view controller (nullptr: none, the stand-in's own answers);
// HostRootViewController answers it.
void SetHostRootViewController(UIRootViewController* controller);
// The window's one-view-at-a-time presentation, which every root view controller presents through.
UIRootViewController& HostWindowPresenter();

namespace GameKitStandIn
{
// The host's --gamekit option (none, offline or sample): that mode, completions on the queue thread.
void ApplyHostOption(const std::string& option);
// Empties everything and sets up the mode; the local player starts signed out, and sign-in
// succeeds only in the sample mode.
void Reset(GameKitMode mode);
// On (the default): every completion runs inside the call that starts it. Off: on the queue thread.
void SetSynchronous(bool synchronous);
// Waits until the queue thread has run every completion queued so far.
void WaitUntilIdle();

void SetSignIn(GameKitSignIn behaviour, const std::string& failureText = std::string());
// Runs the installed handler again, as the kit may (null view: the current sign-in state).
void RunAuthenticateHandler(const UIViewControllerRef& view, const GKErrorRef& error);
// The player finishes the presented sign-in view: signed in, and the handler runs without a view.
void FinishSignInView();
void SetAuthenticated(bool authenticated);
void SetUsesFriendPlayers(bool friendPlayers);

// The world.
void SetPhotoFails(const std::string& playerID, bool fails);
void AddDescription(const std::string& identifier, const std::string& title, int32_t points, bool imageFails = false);
void AddAchievement(const std::string& identifier, double percent);
void AddScore(const GameKitSampleScore& score);
// Holds player, photo and score loads until released (to watch the loading flag, or to answer
// loads out of order).
void HoldLoads(bool hold);
void ReleaseLoads();
size_t HeldLoadCount();
// Answers the held load at that position (in the order they were held).
void ReleaseLoad(size_t index);

// The root view controller: the view shown, and the "Done" button of a Game Center view.
UIViewControllerRef PresentedView();
// Synchronous stand-in: runs the completions of the presentations made so far (their animations end).
void FinishPresentations();
bool PressDone();

// Every kit call made, as a line such as "reportAchievements ach.one 50"; cleared by TakeCalls.
std::vector<std::string> TakeCalls();
} // namespace GameKitStandIn
