// The text from which reder-make-bundle writes a player bundle. One statement a line; blank lines
// and lines starting with '#' are skipped. Words are separated by blanks; quotes, parentheses and
// brackets keep a word together ("(1, 0, 0, 1)", "\"orthographic size\"=5").
//
// The bundle:
//   company Reder Games           the player settings' company name (the rest of the line)
//   product Sample                the player settings' product name
//   boot KEY VALUE                a line "KEY=VALUE" of Data/boot.config (VALUE may be empty)
//   pack archive|loose            the serialized files go into "data.reder3d" (default) or lie loose
//   leave-out CLASS               leaves that global manager out of "globalgamemanagers"
//   leave-out globalgamemanagers  writes no "globalgamemanagers" at all
//   manager CLASS FIELD=VALUE ... sets fields of that global manager (RederConnectSettings's
//                                 m_Enabled, m_ConfigUrl, ..., say)
//   build-version VERSION         the build settings' layout version (default: the engine's)
//   default-resources FILE        Data/"reder default resources" holds the shaders of this
//                                 reder-shader-pack description, each also registered by name in
//                                 the script mapper
//   splash on|off [shaders FILE]  the player's start-up splash (off by default); on also puts
//                                 the engine's logo ("RederSplash-cube.png") into the default
//                                 resources, and FILE's shaders beside the others (the splash
//                                 draws with "Hidden/Internal-GUITexture")
//   include FILE                  the statements of another description, in place
//   layer N NAME, tag NAME, sorting-layer NAME
//                                 the tag manager's user layers, tags and sorting layers
//
// Objects (in the last scene, or in the open template):
//   scene PATH                    the next build scene; its file is "level<index>"
//   object NAME [parent P] [at X Y Z] [layer=N|NAME] [tag=NAME]
//                                 a GameObject with a Transform; P is an earlier object
//   component CLASS on OBJECT [FIELD=VALUE ...]
//                                 a component of any native class the type registry holds
//   script CLASS on OBJECT [assembly NAME] [FIELD=VALUE ...]
//                                 a script component of a managed class of a loaded assembly
//   script CLASS on OBJECT missing
//                                 a script component whose script names a class no assembly has
//   template NAME ... end         an object tree written once as a prefab asset
//   instance NAME as OBJECT at X Y Z [parent P] [PATH/CLASS.FIELD=VALUE ...]
//                                 a copy of the template's tree, its root named OBJECT, in the
//                                 scene or in a later template
//   wire FROM POSITION -> TO INPUT
//                                 a level element's wire: FROM and TO are OBJECT/CLASS (an earlier
//                                 component, and any component); it joins the sender's connection
//                                 list (output id POSITION) when the sender sets "connections...",
//                                 else its output table at POSITION
// Fields are named as the class transfers them ("m_Size", "m_Offset.x", "m_Materials.0", a
// script field's name); values are described in FieldValue.h. Fields left out keep the values
// of a freshly made object.
//
// Assets (named in the bundle's container and the Resources index):
//   texture NAME from FILE.png [filter point|bilinear|trilinear] [wrap repeat|clamp] [mips on|off] [format N]
//   sprite NAME from TEXTURE rect X Y W H pivot PX PY ppu N [border L B R T]
//   material NAME shader SHADER [_Prop=VALUE ...]
//   text NAME from FILE
//   mesh NAME quad WIDTH HEIGHT
//   font NAME from FILE.ttf, audio NAME from FILE.wav|.ogg, video NAME from FILE.webm,
//   video NAME generate W H FPS COLOUR:FRAMES ... (COLOUR: red, green, blue, white, black, yellow or RRGGBB)
//   audio-clip NAME tone HZ AMPLITUDE SECONDS RATE CHANNELS pcm16|adpcm|vorbis
//   asset CLASS NAME [FIELD=VALUE ...]
//                                 any other native asset class (PhysicsMaterial2D, ...), its
//                                 fields set as on components
//   scriptable CLASS NAME [assembly A] [FIELD=VALUE ...]
//                                 a managed ScriptableObject asset, its script fields set
//   soundbank NAME.bnk generate [init] [sounds N]
//                                 a sound bank written into Data/Raw/Audio/NAME.bnk: with init the
//                                 initialisation bank (its master audio bus), else N sounds (3 by
//                                 default) with their media, one event with a play action, one bus
//                                 under the master bus and one attenuation
//   pose NAME from FILE.xml [shader S] [range NAME FIRST LAST SPEED MODE ...]
//                                 a pose animation imported from the interchange document and the
//                                 PNG images beside it: the asset NAME, its sheet "NAME Sheet"
//                                 packing the images into "NAME Texture", drawn with the material
//                                 "NAME Material" of shader S (default Reder/Particle); each range
//                                 a named frame range, MODE a play mode's number or name (once,
//                                 loop, pingpongonce, reverseonce, pingpong, oncestepped,
//                                 loopstepped, reverseloop)
//   shape-style NAME from STYLE.xml atlas TEXTURE frames FRAMES.txt [fill TEXTURE] [shader S]
//               [fill-shader S]   a shape style read from its definition, its pieces bound to the
//                                 atlas "NAME Atlas" whose frames the table lists ("name x y width
//                                 height" a line, pixels from the top left; '#' lines skipped) on
//                                 the earlier texture TEXTURE, drawn with "NAME Atlas Material" of
//                                 shader S (default Reder/Particle); fill: "NAME Fill Material" on
//                                 that texture fills its shapes, of the fill-shader (default the
//                                 atlas's shader)
//
// Short forms, written as the component lines they stand for:
//   rigidbody2d on O [dynamic|kinematic|static]   component Rigidbody2D on O m_BodyType=N
//   box-collider2d on O W H                       component BoxCollider2D on O m_Size=(W, H)
//   circle-collider2d on O R                      component CircleCollider2D on O m_Radius=R
//   camera on O [solid R G B A] [orthographic SIZE] [depth D]
//   mesh-filter on O quad W H                     a quad mesh "<O>Quad" and its MeshFilter
//   mesh-renderer on O shader S                   a white material "<O>Material" and its MeshRenderer
//   ambient flat R G B A                          the scene's render settings with flat ambient light
//
// Animator controllers (ControllerLines.h): controller, controller-parameter, controller-state,
// controller-transition.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>
#include "engine/animation/runtime/ControllerBuilder.h"
#include "tools/bundle/FieldValue.h"

