#pragma once

#include <QList>
#include <QString>

// The help topics, their pages (built into the program from resources/help)
// and how one is opened.
namespace HelpTopics {
struct Topic
{
    QString label;   // objectName of the topic label in the help window
    QString caption; // text shown there
    QString page;    // the topic's page
};
// The seven topics of the help window.
QList<Topic> all();
// A page for each feature, after the seven in the contents.
QStringList featurePages();
// The edition notes, the last page of the contents.
inline const QString kEditionNotesPage = QStringLiteral("edition.html");
// Every page, in the order of the contents.
QStringList pages();
// A page's HTML and its title; empty for a page the program does not have.
QString pageHtml(const QString& page);
QString pageTitle(const QString& page);

inline const QString kCaption = QStringLiteral("鹭岚精简免费版提示");
inline const QString kMissingFileMessage =
    QStringLiteral("软件无法找到帮助文件，建议您重新安装软件尝试！");

// The topic that F1 opens over a window (by its objectName): the page of its
// feature; the first steps over the main window and a window it does not know.
QString pageForWindow(const QString& windowName);

// What opening a topic came to; the window shows the message (with kCaption)
// unless the page is to be shown in the program's help window or the viewer
// started.
struct OpenResult
{
    enum class Outcome
    {
        OwnWindow,   // no external viewer is set: show the page in the help window
        Started,     // the external viewer shows it
        NoFolder,    // error icon
        MissingFile, // information icon
        NoViewer     // error icon
    };
    Outcome outcome = Outcome::Started;
    QString message;
    bool ok() const { return outcome == Outcome::Started || outcome == Outcome::OwnWindow; }
    bool isError() const { return outcome == Outcome::NoFolder || outcome == Outcome::NoViewer; }
};

// With an external HTML viewer in the settings, writes the page into the help
// folder of the data and starts the viewer on it as a separate process;
// without one, says to show the page in the help window.
OpenResult OpenHelpTopic(const QString& page);
} // namespace HelpTopics
