#pragma once
// Runs a game run: the game state machine, the per-frame work of a run (the state
// animation timers, score by time, the enemy and leaf spawn timers) and the hand-over
// between the in-world tutorial and normal play. Registers by pattern A.
//
// Every state change goes through SetGameState; the public operations below and Update
// are its only callers. The pass-through states GameStart and GameContinue go on at once
// to their playing states. The first action of every change writes whether the pause
// screen may open.
//
// The animation timers run only while the game screen is the active screen, so the
// tutorial or the pause screen holds them. Score rises by one for every whole second of
// movement, at most one point per frame; the fraction left over carries into the next run.
//
// Collaborators: the pools, the player and the screens through their controllers'
// Instance. The meadow's lay-out and spawning are the controller's own (the world part,
// WorldControllerWorld.cpp); a `WorldLayout` set in the settings takes them over (tests
// watch the calls through one) and runs the in-world tutorial. A missing collaborator is
// logged once and its work skipped.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "pool/PoolController.h"
#include "world/TutorialStateType.h"

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

class Canvas;
class Text;
class WorldLayout;
class Enemy;

class WorldController : public Component {
public:
    enum class GameStateType {
        GameNotPlaying = 0,
        GameStartAnimation = 1,
        GameStart = 2,
        GamePlaying = 3,
        GameContinueAnimation = 4,
        GameContinue = 5,
        GameContinuePlaying = 6,
        GameOverAnimation = 7,
        GameOver = 8,
    };
    using TutorialStateType = ::TutorialStateType;

    // The five enemy kinds; Count (and any value outside 0-4) maps to the ant's pool.
    enum class EnemyType { Ant = 0, Butterfly = 1, Bee = 2, Grasshopper = 3, Frog = 4, Count = 5 };
    static PoolController::PoolType EnemyTypeToPoolType(EnemyType type);
    // Overlap tests a placement makes before it takes an untested spot.
    static constexpr int MaxTrialCount = 100;

    // The world's editor-set values. Count ranges run from x inclusive to y exclusive;
    // widths and heights are the lowest and highest coordinate. `Source` names where the
    // values came from in log lines about bad values.
    struct WorldSettings {
        std::vector<Ref<SceneObject>> EnemySpawnPoints;
        glm::vec2 WorldWidth{-10.0f, 10.0f};
        glm::vec2 WorldHeight{-10.0f, 10.0f};
        glm::ivec2 RandomFlowerCount{0, 0};
        glm::ivec2 RandomGrassCount{0, 0};
        glm::ivec2 RandomTreeCount{0, 0};
        glm::ivec2 RandomRockCount{0, 0};
        glm::ivec2 RandomBushCount{0, 0};
        Ref<SceneObject> EnvironmentContainer;
        Ref<SceneObject> TreeContainer;
        Ref<SceneObject> EnemyContainer;
        std::uint32_t EnvironmentLayer = 0;
        std::uint32_t FlowerLayer = 0;
        std::uint32_t TreeLayer = 0;
        std::uint32_t PropLayer = 0;
        std::uint32_t BlackBoxLayer = 0;
        std::uint32_t ItemLayer = 0;
        std::uint32_t LeafLayer = 0;
        std::string Source = "the scene's World Controller";
    };

    // The in-world tutorial's editor-set objects and rate (the world controller runs it).
    struct TutorialSettings {
        // Seconds between leaves in the tree step.
        float TutorialLeafSpawnRate = 1.0f;
        // One mission label per step, indexed by the step's value.
        std::vector<Ref<Text>> TutorialMissionTexts;
        Ref<SceneObject> PlayerTextObject;
        Ref<SceneObject> ClawsTextObject;
        Ref<SceneObject> HealthTextObject;
        Ref<SceneObject> FrontTextObject;
        Ref<SceneObject> BackTextObject;
        Ref<SceneObject> JoystickObject;
    };

    // Editor-set values. Durations and rates are seconds.
    struct Settings {
        float GameStartAnimationTime = 1.0f;
        float GameContinueAnimationTime = 1.0f;
        float GameOverAnimationTime = 1.5f;
        int MaxEnemyCount = 10;
        int MaxFrogCount = 3;
        float EnemySpawnRate = 2.0f;
        float LeafSpawnRate = 5.0f;
        Ref<SceneObject> WorldTransform;
        Ref<SceneObject> ScoreTextObject;
        Ref<SceneObject> HeartContainerObject;
        Ref<SceneObject> WorldCanvasRect;
        Ref<::WorldLayout> WorldLayout;
        TutorialSettings Tutorial;
        WorldSettings World;
    };

    static inline Ref<WorldController> Instance;

    explicit WorldController(Settings settings);

    void Awake() override;
    void Start() override;
    void Update() override;

