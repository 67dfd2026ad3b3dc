#pragma once

#include <QImage>
#include <QObject>
#include <QThread>
#include <condition_variable>
#include <functional>
#include <mutex>

// Hands camera frames from the camera's thread to the user-interface thread, one at a time:
// deliver() posts the frame and waits until the user-interface thread has shown it, so every
// read and write of the picture on screen happens there and frames appear in arrival order.
//
// Unlike a blocking queued connection, the wait can be called off: close() releases a frame
// that is waiting and refuses new ones, so a camera that is being switched off (which waits
// for its thread to stop) never waits on a user-interface thread that is waiting on it. After
// close() returns no frame is shown, not even one that was already posted.
class FrameHandOff : public QObject
{
    Q_OBJECT
public:
    using Show = std::function<void(const QImage&)>;

    // Lives on the user-interface thread, where `show` is called.
    FrameHandOff(Show show, QObject* parent = nullptr);
    ~FrameHandOff() override;

    // User-interface thread: from now on frames are shown.
    void open();
    // User-interface thread: no frame is shown after it returns; a deliver() that is waiting
    // returns at once, and close() returns when no thread is inside deliver() any more.
    void close();

    // Any thread: shows the frame on the user-interface thread and returns when it has been
    // shown, or at once when the hand-off is closed. Called on the user-interface thread
    // itself it shows the frame directly.
    void deliver(const QImage& frame);

private:
    void showPosted(const QImage& frame, quint64 ticket, quint64 generation);

    const Show m_show;
    QThread* const m_owner;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    quint64 m_generation = 0; // a frame posted before the last close() is not shown
    quint64 m_posted = 0;
    quint64 m_shown = 0;
    int m_inside = 0; // threads inside deliver()
};
