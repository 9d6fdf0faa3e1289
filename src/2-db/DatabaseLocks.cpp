#include "2-db/DatabaseLocks.h"

#include "1-platform/AppPaths.h"
#include "2-db/LeftoverFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QSysInfo>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace DatabaseLocks {

namespace {
QString maintenanceLockPath()
{
    return AppPaths::dataFolder() + QStringLiteral("maintenance.lock");
}

// A live QLockFile owner on this machine keeps an flock on its file.
bool flockHeldElsewhere(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// The lines QLockFile writes: pid, application, host, machine id, boot id.
QStringList lockLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(4096)).split(QLatin1Char('\n'));
}

QString describeOwner(const QStringList& lines, bool* readable)
{
    bool pidOk = false;
    const qint64 pid = lines.value(0).toLongLong(&pidOk);
    *readable = pidOk && pid > 0 && lines.size() >= 3;
    if (!*readable)
        return QStringLiteral("锁文件内容无法识别");
    return QStringLiteral("进程 %1（%2），计算机“%3”").arg(pid).arg(lines.value(1), lines.value(2));
}

bool clearIfAllowed(LockCheck& check, const QString& whatLocks, const AskToClear& ask)
{
    if (check.state != LockState::Doubtful || !ask || !ask(check.question(whatLocks)))
        return false;
    QFile::remove(check.path);
    check.state = LockState::Free;
    return true;
}
} // namespace

QString LockCheck::question(const QString& whatLocks) const
{
    const qint64 minutes = qMax<qint64>(0, written.secsTo(QDateTime::currentDateTime()) / 60);
    const QString age = minutes < 60 ? QStringLiteral("%1 分钟前").arg(minutes)
                                     : QStringLiteral("%1 小时前").arg(minutes / 60);
    return QStringLiteral("发现%1留下的锁文件“%2”（%3，写于%4，%5），无法确认它是否还在运行。\n"
                          "如果%1确实没有在运行（例如程序文件夹是从别的电脑复制来的），"
                          "可以清除这个锁文件。是否清除并继续？")
        .arg(whatLocks, QDir::toNativeSeparators(path), owner,
             written.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), age);
}

LockCheck examine(const QString& path)
{
    LockCheck check;
    check.path = path;
    const QFileInfo info(path);
    if (info.isSymLink()) {
        // Never followed: the operator is asked whether to remove the link.
        check.state = LockState::Doubtful;
        check.owner = QStringLiteral("这是一个指向“%1”的符号链接，不是本程序的锁文件")
                          .arg(QDir::toNativeSeparators(info.symLinkTarget()));
        check.written = info.lastModified();
        return check;
    }
    if (!info.exists())
        return check;
    {
        // Clears a lock whose owner died on this machine.
        QLockFile probe(path);
        probe.setStaleLockTime(0);
        if (probe.tryLock(0)) {
            probe.unlock();
            return check;
        }
        if (probe.error() != QLockFile::LockFailedError) {
            check.state = LockState::Held;
            return check;
        }
    }
    check.written = QFileInfo(path).lastModified();
    const QStringList lines = lockLines(path);
    bool readable = false;
    check.owner = describeOwner(lines, &readable);
    if (flockHeldElsewhere(path)) {
        check.state = LockState::Held;
        return check;
    }
    const QString machineId = lines.value(3);
    const bool thisMachine =
        readable && lines.value(2) == QSysInfo::machineHostName() &&
        (machineId.isEmpty() || machineId.toUtf8() == QSysInfo::machineUniqueId());
    const QString bootId = lines.value(4);
    if (thisMachine && !bootId.isEmpty() && bootId.toUtf8() != QSysInfo::bootUniqueId()) {
        // Written on this machine before its last restart: its owner is gone.
        QFile::remove(path);
        check.state = LockState::Free;
        return check;
    }
    // On this machine a live owner holds the flock: without it the owner is
    // gone, whatever process now has its pid.
    if (thisMachine) {
        QFile::remove(path);
        check.state = LockState::Free;
        return check;
    }
    check.state = LockState::Doubtful;
    return check;
}

