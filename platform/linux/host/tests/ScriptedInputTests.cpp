#include <gtest/gtest.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>
#include "platform/linux/host/InputFile.h"
#include "platform/linux/host/ScriptedInput.h"

namespace
{
class RecordingSink : public ScriptedInputSink
{
public:
    void Deliver(const ScriptedEvent& event) override { events.push_back(event); }
    std::vector<ScriptedEvent> events;
};

TEST(ScriptedInput, GoodLinesBecomeEventsOfTheirFrames)
{
    const char* text = "# a comment\n"
                       "\n"
                       "@3 touch 1 began 100 200\n"
                       "@3 touch 1 moved 110.5 -2\n"
                       "  @4\tkey 32 down  \r\n"
                       "@20 resign\n"
                       "@20 activate\n"
                       "@21 low-memory\n"
                       "@22 rotate 3\n"
                       "@23 open-url reder://level/3 com.example.app\n"
                       "@24 open-url reder://menu\n"
                       "@24 local-notification Your  energy\tis full\n"
                       "@30 quit";
    ScriptedInput input;
    std::vector<std::string> errors;
    ASSERT_TRUE(ParseScriptedInput(text, input, errors));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(input.GetPendingCount(), 11u);

    RecordingSink sink;
    input.DeliverFrame(2, sink);
    EXPECT_TRUE(sink.events.empty());
    input.DeliverFrame(3, sink);
    ASSERT_EQ(sink.events.size(), 2u);
    EXPECT_EQ(sink.events[0].kind, ScriptedEventKind::Touch);
    EXPECT_EQ(sink.events[0].touchId, 1);
    EXPECT_EQ(sink.events[0].phase, ScriptedTouchPhase::Began);
    EXPECT_EQ(sink.events[0].x, 100.0f);
    EXPECT_EQ(sink.events[0].y, 200.0f);
    EXPECT_EQ(sink.events[1].phase, ScriptedTouchPhase::Moved);
    EXPECT_EQ(sink.events[1].x, 110.5f);
    EXPECT_EQ(sink.events[1].y, -2.0f);

    sink.events.clear();
    input.DeliverFrame(25, sink); // a skipped frame delivers what waited
    ASSERT_EQ(sink.events.size(), 8u);
    EXPECT_EQ(sink.events[0].kind, ScriptedEventKind::Key);
    EXPECT_EQ(sink.events[0].keyCode, 32);
    EXPECT_TRUE(sink.events[0].keyDown);
    EXPECT_EQ(sink.events[1].kind, ScriptedEventKind::Resign);
    EXPECT_EQ(sink.events[2].kind, ScriptedEventKind::Activate);
    EXPECT_EQ(sink.events[3].kind, ScriptedEventKind::LowMemory);
    EXPECT_EQ(sink.events[4].kind, ScriptedEventKind::Rotate);
    EXPECT_EQ(sink.events[4].orientation, 3);
    EXPECT_EQ(sink.events[5].kind, ScriptedEventKind::OpenURL);
    EXPECT_EQ(sink.events[5].text, "reder://level/3");
    EXPECT_EQ(sink.events[5].source, "com.example.app");
    EXPECT_EQ(sink.events[6].source, "") << "no source application";
    EXPECT_EQ(sink.events[7].kind, ScriptedEventKind::LocalNotification);
    EXPECT_EQ(sink.events[7].text, "Your energy is full");
    EXPECT_EQ(input.GetPendingCount(), 1u);
}

TEST(ScriptedInput, BadLinesAreReportedWithTheirNumbersAndSkipped)
{
    const char* text = "@1 touch 1 began 100 200\n"
                       "touch 1 began 1 2\n"
                       "@x resign\n"
                       "@2 touch 1 flying 1 2\n"
                       "@2 touch 1 began 1\n"
                       "@2 touch -1 began 1 2\n"
                       "@2 touch 1 began 1 nan\n"
                       "@2 key 32 sideways\n"
                       "@2 jump\n"
                       "@2 resign now\n"
                       "@5 quit\n"
                       "@4 resign\n"
                       "@\n"
                       "@6\n"
                       "@5 activate\n"
                       "@7 rotate 5\n"
                       "@7 rotate\n"
                       "@7 open-url\n"
                       "@7 open-url a b c\n"
                       "@7 local-notification\n";
    ScriptedInput input;
    std::vector<std::string> errors;
    EXPECT_FALSE(ParseScriptedInput(text, input, errors));
    const std::vector<std::string> expected = {
        "line 2: expected '@FRAME' or '@+FRAMES' first, got 'touch'",
        "line 3: expected '@FRAME' or '@+FRAMES' first, got '@x'",
        "line 4: bad touch phase 'flying' (began, moved, stationary, ended or canceled)",
        "line 5: 'touch' expects ID PHASE X Y",
        "line 6: bad touch ID '-1'",
        "line 7: bad touch position '1 nan'",
        "line 8: bad key state 'sideways' (down or up)",
        "line 9: unknown event 'jump'",
        "line 10: 'resign' takes no arguments",
        "line 12: frame 4 comes after frame 5",
        "line 13: expected '@FRAME' or '@+FRAMES' first, got '@'",
        "line 14: no event after '@6'",
        "line 16: bad orientation '5' (1 portrait, 2 upside down, 3 landscape right, 4 landscape left)",
        "line 17: 'rotate' expects an orientation 1-4",
        "line 18: 'open-url' expects URL [SOURCE]",
        "line 19: 'open-url' expects URL [SOURCE]",
        "line 20: 'local-notification' expects a text",
    };
    EXPECT_EQ(errors, expected);
    EXPECT_EQ(input.GetPendingCount(), 3u) << "the good lines are kept, a frame may repeat";
}

// "@+N" counts from the previous event line, so a block of lines moves as one when an earlier
// block grows.
TEST(ScriptedInput, RelativeFramesCountFromThePreviousEventLine)
{
    ScriptedInput input;
    std::vector<std::string> errors;
    EXPECT_TRUE(ParseScriptedInput("@+3 touch 1 began 1 2\n# a comment moves nothing\n@+5 touch 1 ended 1 2\n@20 key 32 down\n@+0 key 32 up\n", input, errors));
    EXPECT_TRUE(errors.empty());
    RecordingSink sink;
    input.DeliverFrame(100, sink);
    std::vector<uint64_t> frames;
    for (const ScriptedEvent& event : sink.events)
        frames.push_back(event.frame);
    EXPECT_EQ(frames, (std::vector<uint64_t>{3, 8, 20, 20}));

    ScriptedInput bad;
    EXPECT_FALSE(ParseScriptedInput("@5 quit\n@+ quit\n@+-1 quit\n@+18446744073709551615 quit\n", bad, errors));
    const std::vector<std::string> expected = {"line 2: expected '@FRAME' or '@+FRAMES' first, got '@+'",
                                               "line 3: expected '@FRAME' or '@+FRAMES' first, got '@+-1'",
                                               "line 4: expected '@FRAME' or '@+FRAMES' first, got '@+18446744073709551615'"};
    EXPECT_EQ(errors, expected);
}

TEST(ScriptedInput, DeviceLinesNameKeysPadsSensorsAndTheKeyboard)
{
    const char* text = "@1 press Q shift\n"
                       "@1 press none cmd\n"
                       "@2 pad 2 connect extended Maker Pad\n"
                       "@2 pad 2 button a down 0.5\n"
                       "@3 pad 2 stick right 0.25 -1\n"
                       "@3 pad 2 pause\n"
                       "@4 accel 0.1 0.2 -0.9\n"
                       "@5 keyboard text hi  there\n"
                       "@6 keyboard cancel\n"
                       "@7 press a hyper\n"
                       "@7 pad 0 pause\n"
                       "@7 pad 1 button a sideways\n"
                       "@7 pad 1 wave\n"
                       "@7 accel 1 2\n"
                       "@7 keyboard done now\n"
                       "@7 keyboard type x\n";
    ScriptedInput input;
    std::vector<std::string> errors;
    EXPECT_FALSE(ParseScriptedInput(text, input, errors));
    const std::vector<std::string> expected = {
        "line 10: bad modifier 'hyper' (shift, ctrl, alt, cmd, caps or numpad)",
        "line 11: 'pad' expects a controller 1-16 and an action",
        "line 12: 'pad J button' expects NAME down|up [VALUE]",
        "line 13: unknown pad action 'wave' (connect, button, stick, pause or disconnect)",
        "line 14: 'accel' expects X Y Z",
        "line 15: 'keyboard done' takes no more arguments",
        "line 16: 'keyboard' expects text TEXT, done or cancel",
    };
    EXPECT_EQ(errors, expected);
    RecordingSink sink;
    input.DeliverFrame(10, sink);
    ASSERT_EQ(sink.events.size(), 9u);
    EXPECT_EQ(sink.events[0].kind, ScriptedEventKind::Press);
    EXPECT_EQ(sink.events[0].text, "Q");
    EXPECT_EQ(sink.events[0].source, "shift");
    EXPECT_EQ(sink.events[2].text, "Maker Pad");
    EXPECT_EQ(sink.events[2].name, "extended");
    EXPECT_EQ(sink.events[3].value, 0.5f);
    EXPECT_TRUE(sink.events[3].keyDown);
    EXPECT_EQ(sink.events[4].y, -1.0f);
    EXPECT_EQ(sink.events[5].action, "pause");
    EXPECT_EQ(sink.events[6].z, -0.9f);
    EXPECT_EQ(sink.events[7].text, "hi there");
    EXPECT_EQ(sink.events[8].action, "cancel");
}

TEST(ScriptedInput, SensorLinesDriveTheGyroscopeAndTheDeviceMotion)
{
    const char* text = "@1 gyro 0.5 -1 2\n"
                       "@1 motion 0 -1 0 0.1 0.2 0.3\n"
                       "@2 motion 0 0 -1 0 0 0 0 0 0.7071 0.7071\n"
                       "@3 gyro 1 2\n"
                       "@3 motion 0 -1 0 0 0 0 1\n"
                       "@3 motion 0 -1 0 0 0 up\n";
    ScriptedInput input;
    std::vector<std::string> errors;
    EXPECT_FALSE(ParseScriptedInput(text, input, errors));
    const std::vector<std::string> expected = {
        "line 4: 'gyro' expects X Y Z",
        "line 5: 'motion' expects GX GY GZ UX UY UZ [QX QY QZ QW]",
        "line 6: bad motion value 'up'",
    };
    EXPECT_EQ(errors, expected);
    RecordingSink sink;
    input.DeliverFrame(3, sink);
    ASSERT_EQ(sink.events.size(), 3u);
    EXPECT_EQ(sink.events[0].kind, ScriptedEventKind::Gyro);
    EXPECT_EQ(sink.events[0].x, 0.5f);
    EXPECT_EQ(sink.events[0].z, 2.0f);
    EXPECT_EQ(sink.events[1].kind, ScriptedEventKind::Motion);
    const float sixValues[10] = {0, -1, 0, 0.1f, 0.2f, 0.3f, 0, 0, 0, 1};
    EXPECT_TRUE(std::equal(sixValues, sixValues + 10, sink.events[1].motion)) << "the attitude defaults to identity";
    EXPECT_EQ(sink.events[2].motion[8], 0.7071f);
    EXPECT_EQ(sink.events[2].motion[9], 0.7071f);
}

TEST(ScriptedInput, TheDriverQueuesEventsByFrame)
{
    ScriptedInput input;
    input.Application(10, ScriptedEventKind::Quit);
    input.Touch(2, 0, ScriptedTouchPhase::Began, 1.0f, 2.0f);
    input.Key(2, 13, false);
    input.Application(5, ScriptedEventKind::Background);

    RecordingSink sink;
    input.DeliverFrame(5, sink);
    ASSERT_EQ(sink.events.size(), 3u);
    EXPECT_EQ(sink.events[0].kind, ScriptedEventKind::Touch);
    EXPECT_EQ(sink.events[1].kind, ScriptedEventKind::Key) << "events of one frame keep their order";
    EXPECT_FALSE(sink.events[1].keyDown);
    EXPECT_EQ(sink.events[2].kind, ScriptedEventKind::Background);
    input.DeliverFrame(5, sink);
    EXPECT_EQ(sink.events.size(), 3u) << "each event is delivered once";
    input.DeliverFrame(10, sink);
    EXPECT_EQ(sink.events.back().kind, ScriptedEventKind::Quit);
    EXPECT_EQ(input.GetPendingCount(), 0u);
}

TEST(ScriptedInput, FilesAreReadWhole)
{
    std::string path = testing::TempDir() + "scripted_input_test.txt";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("@1 resign\n@2 activate\n", file);
    std::fclose(file);
    ScriptedInput input;
    std::vector<std::string> errors;
    EXPECT_TRUE(LoadScriptedInputFile(path.c_str(), input, errors));
    EXPECT_EQ(input.GetPendingCount(), 2u);
    std::remove(path.c_str());

    // A folder, a device or a huge file named by mistake is refused, not read as empty or without end.
    const std::string big = testing::TempDir() + "scripted_input_big.txt";
    std::fclose(std::fopen(big.c_str(), "wb"));
    ASSERT_EQ(truncate(big.c_str(), off_t(kMaxInputFileBytes) + 1), 0); // sparse: no disk is spent
    const std::pair<std::string, std::string> refused[] = {
        {path, "No such file or directory"},
        {testing::TempDir(), "is a directory"},
        {"/dev/zero", "is not a regular file"},
        {big, "is larger than 64 MiB"},
    };
    for (const auto& [file, reason] : refused)
    {
        errors.clear();
        EXPECT_FALSE(LoadScriptedInputFile(file.c_str(), input, errors)) << file;
        EXPECT_EQ(errors, std::vector<std::string>{"cannot read the input script: " + reason}) << file;
    }
    std::remove(big.c_str());
}
} // namespace

TEST(ScriptedInput, ATouchLineMayNameItsTouchType)
{
    const char* text = "@1 touch 4 began 10 20 indirect\n"
                       "@1 touch 5 began 10 20 stylus\n"
                       "@1 touch 6 began 10 20\n"
                       "@1 touch 7 began 10 20 pen\n";
    ScriptedInput input;
    std::vector<std::string> errors;
    EXPECT_FALSE(ParseScriptedInput(text, input, errors));
    EXPECT_EQ(errors, std::vector<std::string>{"line 4: bad touch type 'pen' (direct, indirect or stylus)"});
    RecordingSink sink;
    input.DeliverFrame(1, sink);
    ASSERT_EQ(sink.events.size(), 3u);
    EXPECT_EQ(sink.events[0].touchType, 1);
    EXPECT_EQ(sink.events[1].touchType, 2);
    EXPECT_EQ(sink.events[2].touchType, 0);
}
