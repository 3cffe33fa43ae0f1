// A stepped worker clock: worker threads make one pass per frame, up to the frame loop's time,
// one worker at a time and never beside the frame; their blocking sends are served meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/scene/World.h"
#include "platform/threading/MainThread.h"

namespace cr {
namespace {

// A worker shaped like the traffic's: a pass at each new time, a blocking send every few passes.
struct PacedWorker {
    World& world;
    std::atomic<bool> close{false};
    std::atomic<int>& inPass;  // workers in a pass right now, shared by all of them
    std::atomic<bool>& overlap;
    std::vector<int64_t> passes;
    int sendsRun = 0;
    std::thread thread;

    PacedWorker(World& w, std::atomic<int>& busy, std::atomic<bool>& overlapped)
        : world(w), inPass(busy), overlap(overlapped) {
        WorkerPace& pace = world.workerPace();
        WorkerPace::Seat* seat = pace.Join();
        const int64_t joined = pace.Now();
        thread = std::thread([this, seat, joined] {
            WorkerPace& p = world.workerPace();
            int64_t now = p.PassDone(seat, joined, close);
            while (!close.load()) {
                if (inPass.fetch_add(1) != 0) overlap = true;
                passes.push_back(now);
                if (passes.size() % 3 == 0) MainThread::Send(world, [this] { ++sendsRun; }, &close);
                inPass.fetch_sub(1);
                now = p.PassDone(seat, now, close);
            }
            p.Leave(seat);
        });
    }
    ~PacedWorker() { Stop(); }
    void Stop() {
        close = true;
        if (thread.joinable()) thread.join();
    }
};

TEST(WorkerPace, SteppedWorkersPassOncePerFrameInTurnAtTheFramesTime) {
    MainThread::Claim();
    World world;
    world.workerPace().SetStepped(true);
    std::atomic<int> inPass{0};
    std::atomic<bool> overlap{false};
    // Whatever the frame does, no worker is in a pass meanwhile.
    std::atomic<bool> passDuringFrame{false};
    auto a = std::make_unique<PacedWorker>(world, inPass, overlap);
    auto b = std::make_unique<PacedWorker>(world, inPass, overlap);

    constexpr int kFrames = 60;
    for (int i = 0; i < kFrames; ++i) {
        world.Step(1.f / 60.f);
        if (inPass.load() != 0) passDuringFrame = true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));  // a frame's own work
        if (inPass.load() != 0) passDuringFrame = true;
    }
    a->Stop();
    b->Stop();
    EXPECT_FALSE(overlap.load()) << "two workers passed at once";
    EXPECT_FALSE(passDuringFrame.load());
    for (PacedWorker* w : {a.get(), b.get()}) {
        ASSERT_EQ(w->passes.size(), size_t(kFrames));
        // Each pass is at the end of one frame: 1/60 s apart in ticks.
        for (int i = 0; i < kFrames; ++i)
            EXPECT_NEAR(double(w->passes[size_t(i)]), (i + 1) * Stopwatch::kTicksPerSecond / 60.0, 2.0) << i;
        EXPECT_EQ(w->sendsRun, kFrames / 3) << "every send was served within its frame";
    }
}

TEST(WorkerPace, AWorkerThatStopsOrStartsMidRunNeitherHangsTheFrameNorMissesOne) {
    MainThread::Claim();
    World world;
    world.workerPace().SetStepped(true);
    std::atomic<int> inPass{0};
    std::atomic<bool> overlap{false};
    auto a = std::make_unique<PacedWorker>(world, inPass, overlap);
    for (int i = 0; i < 5; ++i) world.Step(1.f / 60.f);
    a->Stop();  // between frames, as the traffic stops its worker
    world.Step(1.f / 60.f);
    auto b = std::make_unique<PacedWorker>(world, inPass, overlap);  // joins mid-run
    for (int i = 0; i < 5; ++i) world.Step(1.f / 60.f);
    b->Stop();
    EXPECT_EQ(a->passes.size(), 5u);
    EXPECT_EQ(b->passes.size(), 5u) << "its first pass waits for the frame after it joined";
}

}  // namespace
}  // namespace cr
