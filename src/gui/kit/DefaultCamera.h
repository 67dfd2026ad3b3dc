#pragma once

#include "gui/kit/CameraSeam.h"

#include <condition_variable>
#include <memory>
#include <mutex>

class QCamera;
class QMediaCaptureSession;
class QVideoFrame;
class QVideoSink;

// The system's default video camera through Qt Multimedia. The default input is asked for at
// every switch-on, so a camera plugged in after the program started is found; with no camera,
// switchOn() does nothing. Frames arrive on whatever thread the media back end delivers them
// and leave as QImages at the camera's own frame size.
class DefaultCamera : public FrameSource
{
    Q_OBJECT
public:
    explicit DefaultCamera(QObject* parent = nullptr);
    ~DefaultCamera() override;

    bool switchOn() override;
    void switchOff() override;

private:
    void frameChanged(const QVideoFrame& frame);

    // Made at switch-on only: creating them starts the media back end.
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QVideoSink> m_sink;
    std::unique_ptr<QCamera> m_camera;

    std::mutex m_mutex;
    std::condition_variable m_idle;
    bool m_on = false;
    int m_emitting = 0; // frames being handed on right now
};
