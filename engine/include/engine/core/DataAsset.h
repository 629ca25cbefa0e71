#pragma once

#include <string>

namespace engine {

/// A named piece of data that lives outside any scene and is shared by everyone who names it: effect
/// settings that a camera's chain and a character both reach, for example. A data asset is a JSON file
/// of the assets folder, {"type": "<registered type>", "<field>": value, ...}, named by its path
/// without ".json" ("effects/ScreenCol"). Loaded once (DataAssets::Load) and kept for the run, so the
/// values code writes into it persist across scene loads.
///
/// A data asset type derives from this class and registers with DataAssets::Register, with its fields
/// listed by a static Describe as for components.
class DataAsset {
public:
    virtual ~DataAsset() = default;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

protected:
    DataAsset() = default;

private:
    std::string name_;
};

}  // namespace engine