    // Authoring: the HUD's score text and hearts row, built with the screens after this
    // controller; the tutorial hides them while it runs.
    void SetHudObjects(SceneObject* scoreTextObject, SceneObject* heartContainerObject) {
        _scoreTextObject = Ref<SceneObject>(scoreTextObject);
        _heartContainerObject = Ref<SceneObject>(heartContainerObject);
    }

    // The tutorial's labels and the joystick (they live on the screens, built after this
    // controller); the leaf rate stays the one it was created with.
    void SetTutorialObjects(TutorialSettings objects);

    void StartGame();
    void GameOver();
    void ClearGame();
    void UIGameContinuePassed();
    void UIGameContinueFailed();

    GameStateType CurrentGameState() const { return _currentGameState; }
    GameStateType PreviousGameState() const { return _previousGameState; }
    // True while the game screen is active and a run (or a continued run) is played.
    bool GamePlaying() const;
    bool IsRunningTutorial() const { return _isRunningTutorial; }
    TutorialStateType CurrentTutorialState() const { return _currentTutorialState; }
    SceneObject* WorldTransform() const { return _worldTransform.Get(); }

    // --- the in-world tutorial (WorldControllerTutorial.cpp) ---
    // One tutorial step: the step follows the pages' current page; its world set-up runs when
    // the step is entered from the one before it; the count is written into its mission label
    // and, once used up, "DONE!" and the checkpoint is reported to the pages.
    void RunTutorial();
    // A dying enemy in the attack step (-1), the player moving in the movement step (-dt),
    // a landed leaf in the tree step (-1).
    void ChangeTutorialMissionCount(float delta) { _currentMissionCount += delta; }
    // A leaf that hits the player outside a tree: the step starts over, unless it is done.
    void ResetTutorialMissionCount();
    float CurrentMissionCount() const { return _currentMissionCount; }
    float TutorialLeafSpawnTimer() const { return _tutorialLeafSpawnTimer; }
    // The label a finished step shows.
    static constexpr const char* TutorialDoneText = "<size=200%><color=lightblue>DONE!</color>";
    SceneObject* WorldCanvasRect() const { return _worldCanvasRect.Get(); }
    ::Canvas* WorldCanvas() const { return _worldCanvas.Get(); }
    SceneObject* PoolWorldUIContainerRect() const { return _poolWorldUIContainerRect.Get(); }

    int MaxEnemyCount() const { return _maxEnemyCount; }
    int MaxFrogCount() const { return _maxFrogCount; }
    int EnemyCount() const { return _enemyCount; }
    int FrogCount() const { return _frogCount; }
    // Enemies of a kind spawned since the controller woke (tutorial ones too), for the
    // long-run statistics.
    int SpawnedCount(EnemyType type) const {
        auto i = static_cast<std::size_t>(type);
        return i < _spawnedByKind.size() ? _spawnedByKind[i] : 0;
    }
    float EnemySpawnRate() const { return _enemySpawnRate; }
    float LeafSpawnRate() const { return _leafSpawnRate; }

    // Read-outs of the timers for the diagnostics and tests.
    float CurrentGameStartAnimationTime() const { return _currentGameStartAnimationTime; }
    float CurrentGameOverAnimationTime() const { return _currentGameOverAnimationTime; }
    float ScoreFraction() const { return _score; }
    float EnemySpawnTimer() const { return _enemySpawnTimer; }
    float LeafSpawnTimer() const { return _leafSpawnTimer; }
    void SetSpawnTimersForTests(float enemy, float leaf) {
        _enemySpawnTimer = enemy;
        _leafSpawnTimer = leaf;
    }

    // --- the world: lay-out and spawning -------------------------------------------------
    // True if any collider on `layerMask` overlaps the circle of `radius` around (x, y).
    bool DidObjectOverlap(const glm::vec3& position, float radius, std::uint32_t layerMask) const;
    // A coin with chance 0.35 (always in the tutorial's currency step).
    void SpawnCoinLogic(const glm::vec3& position);
    // One coin sliding out to a free spot within one unit; nothing when that spot is taken.
    void SpawnCoin(const glm::vec3& position);
    void RemoveEnemyCount() { --_enemyCount; }
    void RemoveFrogCount() { --_frogCount; }
    void LayOutFlowers();
    void LayOutGrass();
    void LayOutTrees();
    void LayOutRocks();
    void LayOutBushes();
    void EnemySpawnLogic();
    void LeafSpawnLogic();
    // One enemy of a type, placed and set moving; null when its pool gives none.
    Enemy* SpawnEnemy(EnemyType type);
    void DropLeaf();
    // The tutorial's variants: trees with their markers, a marked enemy, a leaf at a spot.
    void LayOutTreesWithIndicator();
    Enemy* SpawnTutorialEnemy(EnemyType type);
    void DropLeafAt(const glm::vec2& position);

