#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

/// The sound on/off button of a level's canvas, beside a Button that calls "MuteButton.Toggle". It
/// restores the saved state when it starts and shows it: its label reads "SOUND ON" or "SOUND OFF" and
/// its image dims while muted.
class MuteButton : public engine::Component {
public:
    engine::Ref<engine::Text> label;
    engine::Ref<engine::Image> image;

    static void Describe(engine::TypeBuilder<MuteButton>& type);

    void Toggle();

protected:
    void Start() override;

private:
    void Show();
};

}  // namespace game
