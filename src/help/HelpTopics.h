#pragma once

#include <QList>
#include <QString>

// The seven help topics and how one is opened.
namespace HelpTopics {
struct Topic
{
    QString label;   // objectName of the topic label
    QString caption; // text shown
    QString file;    // in the help folder
};
QList<Topic> all();

inline const QString kCaption = QStringLiteral("鹭岚精简免费版提示");
inline const QString kMissingFileMessage =
    QStringLiteral("软件无法找到帮助文件，建议您重新安装软件尝试！");

// The topic that F1 opens over a window (by its objectName): the printing
// position topic over the print settings, the first steps everywhere else.
QString fileForWindow(const QString& windowName);

// What opening a topic came to; the window shows the message (with kCaption)
// unless the viewer started.
struct OpenResult
{
    enum class Outcome
    {
        Started,
        NoFolder,    // error icon
        MissingFile, // information icon
        NoViewer     // error icon
    };
    Outcome outcome = Outcome::Started;
    QString message;
    bool ok() const { return outcome == Outcome::Started; }
    bool isError() const { return outcome == Outcome::NoFolder || outcome == Outcome::NoViewer; }
};

// Creates the help folder when it is missing, then starts the help viewer of
// the settings on the file as a separate process.
OpenResult OpenHelpTopic(const QString& file);
} // namespace HelpTopics
