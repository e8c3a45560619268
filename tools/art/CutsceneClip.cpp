#include "tools/art/CutsceneClip.h"

#include <cmath>
#include "tools/video/VideoTestClipWriter.h"

namespace art
{
namespace
{

Canvas Scene(int frame)
{
    const float t = float(frame) / float(kCutsceneFrames);
    Canvas c(kCutsceneWidth, kCutsceneHeight);
    c.Background(VerticalGradient(0, Mix(Hex(0x7EC8F2), Hex(0xF2A65E), t), 108, Hex(0xD8F0FF)));
    c.Draw(Circle(150, 30 + t * 30, 14), Flat(Hex(0xFFE27A)), Hex(0xF59A23), 2);
    const float scroll = t * 60;
    c.Draw([=](float x, float y) { return 70 - 10 * std::sin((x + scroll * 0.5f) / 20) - y; }, Flat(Hex(0x8E9BD6)), Hex(0x3E447A), 1.5f);
    c.Draw([=](float x, float y) { return 84 - 6 * std::sin((x + scroll) / 14) - y; }, Flat(Hex(0x5CBF3C)), Hex(0x1F4F15), 1.5f);
    // The door comes into view on the right.
    const float doorX = 230 - t * 70;
    c.Draw(Union(RoundBox(doorX - 10, 60, doorX + 10, 86, 1), Circle(doorX, 62, 10)), Flat(Hex(0xB07A43)), kInk, 1.5f);
    // The hero walks towards it, legs swinging.
    const float heroX = 30 + t * 90, swing = std::sin(float(frame) * 0.6f) * 4;
    c.Draw(Capsule(heroX - 2, 78, heroX - 2 - swing, 86, 2.5f), Flat(Hex(0x34384F)), kInk, 1);
    c.Draw(Capsule(heroX + 2, 78, heroX + 2 + swing, 86, 2.5f), Flat(Hex(0x34384F)), kInk, 1);
    c.Draw(RoundBox(heroX - 6, 64, heroX + 6, 80, 4), Flat(Hex(0x2F7DE1)), kInk, 1.5f);
    c.Draw(RoundBox(heroX - 6, 63, heroX + 6, 67, 2), Flat(Hex(0xE23C3C)), kInk, 1);
    c.Draw(Circle(heroX, 56, 8), Flat(Hex(0xF2C29B)), kInk, 1.5f);
    c.Fill(Circle(heroX + 4, 55, 1.5f), kInk);
    return c;
}

// The skip button the cut-scene shows at its top right after a touch: a blue rounded box with a
// white skip sign (two arrow heads and a bar), twice as wide as high.
Canvas SkipButton()
{
    Canvas c(96, 48);
    c.Draw(RoundBox(2, 2, 94, 46, 12), VerticalGradient(2, Hex(0x5AA2F5), 46, Hex(0x2F6FC8)), kInk, 2.5f);
    const Distance sign = Union(Union(Polygon({27, 13, 45, 24, 27, 35}), Polygon({45, 13, 63, 24, 45, 35})), RoundBox(64, 13, 69, 35, 1));
    c.Draw(sign, Flat(Hex(0xFFFFFF)), kInk, 1.5f);
    return c;
}

void ToPicture(const Canvas& canvas, VideoTestPicture& picture)
{
    const std::vector<uint8_t>& rgba = canvas.Pixels();
    const int w = canvas.Width();
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
        {
            const uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            const VideoTestYuv yuv = VideoTestYuvFromRgb(p[0], p[1], p[2]);
            picture.y[size_t(y) * size_t(picture.width) + size_t(x)] = yuv.y;
            if (x % 2 == 0 && y % 2 == 0)
            {
                const size_t chroma = size_t(y / 2) * size_t((picture.width + 1) / 2) + size_t(x / 2);
                picture.u[chroma] = yuv.u;
                picture.v[chroma] = yuv.v;
            }
        }
}
} // namespace

bool WriteCutscene(ArtFolder& folder)
{
    VideoTestClipOptions options;
    options.width = kCutsceneWidth;
    options.height = kCutsceneHeight;
    options.framesPerSecond = kCutsceneFps;
    options.frameCount = kCutsceneFrames;
    options.keyframeInterval = 30;
    options.quantizer = 10;
    options.draw = [](int32_t frame, VideoTestPicture& picture) { ToPicture(Scene(frame), picture); };
    VideoTestAudioTrack sound;
    sound.codecId = "A_VORBIS";
    sound.sampleRate = 48000;
    sound.channels = 2;
    sound.toneHz = 220;
    options.audioTracks.push_back(sound);
    const std::vector<uint8_t> clip = WriteVideoTestClip(options);
    if (clip.empty())
        return folder.Fail("the VP8 encoder failed on the cut-scene");
    const char* subtitles = "1\n00:00:00,300 --> 00:00:02,000\nThe hills are quiet this morning.\n\n"
                            "2\n00:00:02,200 --> 00:00:03,800\nBut something waits behind that door...\n\n"
                            "3\n00:00:04,000 --> 00:00:05,000\nLet's go!\n";
    if (!folder.WriteBytes("video/cutscene.webm", clip) || !folder.WriteText("video/cutscene.en.srt", subtitles) ||
        !folder.WritePicture("video/skip.png", SkipButton()))
        return false;
    folder.Describe(Section::Media, "video Cutscene from video/cutscene.webm");
    folder.Describe(Section::Media, "text CutsceneSubtitles from video/cutscene.en.srt");
    return true;
}
} // namespace art
