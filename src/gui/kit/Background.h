#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <functional>
#include <utility>

// Work off the window's thread: every window that has something to read or compute that can
// take longer than a frame hands it here, and gets the result back on its own thread.
namespace kit {

// Runs `work` on Qt's thread pool and calls `done` with its result on `owner`'s thread once it
// is there. When `owner` is gone by then, `done` is not called (the work still ends on its
// thread: it must not touch the window). `work` gets copies of what it needs, never the
// window's own members.
template <typename Work, typename Done> void runInBackground(QObject* owner, Work&& work, Done&& done)
{
    using Result = std::invoke_result_t<Work>;
    auto* watcher = new QFutureWatcher<Result>(owner);
    QObject::connect(watcher, &QFutureWatcherBase::finished, owner,
                     [watcher, done = std::forward<Done>(done)]() mutable {
                         done(watcher->result());
                         watcher->deleteLater();
                     });
    watcher->setFuture(QtConcurrent::run(std::forward<Work>(work)));
}

} // namespace kit
