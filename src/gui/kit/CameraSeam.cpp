/*
 * Hands out camera frame sources: a factory set for tests takes precedence, and otherwise each
 * call makes a new DefaultCamera.
 */
#include "gui/kit/CameraSeam.h"

#include "gui/kit/DefaultCamera.h"

namespace camera_seam {

namespace {
Factory& factory()
{
    static Factory f;
    return f;
}
} // namespace

std::unique_ptr<FrameSource> makeSource(QObject* parent)
{
    // An empty factory, at the start or after an empty one is set, falls back to the default
    // camera.
    if (factory())
        return factory()(parent);
    return std::make_unique<DefaultCamera>(parent);
}

void setForTesting(Factory f)
{
    factory() = std::move(f);
}

} // namespace camera_seam
