#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QTextStream;

// A program's command line, read before any window exists: its own options,
// --help and --version (answered on the terminal), and anything else refused
// with the help text. Qt's own options (-platform, -style, ...) pass through
// to QApplication.
class CommandLine
{
public:
    enum class Value
    {
        None,
        Optional,
        Required
    };
    struct Option
    {
        QString name; // "--copy-to-server"
        Value value = Value::None;
        QString valueName; // "文件"
        QString description;
    };

    enum class Request
    {
        Run,
        Help,
        Version,
        Refused
    };
    struct Result
    {
        Request request = Request::Run;
        QString option;  // the program option given, if any
        QString value;   // its value (empty when left out)
        QString problem; // why the command line was refused
    };

    CommandLine(QString program, QString summary, QList<Option> options = {});

    Result parse(const QStringList& arguments) const; // without the program's own name
    QString helpText() const;
    QString versionText() const;

    // Answers --help, --version or a refused command line on the terminal and
    // returns the exit status; returns -1 when the program should go on.
    int answer(const Result& result, QTextStream& out, QTextStream& err) const;

    // argv without its first element, decoded as the terminal wrote it.
    static QStringList arguments(int argc, char* argv[]);

private:
    const Option* find(const QString& name) const;

    QString m_program;
    QString m_summary;
    QList<Option> m_options;
};
