#include "tools/art/PoseCharacters.h"

#include "tools/art/InterfacePictures.h"
#include "tools/art/LevelPictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace art
{
namespace
{

// One body part: its picture, where the picture's centre lies from the part's origin (pixels,
// y up), which is the point it turns and scales about, and its depth (lower is nearer).
struct Part
{
    std::string name;
    Canvas picture;
    float imageX = 0;
    float imageY = 0;
    float depth = 0;
};

struct Key
{
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

// A named range of frames and, for each frame's phase in 0..1, the key of every part.
struct Range
{
    std::string name;
    int frames = 0;
    float speed = 0.25f;
    std::string mode;
    std::function<std::vector<Key>(float phase)> pose;
};

struct Character
{
    std::string name; // also the folder
    std::vector<Part> parts;
    std::vector<Range> ranges;
    std::string shader = ""; // empty: the bundle tool's default
};

float Wave(float phase, float cycles = 1.0f)
{
    return std::sin(phase * 2.0f * kPi * cycles);
}

std::string Vec(const char* element, float x, float y)
{
    return std::string("<") + element + "><x>" + Number(x) + "</x><y>" + Number(y) + "</y></" + element + ">";
}

std::string Document(const Character& character, int frameCount, const std::vector<std::vector<Key>>& keys)
{
    std::string out = "<poseDocument>\n  <imageSuffix>png</imageSuffix> <firstFrame>0</firstFrame> <lastFrame>" + std::to_string(frameCount - 1) +
                      "</lastFrame>\n  <referenceWidth>1</referenceWidth> <referenceHeight>1</referenceHeight>\n  <layers>\n";
    for (size_t p = 0; p < character.parts.size(); ++p)
    {
        const Part& part = character.parts[p];
        const std::string image = character.name + "-" + part.name;
        out += "    <layer>\n      <name>" + part.name + "</name> <hasImages>true</hasImages> " + Vec("pivot", 0, 0) + "\n";
        // The importer turns a picture about its image position (pixels from the picture's top left,
        // y down) and places the picture's centre at the key: so the position is the origin inside
        // the picture, and each key moves the centre away from the origin.
        const float w = float(part.picture.Width()), h = float(part.picture.Height());
        out += "      <images><image><name>" + image + "</name>" + Vec("position", w / 2 - part.imageX, h / 2 + part.imageY) +
               Vec("size", w, h) + "</image></images>\n";
        out += "      <imageKeys><imageKey><imageName>" + image + "</imageName><frame>0</frame></imageKey></imageKeys>\n      <keys>";
        for (const std::vector<Key>& frame : keys)
        {
            const Key& k = frame[p];
            out += "<key><x>" + Number(k.x + part.imageX) + "</x><y>" + Number(k.y + part.imageY) + "</y><z>" + Number(part.depth) + "</z><scaleX>" + Number(k.scaleX) +
                   "</scaleX><scaleY>" + Number(k.scaleY) + "</scaleY><rotation>" + Number(k.rotation) + "</rotation><skew>0</skew></key>";
        }
        out += "</keys>\n    </layer>\n";
    }
    return out + "  </layers>\n</poseDocument>\n";
}

bool WriteCharacter(ArtFolder& folder, const Character& character)
{
    std::vector<std::vector<Key>> keys;
    std::string line = "pose " + std::string(1, char(character.name[0] - 'a' + 'A')) + character.name.substr(1) + " from " + character.name + "/" +
                       character.name + ".xml";
    if (!character.shader.empty())
        line += " shader " + character.shader;
    for (const Range& range : character.ranges)
    {
        const int first = int(keys.size());
        for (int f = 0; f < range.frames; ++f)
            keys.push_back(range.pose(float(f) / float(range.frames)));
        line += " range " + range.name + " " + std::to_string(first) + " " + std::to_string(first + range.frames - 1) + " " + Number(range.speed) + " " +
                range.mode;
    }
    for (const Part& part : character.parts)
        if (!folder.WritePicture(character.name + "/" + character.name + "-" + part.name + ".png", part.picture))
            return false;
    if (!folder.WriteText(character.name + "/" + character.name + ".xml", Document(character, int(keys.size()), keys)))
        return false;
    folder.Describe(Section::Poses, line);
    return true;
}

// ---- The hero: a round head with a face, a blue tunic with a red scarf, dark trousers ----------

const Colour kSkin = Hex(0xF2C29B), kHair = Hex(0x6B3A1E), kTunic = Hex(0x2F7DE1), kScarf = Hex(0xE23C3C), kTrousers = Hex(0x34384F),
             kBoot = Hex(0x5A3A22);

Canvas HeroHead()
{
    Canvas c(44, 44);
    c.Draw(Circle(22, 23, 19), VerticalGradient(6, Shade(kSkin, 1.1f), 42, Shade(kSkin, 0.85f)), kInk, 2.5f);
    // Hair over the top and the back of the head (the hero looks to the right).
    c.Draw(Intersect(Circle(22, 23, 19), Union(Ellipse(18, 8, 20, 11), Circle(7, 20, 9))), Flat(kHair), kInk, 2.0f);
    c.Fill(Ellipse(30, 22, 4, 5.5f), Hex(0xFFFFFF));
    c.Fill(Circle(31.5f, 22.5f, 2.5f), kInk);
    c.Fill(Circle(32.2f, 21.5f, 0.9f), Hex(0xFFFFFF));
    c.Fill(Subtract(Circle(30, 30, 5), Circle(30, 27.5f, 5)), Hex(0x8E2B2B));
    c.Fill(Circle(24, 28, 2.5f), Colour{0.95f, 0.55f, 0.55f, 0.6f});
    return c;
}

Canvas HeroTorso()
{
    Canvas c(32, 38);
    c.Draw(RoundBox(3, 4, 29, 36, 8), VerticalGradient(4, Shade(kTunic, 1.15f), 36, Shade(kTunic, 0.8f)), kInk, 2.5f);
    c.Draw(RoundBox(3, 26, 29, 31, 1), Flat(Hex(0x4A3320)), kInk, 1.0f);
    c.Fill(RoundBox(13, 26, 19, 31, 1), Hex(0xF4C542));
    c.Draw(RoundBox(4, 1, 28, 9, 4), Flat(kScarf), kInk, 2.0f);
    return c;
}

Canvas HeroArm()
{
    Canvas c(14, 30);
    c.Draw(Capsule(7, 6, 7, 19, 5.5f), VerticalGradient(0, Shade(kTunic, 1.1f), 24, Shade(kTunic, 0.8f)), kInk, 2.0f);
    c.Draw(Circle(7, 23.5f, 5), Flat(kSkin), kInk, 2.0f);
    return c;
}

Canvas HeroLeg()
{
    Canvas c(18, 34);
    c.Draw(Capsule(8, 5, 8, 22, 6), Flat(kTrousers), kInk, 2.0f);
    c.Draw(RoundBox(2, 22, 17, 32, 4), VerticalGradient(22, Shade(kBoot, 1.2f), 32, kBoot), kInk, 2.0f);
    return c;
}

// The far arm and leg a little darker, so the near ones read in front.
Canvas Shaded(Canvas picture, float factor)
{
    picture.Darken(factor);
    return picture;
}

// Hero parts, in order: legBack, armBack, torso, legFront, head, armFront.
Key Joint(float x, float y, float rotation = 0)
{
    return Key{x, y, rotation, 1, 1};
}

std::vector<Key> HeroPose(float lift, float legBack, float legFront, float armBack, float armFront, float lean = 0, float headTilt = 0,
                          float crouch = 0)
{
    const float hip = 32 - crouch + lift;
    const float rad = lean * kPi / 180.0f;
    // The upper body turns about the hip.
    auto along = [&](float up) { return std::pair<float, float>{-std::sin(rad) * up, hip + std::cos(rad) * up}; };
    const auto shoulder = along(30);
    const auto neck = along(34);
    const auto torso = along(0);
    return {Joint(-4, hip, legBack),
            Joint(shoulder.first - 7, shoulder.second, armBack),
            Joint(torso.first, torso.second, lean),
            Joint(4, hip, legFront),
            Joint(neck.first, neck.second, lean + headTilt),
            Joint(shoulder.first + 7, shoulder.second, armFront)};
}

Character Hero()
{
    Character hero{"hero", {}, {}};
    hero.parts = {{"legBack", Shaded(HeroLeg(), 0.75f), 0, -14, 2}, {"armBack", Shaded(HeroArm(), 0.75f), 0, -10, 1.5f}, {"torso", HeroTorso(), 0, 17, 1},
                  {"legFront", HeroLeg(), 0, -14, 0},             {"head", HeroHead(), 2, 18, -1},                     {"armFront", HeroArm(), 0, -10, -2}};
    hero.ranges = {
        {"idle", 8, 0.125f, "loop", [](float t) { return HeroPose(Wave(t) * 1.0f, 0, 0, 6 + Wave(t) * 3, -6 - Wave(t) * 3, 0, Wave(t) * 2, 1 - Wave(t)); }},
        {"run", 8, 0.5f, "loop",
         [](float t) { return HeroPose(std::fabs(Wave(t)) * 4, Wave(t) * 40, -Wave(t) * 40, -Wave(t) * 45, Wave(t) * 45, -10); }},
        {"jump", 4, 0.25f, "once", [](float t) { return HeroPose(4 + t * 4, 30, -20 - t * 20, -150, 120, -5); }},
        {"fall", 4, 0.5f, "loop", [](float t) { return HeroPose(2, 20 + Wave(t) * 8, -25 - Wave(t) * 8, -120 + Wave(t) * 20, 110 - Wave(t) * 20, 5); }},
        {"land", 4, 0.25f, "once", [](float t) { return HeroPose(0, 35 * (1 - t), -35 * (1 - t), 30 * (1 - t), -30 * (1 - t), -8 * (1 - t), 0, 10 * (1 - t)); }},
        {"hurt", 4, 0.25f, "once", [](float t) { return HeroPose(3 * (1 - t), -20, 25, 80 - t * 40, 100 - t * 40, 18 * (1 - t * 0.5f), 12); }},
        {"wallCling", 4, 0.25f, "loop", [](float t) { return HeroPose(0, 60 + Wave(t) * 3, 30 + Wave(t) * 3, 165, 150 + Wave(t) * 4, -8, -6, 2); }},
        {"groundPound", 6, 0.35f, "once",
         [](float t) {
             const float tuck = t < 0.5f ? t * 2 : 1;
             return HeroPose(6 - t * 6, 70 * tuck, 70 * tuck, -40 * tuck, 40 * tuck, 10 * tuck, 0, 8 * tuck);
         }},
        {"victory", 8, 0.2f, "loop",
         [](float t) { return HeroPose(std::fabs(Wave(t)) * 6, 10, -10, -160 + Wave(t, 2) * 10, 135 - Wave(t, 2) * 10, 0, Wave(t) * 6); }},
    };
    return hero;
}

// ---- The creatures: no arms and no faces like the hero's; angry brows and colours of their own --

Canvas AngryEyes(Canvas c, float cx, float cy, float spread, float size)
{
    for (float side : {-1.0f, 1.0f})
    {
        const float ex = cx + side * spread;
        c.Draw(Circle(ex, cy, size), Flat(Hex(0xFFF6D5)), kInk, 1.5f);
        c.Fill(Circle(ex + size * 0.3f, cy + size * 0.15f, size * 0.5f), kInk);
        c.Fill(Capsule(ex - size * 1.1f * side, cy - size * 1.6f, ex + size * 0.9f * side, cy - size * 0.9f, 1.6f), kInk);
    }
    return c;
}

Canvas Blob(int w, int h, Colour body, Colour belly)
{
    Canvas c(w, h);
    const float fw = float(w), fh = float(h);
    c.Draw(Ellipse(fw / 2, fh * 0.55f, fw / 2 - 2, fh * 0.45f - 1), VerticalGradient(2, Shade(body, 1.2f), fh, Shade(body, 0.75f)), kInk, 2.5f);
    c.Fill(Ellipse(fw / 2, fh * 0.78f, fw * 0.3f, fh * 0.14f), belly);
    return c;
}

Canvas Foot(Colour colour)
{
    Canvas c(18, 12);
    c.Draw(Ellipse(9, 6, 8, 5), Flat(colour), kInk, 2.0f);
    return c;
}

std::vector<Key> Walker(float bob, float back, float front, float squash = 1)
{
    return {Joint(-12 + back, 5), Key{0, 18 + bob, 0, 1.0f / squash, squash}, Joint(12 + front, 5)};
}

Character WalkerCreature()
{
    const Colour green = Hex(0x4FAE3A);
    Character c{"walker", {}, {}};
    c.parts = {{"footBack", Foot(Shade(green, 0.6f)), 0, 0, 1},
               {"body", AngryEyes(Blob(60, 44, green, Hex(0xB7E07A)), 30, 20, 9, 6), 0, 4, 0},
               {"footFront", Foot(Shade(green, 0.7f)), 0, 0, -1}};
    c.ranges = {{"walk", 8, 0.5f, "loop", [](float t) { return Walker(std::fabs(Wave(t)) * 3, Wave(t) * 6, -Wave(t) * 6); }},
                {"idle", 4, 0.25f, "loop", [](float t) { return Walker(0, 0, 0, 1 + Wave(t) * 0.05f); }},
                {"hurt", 4, 0.25f, "once", [](float t) { return Walker(4 * (1 - t), -4, 4, 0.8f); }}};
    return c;
}

Canvas FrogLeg(Colour colour)
{
    Canvas c(26, 18);
    c.Draw(Union(Capsule(5, 5, 15, 12, 4.5f), Ellipse(17, 14, 8, 3.5f)), Flat(colour), kInk, 2.0f);
    return c;
}

std::vector<Key> Jumper(float lift, float legAngle, float squash)
{
    return {Key{-12, 6 + lift, legAngle, 1, 1}, Key{0, 22 + lift, 0, 1.0f / squash, squash}, Key{12, 6 + lift, -legAngle, -1, 1}};
}

Character JumperCreature()
{
    const Colour purple = Hex(0x8A4FC8);
    Character c{"jumper", {}, {}};
    Canvas body = Blob(52, 46, purple, Hex(0xE0B8F5));
    // Eyes on stalks above the head.
    body = AngryEyes(std::move(body), 26, 14, 11, 7);
    c.parts = {{"legBack", FrogLeg(Shade(purple, 0.65f)), 0, 0, 1}, {"body", body, 0, 4, 0}, {"legFront", FrogLeg(Shade(purple, 0.8f)), 0, 0, -1}};
    c.ranges = {{"idle", 4, 0.25f, "loop", [](float t) { return Jumper(0, 0, 1 + Wave(t) * 0.04f); }},
                {"crouch", 4, 0.25f, "once", [](float t) { return Jumper(-3 * t, 10 * t, 1 - 0.2f * t); }},
                {"jump", 4, 0.25f, "once", [](float t) { return Jumper(10 * t, -35, 1.15f); }},
                {"land", 4, 0.25f, "once", [](float t) { return Jumper(0, 20 * (1 - t), 0.8f + 0.2f * t); }}};
    return c;
}

Canvas Shell()
{
    const Colour stone = Hex(0x8D8F99);
    Canvas c(58, 46);
    c.Draw(Union(RoundBox(4, 14, 54, 44, 10), Circle(29, 22, 18)), VerticalGradient(4, Shade(stone, 1.25f), 44, Shade(stone, 0.7f)), kInk, 2.5f);
    c.Fill(RoundBox(8, 32, 50, 36, 2), Shade(stone, 0.6f));
    c.Draw(Circle(20, 22, 7), Flat(Hex(0xFFD23F)), kInk, 2.0f);
    c.Fill(Circle(22, 22, 3), Hex(0xC0261B));
    c.Fill(Capsule(12, 12, 27, 15, 1.8f), kInk);
    return c;
}

Canvas Barrel()
{
    Canvas c(34, 16);
    c.Draw(RoundBox(2, 3, 32, 13, 3), VerticalGradient(3, Hex(0x5E6270), 13, Hex(0x2E313B)), kInk, 2.0f);
    c.Draw(RoundBox(24, 1, 33, 15, 2), Flat(Hex(0xC0261B)), kInk, 2.0f);
    return c;
}

std::vector<Key> Shooter(float aim, float recoil, float squash)
{
    return {Key{14 - recoil, 30, aim, 1, 1}, Key{0, 0, 0, 1.0f / squash, squash}};
}

Character ShooterCreature()
{
    Character c{"shooter", {}, {}};
    // The barrel turns about its breech (the picture's left end).
    c.parts = {{"barrel", Barrel(), 15, 0, 1}, {"shell", Shell(), 0, 23, 0}};
    c.ranges = {{"idle", 4, 0.25f, "loop", [](float t) { return Shooter(Wave(t) * 4, 0, 1); }},
                {"aim", 4, 0.25f, "once", [](float t) { return Shooter(25 * t, 0, 1); }},
                {"shoot", 4, 0.25f, "once", [](float t) { return Shooter(25, 6 * (1 - t), 1 - 0.1f * (1 - t)); }}};
    return c;
}
} // namespace

// ---- The world map's node: open, and done over it once its level is finished ---------------------

// The map's level marker sets its open range at 0 for an open node and at 1 for a finished one;
// the done picture stands over the open one on the range's later frames and far below the node
// before. Its second range loops on the done look for a node whose collectibles are all gathered;
// a loop's time runs on past its last frame towards the frame after it, so a third range, one
// frame of the done look, follows it: the loop never passes through the open look.
Character MapNodeFigure()
{
    Character c{"node", {}, {}};
    c.parts = {{"open", MapNode(0), 0, 0, 0}, {"done", MapNode(2), 0, 0, 1}};
    const auto look = [](float done) { return std::vector<Key>{Key{}, Key{0, done > 0 ? 0.0f : -100000.0f}}; };
    c.ranges = {{"open", 3, 0.25f, "once", [look](float t) { return look(t > 0 ? 1.0f : 0.0f); }},
                {"done", 2, 0.25f, "loop", [look](float) { return look(1.0f); }},
                {"after-done", 1, 0.25f, "once", [look](float) { return look(1.0f); }}};
    return c;
}

// ---- The collectible gem of a row of pieces: it turns about its upright axis ------------------

// The game tints a pooled piece grey 0.5 at alpha 0.5 (less for one collected before), which the
// doubling shader draws as the picture's own colours.
Character GemFigure()
{
    Character c{"gem", {}, {}, "Reder/TintedParticle"};
    c.parts = {{"gem", Collectible(), 0, 0, 0}};
    c.ranges = {{"spin", 8, 0.25f, "loop", [](float t) { return std::vector<Key>{Key{0, 0, 0, std::max(0.2f, std::fabs(std::cos(t * kPi))), 1}}; }}};
    return c;
}

bool WritePoseCharacters(ArtFolder& folder)
{
    for (const Character& character : {Hero(), WalkerCreature(), JumperCreature(), ShooterCreature(), MapNodeFigure(), GemFigure()})
        if (!WriteCharacter(folder, character))
            return false;
    // The shooter's shot: a sprite of its own.
    Canvas shot(24, 24);
    shot.Fill(Circle(12, 12, 11), Colour{1.0f, 0.6f, 0.1f, 0.35f});
    shot.Draw(Circle(12, 12, 7.5f), VerticalGradient(4, Hex(0xFFF3A0), 20, Hex(0xFF7A1A)), Hex(0x8A2B0E), 2.0f);
    return folder.WriteSprite("Projectile", "shooter/projectile.png", shot);
}
} // namespace art
