// The short text from which reder-make-bundle writes a player bundle. One statement a line;
// blank lines and lines starting with '#' are skipped:
//   company Reder Games           the player settings' company name (the rest of the line)
//   product Sample                the player settings' product name
//   boot KEY VALUE                a line "KEY=VALUE" of Data/boot.config (VALUE may be empty)
//   pack archive|loose            the serialized files go into "data.reder3d" (default) or lie loose
//   leave-out CLASS               leaves that global manager out of "globalgamemanagers"
//   leave-out globalgamemanagers  writes no "globalgamemanagers" at all
//   build-version VERSION         the build settings' layout version (default: the engine's)
//   default-resources FILE        Data/"reder default resources" holds the shaders of this
//                                 reder-shader-pack description (a path relative to the bundle
//                                 description's folder), each also registered by name in the
//                                 script mapper
//   scene PATH                    the next build scene; its file is "level<index>"
//   object NAME [parent NAME] [at X Y Z]
//                                 a GameObject with a Transform in the last scene; a parent must
//                                 be an earlier object of the same scene
//   script CLASS on NAME [FIELD=INTEGER ...]
//                                 a script component of the game's class CLASS (global
//                                 namespace, "Assembly-CSharp.dll") on an earlier object of the
//                                 last scene, with the script's serialised int fields
//   rigidbody2d on NAME [dynamic|kinematic|static]
//                                 a Rigidbody2D (dynamic by default) on an earlier object
//   box-collider2d on NAME WIDTH HEIGHT
//   circle-collider2d on NAME RADIUS
//                                 a BoxCollider2D or CircleCollider2D on an earlier object
//   camera on NAME [solid R G B A] [orthographic SIZE] [depth DEPTH]
//                                 a Camera on an earlier object; solid clears with that colour
//                                 (components 0 to 1) instead of the sky
//   mesh-filter on NAME quad WIDTH HEIGHT
//                                 a MeshFilter with a quad of that size facing -z
//   mesh-renderer on NAME shader SHADER
//                                 a MeshRenderer with one white material ("_Color" 1 1 1 1) of
//                                 the default resources' shader of that name
//   ambient flat R G B A          the scene's render settings light with one flat ambient colour
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct BundleObject
{
    std::string name;
    int parent = -1; // index of an earlier object of the same scene; -1: a root
    float position[3] = {0.0f, 0.0f, 0.0f};
};

struct BundleScript
{
    std::string className;
    int object = -1; // index of an object of the same scene
    std::vector<std::pair<std::string, int32_t>> fields;
};

// A 2D physics component: a Rigidbody2D of a body type, or a box or circle collider of a size.
struct BundlePhysics2D
{
    enum Kind
    {
        kRigidbody,
        kBoxCollider,
        kCircleCollider,
    };
    Kind kind = kRigidbody;
    int object = -1;      // index of an object of the same scene
    int32_t bodyType = 0; // Rigidbody2D's numbering: 0 dynamic, 1 kinematic, 2 static
    float size[2] = {1.0f, 1.0f}; // box width and height; a circle's radius is size[0]
};

// A Camera with the camera's defaults except what the statement gives.
struct BundleCamera
{
    int object = -1;   // index of an object of the same scene
    bool solid = false;
    float color[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    bool orthographic = false;
    float orthographicSize = 5.0f;
    float depth = 0.0f;
};

// A MeshFilter whose mesh is a quad of the given width and height in the object's XY plane,
// centred on it, stored in the scene's file.
struct BundleQuadMesh
{
    int object = -1;   // index of an object of the same scene
    float size[2] = {1.0f, 1.0f};
};

// A MeshRenderer drawing with a white material of a default-resources shader.
struct BundleMeshRenderer
{
    int object = -1;   // index of an object of the same scene
    std::string shader;
};

struct BundleScene
{
    std::string path;
    std::vector<BundleObject> objects;
    std::vector<BundleScript> scripts;
    std::vector<BundlePhysics2D> physics2d;
    std::vector<BundleCamera> cameras;
    std::vector<BundleQuadMesh> meshes;
    std::vector<BundleMeshRenderer> meshRenderers;
    // With flat ambient the scene stores render settings of that sky colour.
    bool flatAmbient = false;
    float ambientColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

struct BundleDescription
{
    std::string companyName = "DefaultCompany";
    std::string productName = "Sample";
    std::vector<std::pair<std::string, std::string>> bootOptions;
    bool packArchive = true;
    bool writeGlobalGameManagers = true;
    std::vector<std::string> leftOutManagers; // class names
    std::string buildVersion = "2018.4.36f1";
    std::string defaultResources;   // shader pack description of "reder default resources"
    std::vector<BundleScene> scenes;
};

// Adds the statements of the text to the description. A bad line is reported as "line N: ..." and
// skipped; false when any line was bad.
bool ParseBundleDescription(std::string_view text, BundleDescription& description, std::vector<std::string>& errors);
