/*
 * Copies GPU buffers back to the CPU without stalling and checks the states a request goes
 * through. A request is pending until polling Done finds it arrived, and its data can be read
 * until the next request replaces it. A request that cannot be served is done at once, with an
 * error and no data. The tests present a frame between polls, as a running game would, and the
 * last one counts GL objects to show that the staging buffer is kept between requests.
 */
#include "engine/compute/AsyncReadback.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "GpuTest.h"
#include "engine/compute/ComputeShader.h"
#include "engine/render/RenderStats.h"

namespace engine {
namespace {

class AsyncReadbackTest : public testing_support::GpuTest {
protected:
    /// Polls once per simulated frame, as a component would; false if `frames` frames were not enough.
    static bool PollFrames(AsyncReadback& readback, int frames) {
        // Asks before presenting, so a result that is already there costs no frame. One that
        // arrives during the last Present is not seen, as no poll follows it.
        for (int frame = 0; frame < frames; ++frame) {
            if (readback.Done())
                return true;
            context->Present();
            // Gives a driver that works on CPU threads the chance to run.
            std::this_thread::yield();
        }
        return false;
    }
};

TEST_F(AsyncReadbackTest, ACounterReadEveryFewFramesFollowsTheDispatchesWithoutWaiting) {
    // The pattern of a particle field's consumed count: one dispatch a frame, and a new read-back
    // whenever the last one has arrived.
    constexpr int Items = 1000;
    ComputeShader shader = ComputeShader::Load("test/Particles");
    const int kernel = shader.FindKernel("Count");
    GpuBuffer touched(Items, sizeof(std::uint32_t));
    GpuBuffer counter(1, sizeof(std::uint32_t));
    shader.SetBuffer(kernel, "touched", touched);
    shader.SetBuffer(kernel, "counter", counter);
    const std::array<int, 3> dims{Items, 1, 1};
    shader.SetInts("dimensions", dims);

    AsyncReadback readback;
    EXPECT_FALSE(readback.Done());  // nothing asked yet
    // Asked before the first dispatch, so the first value to arrive may well be zero. The checks
    // in the loop allow for that.
    readback.Request(counter);
    std::uint32_t dispatched = 0;
    std::uint32_t lastSeen = 0;
    int arrivals = 0;
    // Ends after five arrivals. The limit of 300 frames turns a read-back that never arrives into
    // a failure and not a hang.
    for (int frame = 0; frame < 300 && arrivals < 5; ++frame) {
        // Groups of eight threads, rounded up: 1007 / 8 = 125 groups for 1000 items.
        shader.Dispatch(kernel, (Items + 7) / 8, 1, 1);
        dispatched += Items;
        if (readback.Done()) {
            ASSERT_FALSE(readback.HasError());
            ASSERT_EQ(readback.GetData<std::uint32_t>().size(), 1u);
            const std::uint32_t seen = readback.GetData<std::uint32_t>()[0];
            // A value of some earlier frame: whole dispatches only, never ahead, never going back.
            EXPECT_EQ(seen % Items, 0u);
            // The dispatch of this frame is already in the sum, so a read-back may lag behind it
            // but can never exceed it.
            EXPECT_LE(seen, dispatched);
            EXPECT_GE(seen, lastSeen);
            lastSeen = seen;
            ++arrivals;
            // The value has to be read before this call: a new request drops the old data at once,
            // which the next two checks confirm.
            readback.Request(counter);
            EXPECT_TRUE(readback.Pending());
            EXPECT_TRUE(readback.Data().empty());
        }
        context->Present();
    }
    EXPECT_EQ(arrivals, 5);

    // Once the dispatches stop, the next read-back sees all of them.
    readback.Request(counter);
    // Nothing is dispatched after this request, so the count must now match exactly and not just
    // stay below the sum.
    ASSERT_TRUE(PollFrames(readback, 10000));
    EXPECT_FALSE(readback.Pending());
    EXPECT_EQ(readback.GetData<std::uint32_t>()[0], dispatched);
}

TEST_F(AsyncReadbackTest, ReadsAByteRangeAndFailsOnARangeOrBufferThatIsNotThere) {
    const std::array<std::uint32_t, 6> words{11, 22, 33, 44, 55, 66};
    GpuBuffer buffer(6, sizeof(std::uint32_t));
    buffer.SetData(std::span<const std::uint32_t>(words));
    AsyncReadback readback;

    // Offset and size are in bytes: skipping 8 bytes passes two words, and 12 bytes cover the
    // three words 33, 44 and 55.
    readback.Request(buffer, 8, 12);
    ASSERT_TRUE(PollFrames(readback, 10000));
    ASSERT_FALSE(readback.HasError());
    EXPECT_EQ(std::vector<std::uint32_t>(readback.GetData<std::uint32_t>().begin(),
                                         readback.GetData<std::uint32_t>().end()),
              (std::vector<std::uint32_t>{33, 44, 55}));

    // 16 + 12 = 28 bytes, but the buffer has 24. The failure is known without polling.
    readback.Request(buffer, 16, 12);  // past the end
    EXPECT_TRUE(readback.Done());
    EXPECT_TRUE(readback.HasError());
    EXPECT_TRUE(readback.Data().empty());

    GpuBuffer released(4, sizeof(std::uint32_t));
    released.Release();
    readback.Request(released);
    EXPECT_TRUE(readback.Done());
    EXPECT_TRUE(readback.HasError());

    // A failure does not spoil the next request.
    readback.Request(buffer);
    ASSERT_TRUE(PollFrames(readback, 10000));
    EXPECT_FALSE(readback.HasError());
    EXPECT_EQ(readback.GetData<std::uint32_t>().size(), 6u);
}

TEST_F(AsyncReadbackTest, RepeatedRequestsReuseTheStagingBuffer) {
    GpuBuffer buffer(16, sizeof(std::uint32_t));
    AsyncReadback readback;
    readback.Request(buffer);
    ASSERT_TRUE(PollFrames(readback, 10000));
    // Taken after the first read-back, so the staging buffer is already among the live objects.
    const int live = RenderStats::LiveGlObjects();

    RenderStats::BeginFrame();
    for (int i = 0; i < 10; ++i) {
        const std::uint32_t value = static_cast<std::uint32_t>(i) * 7u;
        // Byte offset 4 is the second word. A new multiple of 7 each round means that data left
        // from the round before would be noticed.
        buffer.SetData(&value, sizeof(value), 4);
        // Alternates between the full 64 bytes and 8 bytes. Both ranges contain the second word,
        // and neither size may lead to a new staging buffer.
        readback.Request(buffer, 0, (i % 2 == 0) ? buffer.SizeBytes() : 8);
        ASSERT_TRUE(PollFrames(readback, 10000));
        EXPECT_EQ(readback.GetData<std::uint32_t>()[1], value);
    }
    EXPECT_EQ(RenderStats::GlObjectsCreated(), 0);
    EXPECT_EQ(RenderStats::LiveGlObjects(), live);

    readback.Release();
    // Exactly one object goes away: the staging buffer.
    EXPECT_EQ(RenderStats::LiveGlObjects(), live - 1);
}

}  // namespace
}  // namespace engine
