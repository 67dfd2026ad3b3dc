#pragma once

#include <QImage>
#include <QObject>
#include <functional>
#include <memory>

// A source of camera frames. It delivers each frame on a thread of its own through
// frameArrived(); a window receives them with a blocking queued connection, so the source's
// thread waits until the user-interface thread has taken the frame.
class FrameSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Starts delivering frames; false when there is no camera to switch on.
    virtual bool switchOn() = 0;
    // Stops delivering frames and returns promptly; no frame is emitted after it returns.
    virtual void switchOff() = 0;

signals:
    void frameArrived(const QImage& frame);
};

// Where the webcam window gets its camera: the system's default video input, looked up each
// time a source is made, so a camera plugged in after start is found. Tests hand in a fake.
namespace CameraSeam {

std::unique_ptr<FrameSource> makeSource(QObject* parent = nullptr);

using Factory = std::function<std::unique_ptr<FrameSource>(QObject* parent)>;
void setForTesting(Factory factory);

} // namespace CameraSeam
