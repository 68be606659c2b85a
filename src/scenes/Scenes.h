#pragma once
// The two scenes of the game and where every controller comes from.
//
// The app starts in the loader scene, which loads "Game" in the background. The game scene
// creates its controllers in the order GameScene.cpp states in one list; the engine wakes
// them (Awake) in that order, and every Start runs only after all of them exist.
class Engine;
class Scene;

// The diagnostics overlay: carried by debug and QA builds, and by any build started with
// --diagnostics (Requested); Shown puts it on screen at start (F1 flips it on the desktop).
struct GameDiagnosticsOptions {
    bool Requested = false;
    bool Shown = false;
};

class Scenes {
public:
    static constexpr const char* LoaderSceneName = "Loader";
    static constexpr const char* GameSceneName = "Game";

    static void BuildLoaderScene(Scene& scene);
    static void BuildGameScene(Scene& scene);
    // Registers both scenes with the engine; the shell then loads LoaderSceneName.
    static void RegisterScenes(Engine& engine);
    // The build type the game scene uses, as GameController::BuildType (0 debug, 1 QA,
    // 2 publish); -1 keeps the build's own (publish for a release build).
    static inline int BuildTypeOverride = -1;
    // Puts the development aid TestPoolWorldUI on the creature (--test-pop-ups): in a debug
    // or QA build every touch in play then shows a test pop-up or steps a test progress bar.
    // Off unless asked for, so testers see the game as players do.
    static inline bool TestPopUps = false;

    using DiagnosticsOptions = GameDiagnosticsOptions;
    static void SetDiagnostics(DiagnosticsOptions options) { _diagnostics = options; }
    static DiagnosticsOptions Diagnostics() { return _diagnostics; }

private:
    static inline DiagnosticsOptions _diagnostics;
};
