/*
 * Ties the names used in data files to the game's C++ classes and rewinds the game's static state.
 * RegisterGameTypes fills three separate tables: components by type name, component methods by UI
 * operation name, and effect classes loaded as data assets. It also hands ResetGameState to the
 * engine context as a fresh-start hook, so registration has to come before a context that relies
 * on it. The level and scene fuzzers call ResetGameState themselves as well, because they reuse
 * one context for many inputs.
 */
#include "game/GameRegistry.h"

#include "engine/EngineContext.h"
#include "engine/core/TypeBuilder.h"
#include "engine/scene/DataAssets.h"
#include "engine/ui/UiOperations.h"
#include "game/arena/ArenaHud.h"
#include "game/arena/ArenaRound.h"
#include "game/arena/CameraFollow.h"
#include "game/arena/CapeHelper.h"
#include "game/arena/DustManager.h"
#include "game/arena/FloorSpawner.h"
#include "game/arena/Ghost.h"
#include "game/arena/GhostMarkers.h"
#include "game/arena/GhostSpawner.h"
#include "game/arena/MeshRope.h"
#include "game/arena/PathAutoEndPoints.h"
#include "game/arena/PlayerController.h"
#include "game/arena/SuckLine.h"
#include "game/arena/Vacuum.h"
#include "game/arena/VacuumHead.h"
#include "game/arena/VacuumWire.h"
#include "game/arena/VirtualStick.h"
#include "game/geometry/ProceduralCylinder.h"
#include "game/gpu/FXAAEffect.h"
#include "game/gpu/PostProcessingManager.h"
#include "game/gpu/ScreenCol.h"
#include "game/runner/character/BombFuse.h"
#include "game/runner/character/Follow.h"
#include "game/runner/character/Obstacle.h"
#include "game/runner/character/Player.h"
#include "game/runner/character/Point.h"
#include "game/runner/character/Rope.h"
#include "game/runner/character/Rope2.h"
#include "game/runner/character/RunPose.h"
#include "game/runner/hazards/Backward.h"
#include "game/runner/hazards/ContinuousMove.h"
#include "game/runner/hazards/ContinuousMove2.h"
#include "game/runner/hazards/MoveForward.h"
#include "game/runner/hazards/MoveForward2.h"
#include "game/runner/hazards/MoveLeft.h"
#include "game/runner/hazards/MoveLeft2.h"
#include "game/runner/hazards/MoveLeftAndBack.h"
#include "game/runner/hazards/MoveRight.h"
#include "game/runner/hazards/MoveRight2.h"
#include "game/runner/hazards/MoveRightAndBack.h"
#include "game/runner/hazards/MoveTo.h"
#include "game/runner/hazards/MoveUpDown.h"
#include "game/runner/hazards/Pendulum.h"
#include "game/runner/hazards/Rotate.h"
#include "game/runner/hazards/Rotate2.h"
#include "game/runner/hazards/Rotate3.h"
#include "game/runner/hazards/RotateAndStop.h"
#include "game/runner/hazards/RotateOnInterval.h"
#include "game/runner/input/LookAt.h"
#include "game/runner/input/MoveWith.h"
#include "game/runner/input/MovementCtrl.h"
#include "game/runner/input/SwipeDetection.h"
#include "game/runner/level/AnalyticsManager.h"
#include "game/runner/level/Bonus.h"
#include "game/runner/level/BonusBar.h"
#include "game/runner/level/BonusRun.h"
#include "game/runner/level/DataManager.h"
#include "game/runner/level/Diamond.h"
#include "game/runner/level/GameManager.h"
#include "game/runner/level/HideMesh.h"
#include "game/runner/level/LevelEnd.h"
#include "game/runner/level/VfxBurst.h"
#include "game/sample/Spawner.h"
#include "game/sample/Spinner.h"
#include "game/shell/LevelShell.h"
#include "game/shell/TitleScreen.h"
#include "game/sound/MuteButton.h"

