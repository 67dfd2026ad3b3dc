#include "gui/kit/CameraSeam.h"

namespace CameraSeam {

namespace {
Factory& factory()
{
    static Factory f;
    return f;
}

// Until the camera is wired up, there is no camera to switch on.
class NoCamera : public FrameSource
{
public:
    using FrameSource::FrameSource;
    bool switchOn() override { return false; }
    void switchOff() override {}
};
} // namespace

std::unique_ptr<FrameSource> makeSource(QObject* parent)
{
    if (factory())
        return factory()(parent);
    return std::make_unique<NoCamera>(parent);
}

void setForTesting(Factory f)
{
    factory() = std::move(f);
}

} // namespace CameraSeam
