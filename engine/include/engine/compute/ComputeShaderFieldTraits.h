#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/compute/ComputeShader.h"
#include "engine/core/FieldTraits.h"

namespace engine {

/// A field that names a compute shader asset: "Dust" in a scene file is assets/compute/Dust.comp. Each
/// read compiles the asset anew; copies of a template share it, and a component that sets parameters
/// of its own takes a copy (ComputeShader copies share the compiled programs).
template <>
struct FieldTraits<std::shared_ptr<ComputeShader>> : PlainFieldTraits<std::shared_ptr<ComputeShader>> {
    static std::string Name() { return "ComputeShader"; }
    static void Read(std::shared_ptr<ComputeShader>& value, const nlohmann::json& json, FieldReader& reader);
    static nlohmann::json Write(const std::shared_ptr<ComputeShader>& value);
};

}  // namespace engine