namespace game {

// The string is what a component entry holds under "type" in a scene or level file: an entry with
// "type": "Spinner" leads through TypeRegistry::Find to the Spinner class and its described
// fields. To the compiler the literal has no tie to the class name, so renaming a class leaves the
// files valid, while changing a literal cuts off the files that use it.
void RegisterGameTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Register<Spinner>("Spinner");
    TypeRegistry::Register<Spawner>("Spawner");
    TypeRegistry::Register<Follow>("Follow");
    TypeRegistry::Register<Rope>("Rope");
    // A class of its own beside Rope, with its own header and entry; the same holds for the other
    // names here that end in a digit, so such pairs are not interchangeable in a file.
    TypeRegistry::Register<Rope2>("Rope2");
    TypeRegistry::Register<DataManager>("DataManager");
    TypeRegistry::Register<GameManager>("GameManager");
    TypeRegistry::Register<AnalyticsManager>("AnalyticsManager");
    TypeRegistry::Register<Bonus>("Bonus");
    TypeRegistry::Register<LevelEnd>("LevelEnd");
    TypeRegistry::Register<BonusRun>("BonusRun");
    TypeRegistry::Register<MovementCtrl>("MovementCtrl");
    TypeRegistry::Register<Backward>("Backward");
    TypeRegistry::Register<MoveForward>("MoveForward");
    TypeRegistry::Register<MoveLeft>("MoveLeft");
    TypeRegistry::Register<MoveRight>("MoveRight");
    TypeRegistry::Register<MoveForward2>("MoveForward2");
    TypeRegistry::Register<MoveLeft2>("MoveLeft2");
    TypeRegistry::Register<MoveRight2>("MoveRight2");
    TypeRegistry::Register<MoveLeftAndBack>("MoveLeftAndBack");
    TypeRegistry::Register<MoveRightAndBack>("MoveRightAndBack");
    TypeRegistry::Register<MoveUpDown>("MoveUpDown");
    TypeRegistry::Register<Rotate>("Rotate");
    TypeRegistry::Register<Rotate2>("Rotate2");
    TypeRegistry::Register<Rotate3>("Rotate3");
    TypeRegistry::Register<RotateAndStop>("RotateAndStop");
    TypeRegistry::Register<RotateOnInterval>("RotateOnInterval");
    TypeRegistry::Register<Pendulum>("Pendulum");
    TypeRegistry::Register<MoveTo>("MoveTo");
    TypeRegistry::Register<ContinuousMove>("ContinuousMove");
    TypeRegistry::Register<ContinuousMove2>("ContinuousMove2");
    TypeRegistry::Register<SwipeDetection>("SwipeDetection");
    TypeRegistry::Register<ProceduralCylinder>("ProceduralCylinder");
    TypeRegistry::Register<Player>("Player");
    TypeRegistry::Register<Point>("Point");
    TypeRegistry::Register<BombFuse>("BombFuse");
    TypeRegistry::Register<Obstacle>("Obstacle");
    TypeRegistry::Register<BonusBar>("BonusBar");
    TypeRegistry::Register<Diamond>("Diamond");
    TypeRegistry::Register<HideMesh>("HideMesh");
    TypeRegistry::Register<LookAt>("LookAt");
    TypeRegistry::Register<MoveWith>("MoveWith");
    TypeRegistry::Register<VfxBurst>("VfxBurst");
    TypeRegistry::Register<RunPose>("RunPose");
    // A UI operation pairs a name with a member function of the component given as template
    // argument. The name is a literal too, so the method can be renamed in C++ alone, but the
    // string cannot change without the data that uses it.
    engine::UiOperations::Register<GameManager>("RestartGame", &GameManager::RestartGame);
    engine::UiOperations::Register<GameManager>("NextLevel", &GameManager::NextLevel);
    TypeRegistry::Register<PathAutoEndPoints>("PathAutoEndPoints");
    TypeRegistry::Register<VacuumWire>("VacuumWire");
    TypeRegistry::Register<MeshRope>("MeshRope");
    TypeRegistry::Register<FloorSpawner>("FloorSpawner");
    TypeRegistry::Register<PlayerController>("PlayerController");
    TypeRegistry::Register<CameraFollow>("CameraFollow");
    TypeRegistry::Register<CapeHelper>("CapeHelper");
    TypeRegistry::Register<Vacuum>("Vacuum");
    TypeRegistry::Register<VacuumHead>("VacuumHead");
    TypeRegistry::Register<SuckLine>("SuckLine");
    // A component like its neighbours; the effects it lists are data assets and go into a
    // different table at the end of this function.
    TypeRegistry::Register<PostProcessingManager>("PostProcessingManager");
    TypeRegistry::Register<DustManager>("DustManager");
    TypeRegistry::Register<ArenaRound>("ArenaRound");
    engine::UiOperations::Register<ArenaRound>("Restart", &ArenaRound::Restart);
    TypeRegistry::Register<Ghost>("Ghost");
    TypeRegistry::Register<GhostSpawner>("GhostSpawner");
    TypeRegistry::Register<ArenaHud>("ArenaHud");
    TypeRegistry::Register<VirtualStick>("VirtualStick");
    TypeRegistry::Register<GhostMarkers>("GhostMarkers");
    TypeRegistry::Register<MuteButton>("MuteButton");
    engine::UiOperations::Register<MuteButton>("Toggle", &MuteButton::Toggle);
    TypeRegistry::Register<TitleScreen>("TitleScreen");
    engine::UiOperations::Register<TitleScreen>("PlayRunner", &TitleScreen::PlayRunner);
    engine::UiOperations::Register<TitleScreen>("PlayArena", &TitleScreen::PlayArena);
    TypeRegistry::Register<LevelShell>("LevelShell");
    engine::UiOperations::Register<LevelShell>("BackToTitle", &LevelShell::BackToTitle);
    engine::UiOperations::Register<LevelShell>("Pause", &LevelShell::Pause);
    engine::UiOperations::Register<LevelShell>("Resume", &LevelShell::Resume);
    // Effects are not components: they are loaded from their own files with DataAssets::Load,
    // under names such as "effects/Fuzzed", so they are registered with DataAssets and not with
    // TypeRegistry.
    engine::DataAssets::Register<FXAAEffect>("FXAAEffect");
    engine::DataAssets::Register<ScreenCol>("ScreenCol");
    // Every engine context made from now on starts the game's shared state afresh.
    engine::EngineContext::AddFreshStart(&ResetGameState);
}

// Takes no arguments because it is passed as a plain function pointer to AddFreshStart. It
// consists of plain assignments to statics, so running it twice, once by a new context and once by
// a caller, does no harm. The fuzzers call it after building a scene and before swapping it in, so
// the first frame starts from these values whatever the last input left behind.
void ResetGameState() {
    DataManager::isMouseDown = false;
    // Not every starting value is zero or false: this one is 10, and a flag below starts true.
    // Each must match the static's own initial value, or a reset run would differ from a fresh
    // process.
    DataManager::gemsInHand = 10;
    DataManager::level = 0;
    // Cleared so that a new run does not start with a pointer to a body from an earlier scene.
    DataManager::playerBody = nullptr;
    DataManager::bonusMultiplyValue = 0;
    DataManager::isLoadingFistTime = true;
    // This static belongs to BonusBar and not to DataManager, and its starting value is -1, not 0.
    BonusBar::counter = -1;
}

}  // namespace game
