#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine {

/// A short sound held in memory: mono samples in [-1, 1] at AudioClip::SampleRate. Clips are made once
/// (synthesised or loaded) and shared read-only between the game and the mixer's voices; a clip must
/// not change while a voice plays it.
class AudioClip {
public:
    /// Every clip and the output device run at this rate, so the mixer never resamples.
    static constexpr int SampleRate = 44100;

    AudioClip(std::string name, std::vector<float> samples)
        : name_(std::move(name)), samples_(std::move(samples)) {}

    const std::string& Name() const { return name_; }
    const std::vector<float>& Samples() const { return samples_; }
    size_t Length() const { return samples_.size(); }
    float Seconds() const { return static_cast<float>(samples_.size()) / SampleRate; }

private:
    std::string name_;
    std::vector<float> samples_;
};

}  // namespace engine
