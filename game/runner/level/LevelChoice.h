#pragma once

namespace game {

class GameManager;

/// Which of the level objects a level scene shows: the saved level's, a random one when the saved number
/// is beyond them (or negative, from a damaged store). Moving on saves the next number and reloads.
class LevelChoice {
public:
    /// Shows the saved level's object, writes its number and the next one into the level labels and
    /// reports the start.
    void Show(const GameManager& level) const;
    /// Reloads the level scene (build index 1); the shared state stays.
    void Restart() const;
    /// Advances and saves the level number, then reloads.
    void Next() const;
};

}  // namespace game