    const std::vector<Ref<SceneObject>>& EnemySpawnPoints() const { return _world.EnemySpawnPoints; }
    glm::vec2 WorldWidth() const { return _world.WorldWidth; }
    glm::vec2 WorldHeight() const { return _world.WorldHeight; }
    SceneObject* EnvironmentContainer() const { return _world.EnvironmentContainer.Get(); }
    SceneObject* TreeContainer() const { return _world.TreeContainer.Get(); }
    SceneObject* EnemyContainer() const { return _world.EnemyContainer.Get(); }
    std::uint32_t EnvironmentLayer() const { return _world.EnvironmentLayer; }
    std::uint32_t FlowerLayer() const { return _world.FlowerLayer; }
    std::uint32_t TreeLayer() const { return _world.TreeLayer; }
    std::uint32_t PropLayer() const { return _world.PropLayer; }
    std::uint32_t BlackBoxLayer() const { return _world.BlackBoxLayer; }
    std::uint32_t ItemLayer() const { return _world.ItemLayer; }
    std::uint32_t LeafLayer() const { return _world.LeafLayer; }
    // A random point of the world inset by `inset` on every side, or false when that area
    // is empty (reported once).
    bool RandomPointInWorld(float inset, glm::vec2& point) const;

private:
    void SetGameState(GameStateType newState);
    void SetPauseAllowed(bool allowed);
    void ReturnEverythingPooled();
    void SetupPlayer();
    void RunAnimationTimer(float& timer, GameStateType next);
    ::WorldLayout* Layout();
    void LogMissingOnce(bool& logged, const char* what);

    // The world part (WorldControllerWorld.cpp).
    struct Kind;
    void ValidateWorld();
    bool HasWorld() const;
    int CountOf(const glm::ivec2& range) const;
    bool PickSpot(const Kind& kind, glm::vec2& spot) const;
    void PlaceKind(const Kind& kind, glm::ivec2 countRange, bool withIndicator);
    void DropLeafAtSpot(const glm::vec2& spot);
    Enemy* SpawnEnemyOfType(EnemyType type, bool tutorial);
    // Sets the live-enemy and live-frog counts to the enemies out on the meadow now.
    void CountLiveEnemies();
    void LayOutStep(void (::WorldLayout::*seam)(), void (WorldController::*own)());

    float _gameStartAnimationTime;
    float _currentGameStartAnimationTime = 0.0f;
    float _gameContinueAnimationTime;
    float _currentGameContinueAnimationTime = 0.0f;
    float _gameOverAnimationTime;
    float _currentGameOverAnimationTime = 0.0f;
    GameStateType _currentGameState = GameStateType::GameNotPlaying;
    GameStateType _previousGameState = GameStateType::GameNotPlaying;
    int _maxEnemyCount;
    int _maxFrogCount;
    float _enemySpawnRate;
    float _leafSpawnRate;
    // Seconds of movement not yet turned into score; carried over between runs.
    float _score = 0.0f;
    float _enemySpawnTimer = 0.0f;
    float _leafSpawnTimer = 0.0f;
    int _enemyCount = 0;
    std::array<int, static_cast<std::size_t>(EnemyType::Count)> _spawnedByKind{};
    int _frogCount = 0;
    Ref<SceneObject> _worldTransform;
    Ref<SceneObject> _scoreTextObject;
    Ref<SceneObject> _heartContainerObject;
    Ref<SceneObject> _worldCanvasRect;
    Ref<::Canvas> _worldCanvas;
    Ref<SceneObject> _poolWorldUIContainerRect;
    Ref<::WorldLayout> _worldLayout;
    bool _isRunningTutorial = false;
    TutorialStateType _currentTutorialState = TutorialStateType::TutorialNotPlaying;
    // The tutorial run.
    void EnterTutorialStep(TutorialStateType step, float missionCount);
    void TutorialSpawnEnemy(int enemyType);
    void TutorialLayOutTrees();
    void TutorialDropLeaf(glm::vec2 position);
    void ShowTutorialCount(TutorialStateType step, const std::string& format, float count, bool whole);
    void SetTutorialLabel(TutorialStateType step, std::string_view text);
    float _tutorialLeafSpawnRate;
    std::vector<Ref<Text>> _tutorialMissionTexts;
    Ref<SceneObject> _playerTextObject;
    Ref<SceneObject> _clawsTextObject;
    Ref<SceneObject> _healthTextObject;
    Ref<SceneObject> _frontTextObject;
    Ref<SceneObject> _backTextObject;
    Ref<SceneObject> _joystickObject;
    float _currentMissionCount = 0.0f;
    int _furthestTutorialStep = -1; // the furthest step set up in this tutorial
    float _tutorialLeafSpawnTimer = 0.0f;
    std::string _tutorialLabel; // reused: no allocation per frame once grown
    bool _loggedTutorialPage = false;
    bool _loggedTutorialData = false;
    WorldSettings _world;
    bool _worldValidated = false;

    bool _loggedNoLayout = false;
    bool _loggedNoPools = false;
    bool _loggedNoPlayer = false;
    bool _loggedNoScreens = false;
};
