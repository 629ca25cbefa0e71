#pragma once

namespace engine {

/// Registers the ui piece's components (Canvas, RectTransform, Text, Image, Button) with their
/// inspector fields.
void RegisterUiTypes();

}  // namespace engine
