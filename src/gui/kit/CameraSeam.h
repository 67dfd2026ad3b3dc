#pragma once

#include <QImage>
#include <QObject>
#include <functional>
#include <memory>

// A source of camera frames. It delivers each frame on a thread of its own through
// frameArrived(); the webcam window hands each one to the user-interface thread and makes the
// source's thread wait until it has been shown (see FrameHandOff).
class FrameSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Starts delivering frames; false when there is no camera to switch on.
    virtual bool switchOn() = 0;
    // Stops delivering frames; no frame is emitted after it returns. A frame being emitted
    // is waited for, so the receiver must let it go promptly.
    virtual void switchOff() = 0;

signals:
    void frameArrived(const QImage& frame);
};

// Where the webcam window gets its camera: the system's default video input, looked up each
// time the camera is switched on, so a camera plugged in after start is found (DefaultCamera).
// Tests hand in a fake.
namespace camera_seam {

std::unique_ptr<FrameSource> makeSource(QObject* parent = nullptr);

using Factory = std::function<std::unique_ptr<FrameSource>(QObject* parent)>;
void setForTesting(Factory factory);

} // namespace camera_seam
