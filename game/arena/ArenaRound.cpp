/*
 * Runs one arena round from its first frame to the closing panel. Update takes one of three paths:
 * nothing once the round is over, a countdown after the player's death, or the normal counting of
 * time, dust and ghosts. Both endings go through End, which fills the panel from the figures
 * gathered so far.
 */
#include "game/arena/ArenaRound.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/scene/SceneManager.h"
#include "game/arena/DustManager.h"
#include "game/arena/Ghost.h"
#include "game/arena/PlayerController.h"
#include "game/sound/GameSound.h"

namespace game {

// State entries are the round's running figures; the level fuzzer mutates Field entries only.
void ArenaRound::Describe(engine::TypeBuilder<ArenaRound>& type) {
    type.Field("player", &ArenaRound::player)
        .Field("dust", &ArenaRound::dust)
        .Field("panel", &ArenaRound::panel)
        .Field("panelTitle", &ArenaRound::panelTitle)
        .Field("panelStats", &ArenaRound::panelStats)
        .Field("hideWhenOver", &ArenaRound::hideWhenOver)
        .Field("clearedShare", &ArenaRound::clearedShare)
        .Field("panelDelay", &ArenaRound::panelDelay)
        .State("share", &ArenaRound::share_)
        .State("roundTime", &ArenaRound::roundTime_)
        .State("ghostsEaten", &ArenaRound::ghostsEaten_)
        .State("dead", &ArenaRound::dead_)
        .State("over", &ArenaRound::over_)
        .State("cleared", &ArenaRound::cleared_);
}

void ArenaRound::Update() {
    if (over_)
        return;
    const float dt = engine::Time::DeltaTime();
    // Tested before the dust, so dying in the frame that would have cleared the arena counts as a
    // loss.
    if (!dead_ && player->LivesRemaining() <= 0)
        dead_ = true;  // the figures stop here, before this frame's dust is counted
    if (dead_) {
        // The frame of death already counts: with a panelDelay of 1 and steps of 0.25, the panel
        // comes on the fourth dead frame.
        deadFor_ += dt;
        if (deadFor_ >= panelDelay)
            End(false);
        return;
    }
    roundTime_ += dt;
    const DustManager& field = *dust;
    // At least 1, so an empty field does not divide by zero.
    const float grains = static_cast<float>(std::max(field.numParticles, 1));
    share_ = std::min(1.0f, static_cast<float>(field.ConsumedCount()) / grains);
    // Runs before the cleared check, so a ghost that starts dying in the winning frame is in the
    // panel's total.
    CountEatenGhosts();
    if (share_ >= clearedShare)
        End(true);
}

// A ghost stays dying over several frames, so it is counted only when its id was not in the
// previous frame's list.
void ArenaRound::CountEatenGhosts() {
    std::array<engine::ObjectId, MaxDyingGhosts> seen{};
    size_t seenCount = 0;
    for (const auto& object : engine::Engine::Current().ActiveScene().Objects()) {
        if (!object->ActiveInHierarchy())
            continue;
        const Ghost* ghost = object->GetComponent<Ghost>();
        if (ghost == nullptr || !ghost->Dying())
            continue;
        const engine::ObjectId id = object->Id();
        const auto last = dying_.begin() + static_cast<std::ptrdiff_t>(dyingCount_);
        if (std::find(dying_.begin(), last, id) == last) {
            ++ghostsEaten_;
            GameSound::Play(GameSound::Effect::GhostEaten);
        }
        if (seenCount < seen.size())
            seen[seenCount++] = id;
    }
    dying_ = seen;
    dyingCount_ = seenCount;
}

void ArenaRound::End(bool cleared) {
    over_ = true;
    cleared_ = cleared;
    panelTitle->text = cleared ? "ARENA CLEAN!" : "GAME OVER";
    if (engine::Text* stats = panelStats.Get()) {
        // Whole seconds, rounded down: 125.7 gives 125, shown as 2:05.
        const int seconds = static_cast<int>(std::floor(roundTime_));
        const int percent = std::min(100, static_cast<int>(share_ * 100.0f));
        const std::string twoDigits = (seconds % 60 < 10 ? "0" : "") + std::to_string(seconds % 60);
        stats->text = "Time " + std::to_string(seconds / 60) + ":" + twoDigits + "\nDust swallowed " +
                      std::to_string(percent) + "%\nGhosts eaten " + std::to_string(ghostsEaten_);
    }
    GameSound::Play(cleared ? GameSound::Effect::RoundWon : GameSound::Effect::RoundLost);
    for (const auto& shown : hideWhenOver) {
        if (engine::SceneObject* object = shown.Get())
            object->SetActive(false);
    }
    // Comes after the hiding loop, so the panel ends up shown even if it is also listed there.
    panel->SetActive(true);
}

// Resets no field itself; starting over rests on loading the active scene again.
void ArenaRound::Restart() {
    engine::SceneManager::LoadScene(engine::SceneManager::Current().ActiveBuildIndex());
}

}  // namespace game
