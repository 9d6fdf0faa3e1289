/*
 * Turns a list of arguments into one Result and then answers it. parse goes over the list twice:
 * first for the help and version words alone, then to step over Qt's options and match the rest
 * against m_options, accepting at most one program option. The caller hands the Result to answer,
 * which prints what is due and gives an exit status, or -1 when the program should go on. None of
 * this changes the object, so it can parse any number of lines.
 */
#include "1-platform/CommandLine.h"

#include "1-platform/ProgramLicense.h"

#include <QTextStream>

namespace {
const QString kHelp = QStringLiteral("--help");
const QString kVersion = QStringLiteral("--version");

// QApplication's own options that take a value: they and their value pass through.
bool isQtOptionWithValue(const QString& argument)
{
    // Listed with a single dash: parse removes a second dash and any "=value" before it asks.
    static const QStringList names = {
        QStringLiteral("-platform"),        QStringLiteral("-platformpluginpath"),
        QStringLiteral("-platformtheme"),   QStringLiteral("-plugin"),
        QStringLiteral("-qwindowgeometry"), QStringLiteral("-qwindowicon"),
        QStringLiteral("-qwindowtitle"),    QStringLiteral("-style"),
        QStringLiteral("-stylesheet"),      QStringLiteral("-display"),
        QStringLiteral("-geometry"),        QStringLiteral("-session"),
        QStringLiteral("-title"),           QStringLiteral("-name")};
    return names.contains(argument);
}

bool isQtFlag(const QString& argument)
{
    static const QStringList names = {QStringLiteral("-reverse"), QStringLiteral("-nograb"),
                                      QStringLiteral("-dograb"), QStringLiteral("-sync"),
                                      QStringLiteral("-widgetcount")};
    return names.contains(argument);
}
} // namespace

CommandLine::CommandLine(QString program, QString summary, QList<Option> options)
    : m_program(std::move(program)), m_summary(std::move(summary)), m_options(std::move(options))
{
}

const CommandLine::Option* CommandLine::find(const QString& name) const
{
    // The match is exact, including case and dashes. The pointer leads into m_options, so it is
    // good only as long as that list is unchanged.
    for (const Option& option : m_options)
        if (option.name == name)
            return &option;
    return nullptr;
}

CommandLine::Result CommandLine::parse(const QStringList& arguments) const
{
    Result result;
    // Returns a copy of result, so an option or value found before the problem stays filled in.
    auto refuse = [&result](const QString& problem) {
        result.request = Request::Refused;
        result.problem = problem;
        return result;
    };
    // Asked for help, the program helps, whatever else the line holds.
    for (const QString& argument : arguments) {
        // The first such word decides: "-v --help" gives the version. A word standing where an
        // option's value would be counts as well, since this pass does not look at what precedes
        // it.
        if (argument == kHelp || argument == QLatin1String("-h"))
            return Result{Request::Help, {}, {}, {}};
        if (argument == kVersion || argument == QLatin1String("-v"))
            return Result{Request::Version, {}, {}, {}};
    }
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // Qt takes its options with one dash or two, and a value also after "=".
        const QString qtName =
            (argument.startsWith(QLatin1String("--")) ? argument.mid(1) : argument)
                .section(QLatin1Char('='), 0, 0);
        // For "--platform=offscreen" qtName is "-platform". Qt's options are stepped over and
        // leave no trace in the Result.
        if (isQtFlag(qtName))
            continue;
        if (isQtOptionWithValue(qtName)) {
            // Without "=" the next word is the value, whatever it looks like, and ++i steps over
            // it. With "=" the value is in the same word, so the test stops early and i must stay
            // where it is.
            if (!argument.contains(QLatin1Char('=')) && ++i == arguments.size())
                return refuse(QStringLiteral("选项“%1”缺少它的值。").arg(argument));
            continue;
        }

        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        // Only a word with two dashes is split, and at its first "=": "--file=a=b" gives the name
        // "--file" and later the value "a=b". Other words are looked up whole.
        const QString name = argument.startsWith(QLatin1String("--")) && equals > 0
                                 ? argument.left(equals)
                                 : argument;
        const Option* option = find(name);
        if (!option) {
            if (argument.startsWith(QLatin1Char('-')))
                return refuse(QStringLiteral("未知选项“%1”。").arg(argument));
            return refuse(QStringLiteral("多余的参数“%1”。").arg(argument));
        }
        // Giving the same option twice is refused too, as the test asks only whether one was
        // already found.
        if (!result.option.isEmpty())
            return refuse(QStringLiteral("一次只能给一个选项（“%1”和“%2”）。")
                              .arg(result.option, option->name));
        result.option = option->name;
        if (name != argument) { // --option=value
            if (option->value == Value::None)
                return refuse(QStringLiteral("选项“%1”不带值。").arg(option->name));
            result.value = argument.mid(equals + 1);
        } else if (option->value != Value::None && i + 1 < arguments.size() &&
                   !arguments.at(i + 1).startsWith(QLatin1Char('-'))) {
            // A following word that begins with a dash is left for the next round as an option;
            // such a value has to be given as "--option=-x".
            result.value = arguments.at(++i);
        }
        // Catches both a value left out and "--option=" with nothing after it. For an Optional
        // value both pass and look the same to the caller.
        if (option->value == Value::Required && result.value.isEmpty())
            return refuse(QStringLiteral("选项“%1”缺少%2。").arg(option->name, option->valueName));
    }
    return result;
}

