// The Linux stand-in for the video view kit's player view controller (the kit's names): nothing
// is drawn; the controller records what the plug-in sets and whether it is on screen.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

inline constexpr const char* AVLayerVideoGravityResizeAspect = "AVLayerVideoGravityResizeAspect";
inline constexpr const char* AVLayerVideoGravityResizeAspectFill = "AVLayerVideoGravityResizeAspectFill";
inline constexpr const char* AVLayerVideoGravityResize = "AVLayerVideoGravityResize";

struct AVPlayerViewController
{
    std::string videoGravity = AVLayerVideoGravityResizeAspect;
    bool showsPlaybackControls = true;
    float backgroundColor[4] = {0, 0, 0, 1};
    bool modalFullScreen = false;
    bool presented = false;
    bool dismissed = false;
    bool hasPlayer = false;
    bool allowsPictureInPicturePlayback = true;
    // The transitioning delegate's dismissal question: asked when the controller goes.
    std::function<void(const AVPlayerViewController&)> animationControllerForDismissedController;

    // Its own Done control: the controller is dismissed and its transitioning delegate told.
    void done()
    {
        dismissed = true;
        // The delegate may end the owner of this controller: nothing here is touched after it.
        std::function<void(const AVPlayerViewController&)> delegate = animationControllerForDismissedController;
        if (delegate)
            delegate(*this);
    }

    // Two answers of the class; a class may replace them for the whole process. Orientations are
    // interface-orientation mask bits (2 portrait, 4 upside down, 8 and 16 the landscapes).
    static inline uint64_t (*supportedInterfaceOrientationsMethod)(const AVPlayerViewController&) = nullptr;
    static inline bool (*prefersStatusBarHiddenMethod)(const AVPlayerViewController&) = nullptr;
    uint64_t supportedInterfaceOrientations() const { return supportedInterfaceOrientationsMethod ? supportedInterfaceOrientationsMethod(*this) : 30; }
    bool prefersStatusBarHidden() const { return prefersStatusBarHiddenMethod ? prefersStatusBarHiddenMethod(*this) : false; }
};