// Where a statement stands, for messages: "levels/one.txt:12".
struct SourceLine
{
    std::string file;
    int line = 0;
    std::string Where() const { return file + ":" + std::to_string(line); }
};

struct FieldAssignment
{
    std::string path;
    FieldValue value;
    SourceLine where;
};

struct BundleObject
{
    SourceLine where;
    std::string name;
    std::string path;   // names from the root down, joined by '/'
    int parent = -1;    // index of an earlier object of the same tree; -1: a root
    float position[3] = {0.0f, 0.0f, 0.0f};
    std::vector<FieldAssignment> fields; // the GameObject's own: layer, tag
};

struct BundleComponent
{
    SourceLine where;
    bool script = false;
    std::string className;
    std::string assembly; // a script's assembly, when given
    bool missing = false; // a script whose class no assembly has, as a player meets it in old data
    int object = -1;      // index of an object of the same tree
    std::vector<FieldAssignment> fields;
};

// The objects of a scene or a template.
struct BundleObjectTree
{
    std::vector<BundleObject> objects;
    std::vector<BundleComponent> components;
    // Object indices by path, and the latest object of each name.
    std::unordered_map<std::string, int> byPath;
    std::unordered_map<std::string, int> byName;

    // The object of that path, else the latest of that name; -1 when none.
    int Find(const std::string& name) const
    {
        auto path = byPath.find(name);
        if (path != byPath.end())
            return path->second;
        auto latest = byName.find(name);
        return latest != byName.end() ? latest->second : -1;
    }
};

struct BundleTemplate
{
    SourceLine where;
    std::string name;
    BundleObjectTree tree; // its first object is the prefab's root
};

