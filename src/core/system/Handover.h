#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

// Hands the items one thread fills to another thread through a short queue: the filling
// thread waits while `inFlight` items wait to be taken, and the items the other thread has
// emptied come back to be filled again, so that no memory is allocated item after item.
template <typename T> class Handover
{
public:
    explicit Handover(size_t inFlight) : m_inFlight(inFlight) {}

    // The filling side: an emptied item (a new one when none has come back), to be given.
    std::unique_ptr<T> spare()
    {
        std::lock_guard lock(m_mutex);
        if (m_spare.empty())
            return std::make_unique<T>();
        std::unique_ptr<T> item = std::move(m_spare.front());
        m_spare.pop_front();
        return item;
    }
    // False, the item dropped, once the taking side has abandoned: the filling thread stops.
    bool give(std::unique_ptr<T> item)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_full.size() < m_inFlight || m_abandoned; });
        if (m_abandoned)
            return false;
        m_full.push_back(std::move(item));
        m_changed.notify_all();
        return true;
    }
    // No more items come.
    void end()
    {
        std::lock_guard lock(m_mutex);
        m_ended = true;
        m_changed.notify_all();
    }

    // The taking side: the next item, in the order given; nothing once every item is taken
    // and no more come.
    std::unique_ptr<T> take()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return !m_full.empty() || m_ended; });
        if (m_full.empty())
            return nullptr;
        std::unique_ptr<T> item = std::move(m_full.front());
        m_full.pop_front();
        m_changed.notify_all();
        return item;
    }
    // The taking side takes nothing more (it failed): a filling thread waiting for room goes
    // on, and every item it gives from now on is dropped.
    void abandon()
    {
        std::lock_guard lock(m_mutex);
        m_abandoned = true;
        m_changed.notify_all();
    }
    // An item emptied, to be filled again.
    void giveBack(std::unique_ptr<T> item)
    {
        std::lock_guard lock(m_mutex);
        m_spare.push_back(std::move(item));
    }

private:
    const size_t m_inFlight;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<T>> m_full;
    std::deque<std::unique_ptr<T>> m_spare;
    bool m_ended = false;
    bool m_abandoned = false;
};
