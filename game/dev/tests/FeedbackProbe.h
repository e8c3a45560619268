// Keeps what the feedback panel sent, as text lines ("comment TEXT with|without context",
// "rating N").
#pragma once
#include <string>
#include <vector>
#include "game/director/GameService.h"

namespace GameTests
{
class FeedbackProbe final : public GameService
{
    REDER_CLASS(FeedbackProbe, GameService);
    void SendComment(Ref<System::String> text, Ref<BsonObject> context) override;
    void SendRating(int32_t rating) override;
    std::vector<std::string> TakeSent();
};
} // namespace GameTests