struct BundleAsset
{
    enum Kind
    {
        kTexture,
        kSprite,
        kMaterial,
        kText,
        kMesh,
        kFont,
        kAudio,
        kVideo,
        kGeneric, // any other native asset class, its fields as the class transfers them
        kAudioTone, // an audio clip of a sine tone, stored as a sample bank
        kScriptable, // a managed ScriptableObject, its class in source
        kPose,       // a pose animation with its sheet, texture and material
        kAnimatorController, // an animator controller compiled from its controller statements
        kShapeStyle,         // a shape style with its atlas and materials
    };
    struct PoseRange
    {
        std::string name;
        int first = 0;
        int last = 0;
        float speed = 0.5f;
        int mode = 0;
    };
    SourceLine where;
    Kind kind = kTexture;
    std::string name;
    std::string file;        // a source file, resolved inside the description's folder
    std::string source;      // a sprite's texture, a material's shader, a generic asset's class
    std::vector<FieldAssignment> fields; // a material's properties, a generic asset's fields
    // Texture: filter (0 point, 1 bilinear, 2 trilinear), wrap (0 repeat, 1 clamp), mips, format (-1: from the file),
    // and whether the mip streaming may drop its top levels
    int filter = 1;
    int wrap = 0;
    bool mips = false;
    bool streaming = false;
    int format = -1;
    // Sprite: rect, pivot, pixels per unit, border; mesh: quad size in size[0], size[1].
    float rect[4] = {0, 0, 0, 0};
    float pivot[2] = {0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
    float border[4] = {0, 0, 0, 0};
    float size[2] = {1, 1};
    // Audio tone: frequency, amplitude, seconds, rate, channels, "pcm16", "adpcm" or "vorbis".
    double toneHz = 0.0;
    double toneAmplitude = 0.0;
    double toneSeconds = 0.0;
    int toneRate = 0;
    int toneChannels = 0;
    std::string toneCodec;
    // Generated video: the frame size and rate, then runs of flat colours (0xRRGGBB, frame count).
    int videoSize[2] = {0, 0};
    int videoFps = 0;
    std::vector<std::pair<uint32_t, int>> videoRuns;
    // Above 0: a stereo Vorbis tone track of this frequency under the generated video.
    float videoToneHz = 0.0f;
    // Scriptable: the class's assembly, when given. Pose: the ranges, in order.
    std::string assembly;
    std::vector<PoseRange> poseRanges;
    // Animator controller: its layer, states, transitions and parameters, and the clips its
    // states play (asset names, in clip-list order).
    ControllerDescription controller;
    std::vector<std::string> controllerClips;
    // Shape style: the atlas texture (an asset name), the frame table (a resolved file) and the
    // fill texture (an asset name, or empty) and the fill's shader (empty: the edges' shader; an
    // opaque one draws the ground solid behind its translucent edges).
    std::string styleAtlas;
    std::string styleFrames;
    std::string styleFill;
    std::string styleFillShader;
};

struct BundleSoundBank
{
    SourceLine where;
    std::string name; // a plain file name ending in ".bnk"
    bool init = false;
    int sounds = 3;
    std::string file; // copied as it is when set
};

struct BundleScene
{
    SourceLine where;
    std::string path;
    BundleObjectTree tree;
    // With flat ambient the scene stores render settings of that sky colour.
    bool flatAmbient = false;
    float ambientColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // "light-probes box X0 Y0 Z0 X1 Y1 Z1 ambient R G B": probes at the box's corners, stored
    // with lightmap settings that refer to them.
    bool lightProbes = false;
    float probeBoxMin[3] = {}, probeBoxMax[3] = {};
    float probeAmbient[3] = {};
};

struct BundleDescription
{
    std::string companyName = "DefaultCompany";
    std::string productName = "Sample";
    std::vector<std::pair<std::string, std::string>> bootOptions;
    bool packArchive = true;
    bool writeGlobalGameManagers = true;
    std::vector<std::string> leftOutManagers; // class names
    std::map<std::string, std::vector<FieldAssignment>> managerFields; // by class name
    std::string buildVersion = "2018.4.36f1";
    std::string defaultResources;   // shader pack description of "reder default resources"
    bool splashScreen = false;      // the player settings ask for the start-up splash
    std::string splashShaders;      // a second shader pack for the default resources, or empty
    std::vector<BundleScene> scenes;
    std::vector<BundleTemplate> templates;
    std::vector<BundleAsset> assets;
    std::map<int, std::string> layers; // user layers 8 to 31
    std::vector<std::string> tags;
    std::vector<std::string> sortingLayers;
    std::vector<BundleSoundBank> soundBanks;
    // "raw-video NAME.webm generate ...": generated clips written as files into Data/Raw.
    std::vector<BundleAsset> rawVideos;
};

// Reads a file's text; false when it cannot.
using DescriptionFileReader = std::function<bool(const std::string& path, std::string& text)>;

// Adds the statements of the text, named fileName in messages, to the description. FILE paths
// ("from FILE", "include FILE") resolve against folder and may not leave it; includes are read
// through the reader. On the first bad statement: false and one message "FILE:LINE: what".
bool ParseBundleDescription(std::string_view text, const std::string& fileName, const std::string& folder, BundleDescription& description,
                            std::string& error, const DescriptionFileReader& reader = nullptr);
// Reads and parses the description file at path.
bool ReadBundleDescription(const std::string& path, BundleDescription& description, std::string& error);

// The file inside folder that a description names, or false with a message when it leaves the
// folder (through ".." or a link) or does not exist.
bool ResolveDescriptionPath(const std::string& folder, const std::string& name, std::string& path, std::string& error);
