// The achievements side of the Game Center bridge: descriptions with their images, the player's
// achievements, progress reports through a cache of the kit's achievement objects, the reset,
// the completion-banner default and the achievements view.
#pragma once
#include <string>

namespace System
{
class Object;
} // namespace System

namespace GameCenter
{
namespace GcAchievementDescription
{
void LoadAchievementDescriptions(System::Object* callback);
void ShowAchievementsUI();
} // namespace GcAchievementDescription

namespace GcAchievement
{
void LoadAchievements(System::Object* callback);
// A report that would not raise the cached progress answers false without asking the kit.
void ReportProgress(const std::string& identifier, double progress, System::Object* callback);
void ResetAllAchievements();
void ShowDefaultAchievementBanner(bool value);
// Forgets the cache and the banner default (tests).
void ResetBridgeState();
} // namespace GcAchievement
} // namespace GameCenter
