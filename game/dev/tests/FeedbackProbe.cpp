#include "game/dev/tests/FeedbackProbe.h"

namespace
{
std::vector<std::string>& Sent()
{
    static std::vector<std::string> sent;
    return sent;
}
} // namespace

void GameTests::FeedbackProbe::SendComment(Ref<System::String> text, Ref<BsonObject> context)
{
    Sent().push_back("comment " + text->ToUtf8() + (context ? " with context" : " without context"));
}

void GameTests::FeedbackProbe::SendRating(int32_t rating)
{
    Sent().push_back("rating " + std::to_string(rating));
}

std::vector<std::string> GameTests::FeedbackProbe::TakeSent()
{
    std::vector<std::string> sent;
    sent.swap(Sent());
    return sent;
}

REDER_CLASS_BEGIN(GameTests::FeedbackProbe, "GameTests", "FeedbackProbe")
    REDER_METHOD(SendComment);
    REDER_METHOD(SendRating);
REDER_CLASS_END()
