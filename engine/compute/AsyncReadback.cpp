#include "engine/compute/AsyncReadback.h"

#include <cstring>
#include <utility>

#include "engine/render/Gles.h"
#include "engine/render/GpuBuffer.h"
#include "engine/render/RenderStats.h"

namespace engine {

// Fences are not counted in RenderStats: they are sync objects outside GL's object names, and a
// fence per request is the only way GL offers to ask whether the GPU got somewhere.

AsyncReadback::~AsyncReadback() {
    Release();
}

AsyncReadback::AsyncReadback(AsyncReadback&& other) noexcept
    : staging_(std::exchange(other.staging_, 0)),
      stagingBytes_(std::exchange(other.stagingBytes_, 0)),
      fence_(std::exchange(other.fence_, nullptr)),
      state_(std::exchange(other.state_, State::Idle)),
      requested_(std::exchange(other.requested_, 0)),
      size_(std::exchange(other.size_, 0)),
      bytes_(std::move(other.bytes_)) {}

AsyncReadback& AsyncReadback::operator=(AsyncReadback&& other) noexcept {
    if (this != &other) {
        Release();
        staging_ = std::exchange(other.staging_, 0);
        stagingBytes_ = std::exchange(other.stagingBytes_, 0);
        fence_ = std::exchange(other.fence_, nullptr);
        state_ = std::exchange(other.state_, State::Idle);
        requested_ = std::exchange(other.requested_, 0);
        size_ = std::exchange(other.size_, 0);
        bytes_ = std::move(other.bytes_);
    }
    return *this;
}

void AsyncReadback::Request(const GpuBuffer& buffer) {
    Request(buffer, 0, buffer.SizeBytes());
}

void AsyncReadback::Request(const GpuBuffer& buffer, size_t offset, size_t bytes) {
    DropFence();
    size_ = 0;
    requested_ = bytes;
    if (!buffer.IsValid() || offset > buffer.SizeBytes() || bytes > buffer.SizeBytes() - offset) {
        Fail();
        return;
    }
    if (staging_ == 0) {
        glGenBuffers(1, &staging_);
        RenderStats::GlObjectCreated();
    }
    glBindBuffer(GL_COPY_WRITE_BUFFER, staging_);
    if (stagingBytes_ < bytes) {
        glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_READ);
        stagingBytes_ = bytes;
        bytes_.resize(bytes);
    }
    if (bytes > 0) {
        glBindBuffer(GL_COPY_READ_BUFFER, buffer.GlName());
        glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(offset), 0,
                            static_cast<GLsizeiptr>(bytes));
        glBindBuffer(GL_COPY_READ_BUFFER, 0);
    }
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    fence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    state_ = fence_ != nullptr ? State::Pending : State::Failed;
}

bool AsyncReadback::Done() {
    if (state_ != State::Pending)
        return state_ == State::Arrived || state_ == State::Failed;
    // Timeout 0: only asks. The flush bit sends the fence on to the GPU, so that polling once a frame
    // is enough for the request to complete even when nothing else flushes.
    const GLenum status = glClientWaitSync(static_cast<GLsync>(fence_), GL_SYNC_FLUSH_COMMANDS_BIT, 0);
    if (status == GL_TIMEOUT_EXPIRED)
        return false;
    DropFence();
    if (status == GL_WAIT_FAILED) {
        Fail();
        return true;
    }
    if (requested_ > 0) {
        glBindBuffer(GL_COPY_WRITE_BUFFER, staging_);
        // The fence has passed, so the copy is finished and mapping does not stall.
        const void* mapped =
            glMapBufferRange(GL_COPY_WRITE_BUFFER, 0, static_cast<GLsizeiptr>(requested_), GL_MAP_READ_BIT);
        if (mapped == nullptr) {
            glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
            Fail();
            return true;
        }
        std::memcpy(bytes_.data(), mapped, requested_);
        glUnmapBuffer(GL_COPY_WRITE_BUFFER);
        glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    }
    size_ = requested_;
    state_ = State::Arrived;
    return true;
}

void AsyncReadback::Fail() {
    state_ = State::Failed;
    size_ = 0;
}

void AsyncReadback::DropFence() {
    if (fence_ == nullptr)
        return;
    glDeleteSync(static_cast<GLsync>(fence_));
    fence_ = nullptr;
}

void AsyncReadback::Release() {
    DropFence();
    if (staging_ != 0) {
        glDeleteBuffers(1, &staging_);
        RenderStats::GlObjectDeleted();
        staging_ = 0;
    }
    stagingBytes_ = 0;
    state_ = State::Idle;
    requested_ = 0;
    size_ = 0;
}

}  // namespace engine
