#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class GpuBuffer;

/// Reads a GPU buffer back without the CPU ever waiting for the GPU. Request queues, behind all GL
/// work issued so far, a copy of the buffer (or a byte range of it) into a staging buffer and a
/// fence; Done polls that fence with a timeout of 0 and, once it has passed, copies the bytes out.
/// Call Done once per frame until it answers true, then read Data.
///
/// The staging buffer and the byte store are kept and reused by later requests of up to the same
/// size, so a request each frame allocates nothing. Use with a GraphicsContext current; Release (or
/// destroy) while one is.
class AsyncReadback {
public:
    AsyncReadback() = default;
    ~AsyncReadback();
    AsyncReadback(AsyncReadback&& other) noexcept;
    AsyncReadback& operator=(AsyncReadback&& other) noexcept;
    AsyncReadback(const AsyncReadback&) = delete;
    AsyncReadback& operator=(const AsyncReadback&) = delete;

    /// Reads the whole buffer.
    void Request(const GpuBuffer& buffer);
    /// Reads `bytes` bytes at byte `offset`. A request still outstanding is abandoned; its data never
    /// arrives. A released buffer or a range past its end makes the request fail (HasError).
    void Request(const GpuBuffer& buffer, size_t offset, size_t bytes);

    /// True once the requested data has arrived, or the request failed; never waits. False before
    /// the first request.
    bool Done();
    /// A request was made and has not yet arrived.
    bool Pending() const { return state_ == State::Pending; }
    bool HasError() const { return state_ == State::Failed; }

    /// The bytes of the request once it has arrived; empty while it is outstanding or when it failed.
    std::span<const std::byte> Data() const { return {bytes_.data(), size_}; }
    /// The data as elements of T (trailing bytes that do not fill a T are left out).
    template <class T>
    std::span<const T> GetData() const {
        return {reinterpret_cast<const T*>(bytes_.data()), size_ / sizeof(T)};
    }

    /// Abandons an outstanding request and frees the staging buffer.
    void Release();

private:
    enum class State { Idle, Pending, Arrived, Failed };

    void Fail();
    void DropFence();

    std::uint32_t staging_ = 0;
    size_t stagingBytes_ = 0;
    void* fence_ = nullptr;  // a GLsync
    State state_ = State::Idle;
    size_t requested_ = 0;
    size_t size_ = 0;
    std::vector<std::byte> bytes_;  // operator new's alignment suits every element type GetData reads
};

}  // namespace engine
