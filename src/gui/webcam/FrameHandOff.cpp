/*
 * Uses one mutex and one condition variable: deliver posts a queued call and waits until m_shown
 * reaches its ticket or the hand-off closes, showPosted advances m_shown and wakes the waiters,
 * and close bumps the generation so calls already queued skip the frame.
 */
#include "gui/webcam/FrameHandOff.h"

FrameHandOff::FrameHandOff(Show show, QObject* parent)
    : QObject(parent), m_show(std::move(show)), m_owner(QThread::currentThread())
{}

FrameHandOff::~FrameHandOff()
{
    close();
}

void FrameHandOff::open()
{
    std::lock_guard lock(m_mutex);
    m_open = true;
}

void FrameHandOff::close()
{
    std::unique_lock lock(m_mutex);
    if (m_open) {
        m_open = false;
        // Only an open-to-closed change bumps it: a frame posted at generation 0 finds 1 after
        // close() and is skipped.
        ++m_generation;
    }
    m_changed.notify_all();
    // Waiting threads see the hand-off closed and leave without the user-interface thread.
    m_changed.wait(lock, [this] { return m_inside == 0; });
}

void FrameHandOff::deliver(const QImage& frame)
{
    // On the owner thread there is no wait, since waiting there would block the thread that must
    // run showPosted.
    if (QThread::currentThread() == m_owner) {
        bool open;
        {
            std::lock_guard lock(m_mutex);
            open = m_open;
        }
        if (open)
            m_show(frame);
        return;
    }

    std::unique_lock lock(m_mutex);
    if (!m_open)
        return;
    ++m_inside;
    const quint64 ticket = ++m_posted;
    const quint64 generation = m_generation;
    // Posted to this object: if it goes first, the pending call goes with it.
    QMetaObject::invokeMethod(
        this, [this, frame, ticket, generation] { showPosted(frame, ticket, generation); }, Qt::QueuedConnection);
    m_changed.wait(lock, [&] { return !m_open || m_shown >= ticket; });
    --m_inside;
    m_changed.notify_all();
}

void FrameHandOff::showPosted(const QImage& frame, quint64 ticket, quint64 generation)
{
    bool current;
    {
        std::lock_guard lock(m_mutex);
        current = m_open && generation == m_generation;
    }
    if (current)
        m_show(frame);
    {
        std::lock_guard lock(m_mutex);
        // Advanced even for a skipped frame, so a waiting deliver() with this ticket is still
        // released.
        m_shown = std::max(m_shown, ticket);
    }
    m_changed.notify_all();
}
