/*
 * Writes the user's own envelope types to JSON files and reads one such file back in as a new
 * type. Both commands open the database only after their folder or file has been checked, print to
 * the console and return the exit code. The stores do the conversion; here lie the order of steps
 * and the messages.
 */
#include "6-maintenance/app/TypeFileCommands.h"

#include "2-db/Database.h"
#include "6-envelope/EnvelopeType.h"
#include "6-envelope/EnvelopeTypeFile.h"
#include "6-envelope/EnvelopeTypeStore.h"

#include <QDir>
#include <QTextStream>

namespace TypeFileCommands {

namespace {
bool open(QTextStream& err)
{
    QString error;
    if (Database::OpenDatabase(&error))
        return true;
    err << error << Qt::endl;
    return false;
}

// A type's name as a file name: the characters no file system takes become _.
QString fileNameOf(const QString& name)
{
    QString file = name;
    // Control characters are replaced too: "A/B:C" gives A_B_C.json.
    for (QChar& c : file)
        if (QStringLiteral("\\/:*?\"<>|").contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    return file + QStringLiteral(".json");
}
} // namespace

int exportTypes(const QString& folder)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QDir target(QDir().absoluteFilePath(folder));
    if (!target.exists()) {
        err << QStringLiteral("文件夹“%1”不存在。").arg(QDir::toNativeSeparators(target.path()))
            << Qt::endl;
        return 1;
    }
    if (!open(err))
        return 1;
    QString error;
    const QList<EnvelopeType> types = EnvelopeType::all(&error);
    // The error text decides, since an empty list alone can also mean that there are no types.
    if (!error.isEmpty()) {
        err << error << Qt::endl;
        return 1;
    }
    int written = 0;
    for (const EnvelopeType& type : types) {
        if (EnvelopeTypeStore::isStandard(type.postId))
            continue;
        const EnvelopeTypeFile::Content content = EnvelopeTypeStore::exported(type.postId, &error);
        const QString path = target.filePath(fileNameOf(type.templateName));
        // Content without a name counts as a failed export. The first failure ends the command;
        // files written before it stay in the folder.
        if (content.name.isEmpty() || !EnvelopeTypeFile::writeFile(path, content, &error)) {
            err << QStringLiteral("信封类型“%1”没有导出：").arg(type.templateName) << error
                << Qt::endl;
            return 1;
        }
        out << QStringLiteral("已导出：") << QDir::toNativeSeparators(path) << Qt::endl;
        ++written;
    }
    out << QStringLiteral("共导出%1个自定义信封类型。").arg(written) << Qt::endl;
    return 0;
}

int importType(const QString& file)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Read and checked first, so an unusable file is reported without opening the database.
    const EnvelopeTypeFile::Read read = EnvelopeTypeFile::readFile(QDir().absoluteFilePath(file));
    if (!read.ok()) {
        err << read.error << Qt::endl;
        return 1;
    }
    if (!open(err))
        return 1;
    const EnvelopeTypeStore::Result made = EnvelopeTypeStore::import(read.content);
    if (!made.ok) {
        err << made.message << Qt::endl;
        return 1;
    }
    out << QStringLiteral("已导入信封类型“%1”。").arg(read.content.name.simplified()) << Qt::endl;
    return 0;
}

} // namespace TypeFileCommands
