#pragma once

#include "gui/kit/CameraSeam.h"

#include <QPointer>
#include <QThread>
#include <atomic>
#include <chrono>
#include <functional>

// A camera for tests: while switched on, a thread of its own emits numbered frames, one
// after the other, each emission returning only when the receiver lets it go. switchOff()
// stops the thread and waits for it, as a real camera does. An absent camera reports that
// there is none when switched on.
class FakeFrameSource : public FrameSource
{
public:
    static constexpr QSize kFrameSize{320, 240};
    using Picture = std::function<QImage(int n)>; // frame n; a null picture is not sent

    FakeFrameSource(QObject* parent, bool present, std::chrono::milliseconds interval, Picture picture = frame)
        : FrameSource(parent), m_present(present), m_interval(interval), m_picture(std::move(picture))
    {}
    ~FakeFrameSource() override { switchOff(); }

    bool switchOn() override
    {
        if (!m_present)
            return false;
        if (m_thread)
            return true;
        m_stop = false;
        m_thread = QThread::create([this] {
            while (!m_stop) {
                const int n = ++m_started;
                // A null picture stands for a frame that never comes (a camera that refuses).
                if (const QImage picture = m_picture(n); !picture.isNull())
                    emit frameArrived(picture);
                ++m_finished;
                QThread::msleep(m_interval.count());
            }
        });
        m_thread->start();
        return true;
    }

    void switchOff() override
    {
        if (!m_thread)
            return;
        m_stop = true;
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }

    bool isOn() const { return m_thread != nullptr; }
    int framesStarted() const { return m_started; }
    int framesFinished() const { return m_finished; }

    // Frame n: kFrameSize, one colour that encodes n (up to 65535).
    static QImage frame(int n)
    {
        QImage image(kFrameSize, QImage::Format_RGB32);
        image.fill(qRgb(n & 0xFF, (n >> 8) & 0xFF, 0x80));
        return image;
    }
    // The number of a frame made by frame(), 0 for any other picture.
    static int frameNumber(const QImage& image)
    {
        if (image.size() != kFrameSize)
            return 0;
        const QRgb c = image.pixel(0, 0);
        return qBlue(c) == 0x80 ? qRed(c) | (qGreen(c) << 8) : 0;
    }

private:
    const bool m_present;
    const std::chrono::milliseconds m_interval;
    const Picture m_picture;
    QThread* m_thread = nullptr;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_started{0};
    std::atomic<int> m_finished{0};
};

// While it lives, every camera the program asks for is a FakeFrameSource: present or not,
// emitting a frame every `interval` (numbered frames, or the pictures given). last() is the
// one made last.
class FakeCamera
{
public:
    explicit FakeCamera(bool present = true, std::chrono::milliseconds interval = std::chrono::milliseconds(2),
                        FakeFrameSource::Picture picture = FakeFrameSource::frame)
    {
        camera_seam::setForTesting([this, present, interval, picture](QObject* parent) {
            auto source = std::make_unique<FakeFrameSource>(parent, present, interval, picture);
            m_last = source.get();
            ++made;
            return source;
        });
    }
    ~FakeCamera() { camera_seam::setForTesting({}); }
    FakeCamera(const FakeCamera&) = delete;
    FakeCamera& operator=(const FakeCamera&) = delete;

    FakeFrameSource* last() const { return m_last; }
    int made = 0;

private:
    QPointer<FakeFrameSource> m_last;
};
