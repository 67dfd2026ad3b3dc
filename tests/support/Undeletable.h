#pragma once

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

// Makes one file impossible to delete while it lives, so a test can see how the program
// reports it, and makes it deletable again when it goes. The file is marked immutable where
// the file system and the user's rights allow it (root on ext4, say, where folder rights do
// not bind); otherwise its folder is made read-only. holds() tells whether either worked.
class Undeletable
{
public:
    explicit Undeletable(const QString& path) : m_path(path), m_folder(QFileInfo(path).absolutePath())
    {
        if (setImmutable(true)) {
            m_immutable = true;
            return;
        }
        m_folderRights = QFile::permissions(m_folder);
        QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        m_readOnlyFolder = ::access(QFile::encodeName(m_folder).constData(), W_OK) != 0;
        if (!m_readOnlyFolder)
            QFile::setPermissions(m_folder, m_folderRights);
    }
    ~Undeletable()
    {
        if (m_immutable)
            setImmutable(false);
        if (m_readOnlyFolder)
            QFile::setPermissions(m_folder, m_folderRights);
    }
    Undeletable(const Undeletable&) = delete;
    Undeletable& operator=(const Undeletable&) = delete;

    bool holds() const { return m_immutable || m_readOnlyFolder; }

private:
    bool setImmutable(bool on) const
    {
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NONBLOCK);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    QString m_path;
    QString m_folder;
    QFileDevice::Permissions m_folderRights;
    bool m_immutable = false;
    bool m_readOnlyFolder = false;
};
