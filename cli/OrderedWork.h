#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "FloatingPointSetup.h"
#include "StartThread.h"

/// Runs `prepare(i)` for every i below `count` on up to `jobs` threads and
/// `finish(i)` on the calling thread in the order of i, each after its
/// prepare. A prepare starts only while fewer than `jobs` prepared items wait
/// for their finish, so that what is held at once stays bounded. With one
/// job, or one item, or where the system gives no thread, everything runs on
/// the calling thread (with fewer threads than asked, on those). A prepare must
/// not throw (keep what it throws for its finish); what a finish throws
/// stops the work and is thrown on once every thread has ended.
template <class Prepare, class Finish>
void RunInOrder(size_t count, unsigned jobs, Prepare&& prepare, Finish&& finish)
{
    const auto alone = [&] {
        for (size_t i = 0; i < count; ++i) {
            prepare(i);
            finish(i);
        }
    };
    if (jobs <= 1 || count <= 1) {
        alone();
        return;
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<char> ready(count, 0);
    size_t next = 0;      // the next item to prepare
    size_t finished = 0;  // items finished so far
    bool stopping = false;

    const auto work = [&] {
        SetDoublePrecision();  // a new thread starts with the system's default
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return stopping || next >= count || next < finished + jobs; });
            if (stopping || next >= count)
                return;
            const size_t i = next++;
            lock.unlock();
            prepare(i);
            lock.lock();
            ready[i] = 1;
            changed.notify_all();
        }
    };
    std::vector<std::thread> threads;
    const size_t threadCount = jobs < count ? jobs : count;
    struct Joiner {
        std::vector<std::thread>& threads;
        std::mutex& mutex;
        std::condition_variable& changed;
        bool& stopping;
        ~Joiner()
        {
            {
                std::lock_guard<std::mutex> lock(mutex);
                stopping = true;
            }
            changed.notify_all();
            for (std::thread& thread : threads)
                thread.join();
        }
    } joiner{threads, mutex, changed, stopping};
    threads.reserve(threadCount);
    for (size_t t = 0; t < threadCount; ++t) {
        std::thread thread;
        if (!StartThread(thread, work))
            break;
        threads.push_back(std::move(thread));
    }
    if (threads.empty()) {
        alone();
        return;
    }

    for (size_t i = 0; i < count; ++i) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return ready[i] != 0; });
        }
        finish(i);
        {
            std::lock_guard<std::mutex> lock(mutex);
            finished = i + 1;
        }
        changed.notify_all();
    }
}
