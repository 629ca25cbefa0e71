/*
 * Owns one GL buffer for shader storage or indirect draw arguments, with bounds-checked uploads
 * and readbacks. Create must come before either. Indirect buffers also keep a copy of their words
 * on the CPU, which SetData updates and KnownArguments hands out until the contents can no longer
 * be known. The context generation stored with the name tells whether the name still refers to a
 * live GL object.
 */
#include "engine/render/GpuBuffer.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/DriverCall.h"
#include "engine/render/Gles.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/GraphicsError.h"
#include "engine/render/RenderStats.h"

namespace engine {

namespace {
GLenum TargetOf(GpuBuffer::Kind kind) {
    return kind == GpuBuffer::Kind::IndirectArguments ? GL_DRAW_INDIRECT_BUFFER : GL_SHADER_STORAGE_BUFFER;
}
}  // namespace

// The source's name becomes 0, so its Release does nothing and the GL object is deleted once.
GpuBuffer::GpuBuffer(GpuBuffer&& other) noexcept
    : name_(std::exchange(other.name_, 0)),
      generation_(other.generation_),
      count_(std::exchange(other.count_, 0)),
      stride_(std::exchange(other.stride_, 0)),
      kind_(other.kind_),
      known_(std::move(other.known_)),
      gpuWritable_(other.gpuWritable_) {}

GpuBuffer& GpuBuffer::operator=(GpuBuffer&& other) noexcept {
    if (this != &other) {
        // The buffer held so far is freed before its name is overwritten; the self-check keeps a
        // self-move from deleting its own buffer.
        Release();
        name_ = std::exchange(other.name_, 0);
        generation_ = other.generation_;
        count_ = std::exchange(other.count_, 0);
        stride_ = std::exchange(other.stride_, 0);
        kind_ = other.kind_;
        known_ = std::move(other.known_);
        gpuWritable_ = other.gpuWritable_;
    }
    return *this;
}

void GpuBuffer::Create(int count, int stride, Kind kind) {
    if (count < 1 || stride < 1) {
        throw GraphicsError("a GPU buffer needs a count and a stride of at least 1 (got " +
                            std::to_string(count) + " x " + std::to_string(stride) + ")");
    }
    Release();
    count_ = count;
    stride_ = stride;
    kind_ = kind;
    gpuWritable_ = false;
    // Starts as zeros, matching the zeros uploaded below. Storage buffers keep no copy, and an
    // empty `known_` is how SetData tells them apart.
    known_.assign(kind == Kind::IndirectArguments ? SizeBytes() / sizeof(std::uint32_t) : 0, 0u);
    const std::vector<std::uint8_t> zeros(SizeBytes(), 0);
    const GLenum target = TargetOf(kind);
    glGenBuffers(1, &name_);
    generation_ = GraphicsContext::Generation();
    glBindBuffer(target, name_);
    glBufferData(target, static_cast<GLsizeiptr>(zeros.size()), zeros.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(target, 0);
    RenderStats::GlObjectCreated();
}

void GpuBuffer::Release() {
    if (name_ == 0)
        return;
    // With the context gone, its buffers went too, and the same number may now name another object
    // in a newer context. The name is then just forgotten.
    if (GraphicsContext::IsLive(generation_)) {
        glDeleteBuffers(1, &name_);
        RenderStats::GlObjectDeleted();
    }
    name_ = 0;
    count_ = 0;
    stride_ = 0;
    known_.clear();
}

// An empty span means the arguments are unknown and must be read from the GPU's buffer. The span
// points into this object, so Create, Release or a move ends its validity.
std::span<const std::uint32_t> GpuBuffer::KnownArguments() const {
    if (gpuWritable_)
        return {};
    return known_;
}

void GpuBuffer::SetData(const void* data, size_t bytes, size_t offset) {
    if (name_ == 0)
        throw GraphicsError("SetData on a GPU buffer that was not created");
    // A write may end exactly at the end: 8 bytes at offset 12 fit a 20-byte buffer, 12 bytes do
    // not.
    if (offset + bytes > SizeBytes()) {
        throw GraphicsError("SetData of " + std::to_string(bytes) + " bytes at " + std::to_string(offset) +
                            " passes the end of a " + std::to_string(SizeBytes()) + "-byte GPU buffer");
    }
    if (bytes == 0)
        return;
    const GLenum target = TargetOf(kind_);
    const DriverCall call;
    glBindBuffer(target, name_);
    glBufferSubData(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
    glBindBuffer(target, 0);
    // The copy is updated after the upload: 4 bytes at offset 8 replace word 2.
    if (!known_.empty()) {
        // Whole words only are kept; a write that splits one leaves the buffer unknown.
        if (offset % sizeof(std::uint32_t) != 0 || bytes % sizeof(std::uint32_t) != 0)
            gpuWritable_ = true;
        else
            std::memcpy(known_.data() + offset / sizeof(std::uint32_t), data, bytes);
    }
}

void GpuBuffer::GetData(void* data, size_t bytes, size_t offset) const {
    if (name_ == 0)
        throw GraphicsError("GetData on a GPU buffer that was not created");
    if (offset + bytes > SizeBytes())
        throw GraphicsError("GetData passes the end of the GPU buffer");
    if (bytes == 0)
        return;
    const GLenum target = TargetOf(kind_);
    const DriverCall call;
    glBindBuffer(target, name_);
    // Makes earlier shader writes visible to the mapping; without it the read could return old
    // contents.
    glMemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT);
    const void* mapped = glMapBufferRange(target, static_cast<GLintptr>(offset),
                                          static_cast<GLsizeiptr>(bytes), GL_MAP_READ_BIT);
    if (mapped == nullptr) {
        // Unbound before throwing, so that a failed read leaves no buffer bound to the target.
        glBindBuffer(target, 0);
        throw GraphicsError("a GPU buffer could not be mapped for reading");
    }
    // Copied out before the unmap, after which the pointer is no longer valid.
    std::memcpy(data, mapped, bytes);
    glUnmapBuffer(target);
    glBindBuffer(target, 0);
}

}  // namespace engine
