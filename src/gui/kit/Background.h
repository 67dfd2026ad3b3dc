#pragma once

#include <QEventLoop>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

// Work off the window's thread: every window that has something to read or compute that can
// take longer than a frame hands it here, and gets the result back on its own thread.
namespace kit {

// Runs `work` on Qt's thread pool and calls `done` with its result on `owner`'s thread once it
// is there. When `owner` is gone by then, `done` is not called (the work still ends on its
// thread: it must not touch the window). `work` gets copies of what it needs, never the
// window's own members. The work's future is returned, for a window that must wait for it.
template <typename Work, typename Done> auto runInBackground(QObject* owner, Work&& work, Done&& done)
{
    using Result = std::invoke_result_t<Work>;
    auto* watcher = new QFutureWatcher<Result>(owner);
    QObject::connect(watcher, &QFutureWatcherBase::finished, owner,
                     [watcher, done = std::forward<Done>(done)]() mutable {
                         done(watcher->result());
                         watcher->deleteLater();
                     });
    QFuture<Result> future = QtConcurrent::run(std::forward<Work>(work));
    watcher->setFuture(future);
    return future;
}

// Runs `work` off the window's thread and waits for its result in a local event loop, so that
// the window keeps painting (its controls disabled by the caller) while the code reads as one
// step. For work of a few seconds at most that the collector waits for: a copy and a write.
template <typename Work> std::invoke_result_t<Work> waitInBackground(QObject* owner, Work&& work)
{
    std::optional<std::invoke_result_t<Work>> result;
    QEventLoop loop;
    runInBackground(owner, std::forward<Work>(work), [&](const std::invoke_result_t<Work>& r) {
        result = r;
        loop.quit();
    });
    while (!result)
        loop.exec();
    return *result;
}

} // namespace kit
