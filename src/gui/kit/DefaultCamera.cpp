#include "gui/kit/DefaultCamera.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

DefaultCamera::DefaultCamera(QObject* parent) : FrameSource(parent) {}

DefaultCamera::~DefaultCamera()
{
    switchOff();
}

bool DefaultCamera::switchOn()
{
    if (m_camera)
        return true;
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull())
        return false;
    m_session = std::make_unique<QMediaCaptureSession>();
    m_sink = std::make_unique<QVideoSink>();
    m_camera = std::make_unique<QCamera>(device);
    {
        std::lock_guard lock(m_mutex);
        m_on = true;
    }
    // Direct: the frame is taken on the thread that delivers it, whichever that is.
    connect(
        m_sink.get(), &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& f) { frameChanged(f); },
        Qt::DirectConnection);
    m_session->setCamera(m_camera.get());
    m_session->setVideoSink(m_sink.get());
    // A camera that refuses to start reports through errorOccurred and sends no frame: the
    // live view keeps its picture, as with no camera at all.
    m_camera->start();
    return true;
}

void DefaultCamera::switchOff()
{
    if (!m_camera)
        return;
    {
        // No new frame is handed on; one being handed on now is waited for (the receiver
        // releases it promptly once it no longer wants frames).
        std::unique_lock lock(m_mutex);
        m_on = false;
        m_idle.wait(lock, [this] { return m_emitting == 0; });
    }
    m_sink->disconnect(this);
    m_camera->stop();
    m_session->setVideoSink(nullptr);
    m_session->setCamera(nullptr);
    m_camera.reset();
    m_sink.reset();
    m_session.reset();
}

void DefaultCamera::frameChanged(const QVideoFrame& frame)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_on)
            return;
        ++m_emitting;
    }
    const QImage image = frame.toImage();
    if (!image.isNull())
        emit frameArrived(image);
    {
        std::lock_guard lock(m_mutex);
        --m_emitting;
    }
    m_idle.notify_all();
}
