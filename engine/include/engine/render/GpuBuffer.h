#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

/// A block of GPU memory for compute kernels and draws: `count` elements of `stride` bytes.
/// Structured and raw buffers are shader storage buffers; an indirect-arguments buffer holds the
/// arguments of an indirect draw (five uint32: index count, instance count, first index, base vertex,
/// first instance) and may also be written by kernels. New contents are zero.
///
/// The buffer is created in the current GraphicsContext and must be released (or destroyed) while a
/// context is current. Move-only; the owner releases it in its destroy step.
class GpuBuffer {
public:
    enum class Kind { Structured, IndirectArguments, Raw };

    GpuBuffer() = default;
    GpuBuffer(int count, int stride, Kind kind = Kind::Structured) { Create(count, stride, kind); }
    ~GpuBuffer() { Release(); }
    GpuBuffer(GpuBuffer&& other) noexcept;
    GpuBuffer& operator=(GpuBuffer&& other) noexcept;
    GpuBuffer(const GpuBuffer&) = delete;
    GpuBuffer& operator=(const GpuBuffer&) = delete;

    /// Allocates count * stride zeroed bytes, releasing any earlier storage. Throws GraphicsError for a
    /// count or stride below 1.
    void Create(int count, int stride, Kind kind = Kind::Structured);
    /// Frees the GPU memory; the buffer reads as invalid afterwards. Safe to call twice.
    void Release();

    /// Writes `bytes` bytes at byte `offset`; throws GraphicsError past the end.
    void SetData(const void* data, size_t bytes, size_t offset = 0);
    template <class T>
    void SetData(std::span<const T> elements, size_t firstElement = 0) {
        SetData(elements.data(), elements.size_bytes(), firstElement * static_cast<size_t>(stride_));
    }
    /// Reads back at once, waiting for the GPU: for tests and tools; the game polls asynchronous
    /// read-backs instead.
    void GetData(void* data, size_t bytes, size_t offset = 0) const;

    bool IsValid() const { return name_ != 0; }
    int Count() const { return count_; }
    int Stride() const { return stride_; }
    size_t SizeBytes() const { return static_cast<size_t>(count_) * static_cast<size_t>(stride_); }
    Kind GetKind() const { return kind_; }
    /// The GL buffer name, for binding to shader storage or indirect-draw points.
    std::uint32_t GlName() const { return name_; }

    /// An indirect-arguments buffer's contents as the CPU last wrote them, while no kernel or material
    /// has been given the buffer (either might write it on the GPU): a draw may then be issued from
    /// them without reading the buffer back. Empty for other kinds, and once the GPU may write it.
    std::span<const std::uint32_t> KnownArguments() const;
    /// Called by what hands the buffer to GPU code that may write it: its arguments are known no more.
    void MayBeWrittenOnTheGpu() const { gpuWritable_ = true; }

private:
    std::uint32_t name_ = 0;
    std::uint32_t generation_ = 0;  // of the GraphicsContext the name belongs to
    int count_ = 0;
    int stride_ = 0;
    Kind kind_ = Kind::Structured;
    std::vector<std::uint32_t> known_;  // an indirect-arguments buffer's words, as last written
    mutable bool gpuWritable_ = false;
};

}  // namespace engine