namespace {
// The files "inuse-*.lock" (as QDir's name filter, without case), without
// compiling a pattern at every start.
QStringList programLockFiles(const QDir& dir)
{
    QStringList found;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        if (name.size() >= 11 && name.startsWith(QLatin1String("inuse-"), Qt::CaseInsensitive) &&
            name.endsWith(QLatin1String(".lock"), Qt::CaseInsensitive))
            found << name;
    return found;
}
} // namespace

int clearDeadProgramLocks()
{
    const QDir dir(AppPaths::dataFolder());
    const auto files = programLockFiles(dir);
    int cleared = 0;
    for (const QString& f : files) {
        examine(dir.filePath(f)); // removes the lock of a dead process
        if (!dir.exists(f))
            ++cleared;
    }
    return cleared;
}

bool ProgramInUse::acquire()
{
    QDir().mkpath(AppPaths::dataFolder());
    // A program killed or crashed on this machine could not remove its mark.
    m_foundDeadProgram = clearDeadProgramLocks() > 0;
    const QString path = AppPaths::dataFolder() +
                         QStringLiteral("inuse-%1.lock").arg(QCoreApplication::applicationPid());
    // A file of an earlier process with the same id is not this run's.
    if (examine(path).state == LockState::Doubtful)
        QFile::remove(path);
    m_lock = std::make_unique<QLockFile>(path);
    m_lock->setStaleLockTime(0);
    return m_lock->tryLock(0);
}

void ProgramInUse::release()
{
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
}

bool programRunning(const AskToClear& ask)
{
    const QDir dir(AppPaths::dataFolder());
    const auto files = programLockFiles(dir);
    for (const QString& f : files) {
        LockCheck check = examine(dir.filePath(f));
        if (check.state == LockState::Held ||
            (check.state == LockState::Doubtful && !clearIfAllowed(check, kProgramLockOwner, ask)))
            return true;
    }
    return false;
}

bool maintenanceRunning(const AskToClear& ask)
{
    LockCheck check = examine(maintenanceLockPath());
    return check.state == LockState::Held || (check.state == LockState::Doubtful &&
                                              !clearIfAllowed(check, kMaintenanceLockOwner, ask));
}

bool MaintenanceRunning::acquire(const AskToClear& ask)
{
    if (programRunning(ask) || maintenanceRunning(ask))
        return false;
    m_problem.clear();
    QDir().mkpath(AppPaths::dataFolder());
    m_lock = std::make_unique<QLockFile>(maintenanceLockPath());
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() != QLockFile::LockFailedError)
            m_problem = folderProblem(AppPaths::dataFolder());
        m_lock.reset();
        return false;
    }
    // A main program that started in between wins.
    if (programRunning()) {
        release();
        return false;
    }
    // Alone with the database: what killed runs left goes.
    LeftoverFiles::remove();
    return true;
}

QString folderProblem(const QString& folder)
{
    const QStorageInfo storage(folder);
    // A read-only disk shows no space left too: asked first.
    if (storage.isValid() && storage.isReadOnly())
        return QStringLiteral("文件夹“%1”所在的磁盘是只读的，不能写入。")
            .arg(QDir::toNativeSeparators(folder));
    if (storage.isValid() && storage.bytesAvailable() < (1 << 20))
        return QStringLiteral("磁盘已满：文件夹“%1”所在的磁盘没有剩余空间，请清理磁盘后再试。")
            .arg(QDir::toNativeSeparators(folder));
    return QStringLiteral("文件夹“%1”是只读的，不能写入，请检查该文件夹的写入权限。")
        .arg(QDir::toNativeSeparators(folder));
}

void MaintenanceRunning::release()
{
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
}

} // namespace DatabaseLocks
