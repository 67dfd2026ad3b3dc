#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <thread>
#include <unistd.h>

// Watches code that must not wait on a FIFO: should it still run after a second, the FIFO
// gets a writer for a moment, again every second, which lets a waiting open or read go on.
// The test then ends with a failure instead of hanging.
class FifoWatchdog
{
public:
    explicit FifoWatchdog(const QString& fifo)
        : m_fifo(QFile::encodeName(fifo)), m_thread([this, done = m_done.get_future()] {
              while (done.wait_for(std::chrono::seconds(1)) != std::future_status::ready) {
                  m_waited = true;
                  const int fd = ::open(m_fifo.constData(), O_WRONLY | O_NONBLOCK);
                  if (fd >= 0)
                      ::close(fd);
              }
          })
    {}
    ~FifoWatchdog() { stop(); }
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

    // Ends the watch; true when the code came back within the second, by itself.
    bool stop()
    {
        if (m_thread.joinable()) {
            m_done.set_value();
            m_thread.join();
        }
        return !m_waited;
    }

private:
    QByteArray m_fifo;
    std::promise<void> m_done;
    std::atomic<bool> m_waited = false;
    std::thread m_thread;
};

// Runs `code` under a FifoWatchdog of `fifo`; true when it came back within a second.
template <typename Code> bool returnsWithinASecond(const QString& fifo, Code&& code)
{
    FifoWatchdog watchdog(fifo);
    code();
    return watchdog.stop();
}