QString CommandLine::helpText() const
{
    QString text;
    QTextStream out(&text);
    out << QStringLiteral("用法：") << m_program << QStringLiteral(" [选项]") << '\n'
        << m_summary << "\n\n"
        << QStringLiteral("选项：") << '\n';
    auto line = [&out](const QString& names, const QString& description) {
        out << "  " << names << '\n' << "      " << description << '\n';
    };
    for (const Option& option : m_options) {
        // Square brackets mark a value that may be left out; a required one follows the name bare.
        QString names = option.name;
        if (option.value == Value::Optional)
            names += QStringLiteral(" [%1]").arg(option.valueName);
        else if (option.value == Value::Required)
            names += QLatin1Char(' ') + option.valueName;
        line(names, option.description);
    }
    line(QStringLiteral("-h, --help"), QStringLiteral("显示本帮助后退出。"));
    line(QStringLiteral("-v, --version"), QStringLiteral("显示版本和许可证后退出。"));
    out << '\n'
        << QStringLiteral("Qt 的标准选项（如 -platform、-style）照常可用。详见 man %1。")
               .arg(m_program)
        << '\n';
    // No flush is needed first, because a stream over a QString appends to the string directly.
    return text;
}

QString CommandLine::versionText() const
{
    // QEL_VERSION has to expand to a string literal, since QStringLiteral accepts nothing else.
    return m_program + QLatin1Char(' ') + QStringLiteral(QEL_VERSION) + QLatin1Char('\n') +
           ProgramLicense::kCopyright + QLatin1Char('\n') + ProgramLicense::kSummary +
           QLatin1Char('\n');
}

int CommandLine::answer(const Result& result, QTextStream& out, QTextStream& err) const
{
    // Requested text goes to out with status 0 and a refusal to err with status 2, so redirected
    // output does not mix the two. Each is flushed so that it is written before the caller ends
    // the process.
    switch (result.request) {
    case Request::Run:
        return -1;
    case Request::Help:
        out << helpText();
        out.flush();
        return 0;
    case Request::Version:
        out << versionText();
        out.flush();
        return 0;
    case Request::Refused:
        err << m_program << QStringLiteral("：") << result.problem << "\n\n" << helpText();
        err.flush();
        return 2;
    }
    // Reached only by a value outside the enum, which is treated like Run.
    return -1;
}

QStringList CommandLine::arguments(int argc, char* argv[])
{
    QStringList list;
    // Starts at 1 to skip the program's name; with no further arguments the list is empty.
    for (int i = 1; i < argc; ++i)
        list.append(QString::fromLocal8Bit(argv[i]));
    return list;
}
