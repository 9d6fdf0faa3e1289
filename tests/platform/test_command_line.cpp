/*
 * Tries the parser on a sample program with three options, one for each way of taking a value:
 * optional, required and none. The parse() test goes through a table of argument lists and
 * compares the request, option, value and problem text. The answers() test hands such results to
 * answer() and checks both output streams and the status: -1 with nothing printed when the program
 * should run, 0 after help or version, 2 after a refusal.
 */
#include "1-platform/CommandLine.h"

#include <QTextStream>
#include <QtTest>

// A program's command line: its own options with their values, --help and
// --version answered on the terminal, Qt's options passed on, and anything
// else refused with the help text.
class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void answers();
};

namespace {
// The third field is the word for the value. It shows up in the help, as "--backup 文件" when
// required and "[文件]" when optional, and in the message for a missing value, so changing it here
// changes the texts expected below.
CommandLine maintenanceLike()
{
    return CommandLine(
        "envelope-maintenance", "数据维护。",
        {{"--copy-to-server", CommandLine::Value::Optional, "文件", "复制到服务器。"},
         {"--backup", CommandLine::Value::Required, "文件", "备份到文件。"},
         {"--check", CommandLine::Value::None, {}, "检查。"}});
}
} // namespace

// Rows that don't ask for a run leave option and value blank, and parse() doesn't compare those
// two for them.
void TestCommandLine::parse_data()
{
    using R = CommandLine::Request;
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<R>("request");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("problem");

    QTest::newRow("nothing: the window") << QStringList{} << R::Run << ""
                                         << ""
                                         << "";
    QTest::newRow("--help") << QStringList{"--help"} << R::Help << ""
                            << ""
                            << "";
    // Help is answered even though a valid option came first, so the parser can't settle on a run
    // before it has seen the remaining arguments.
    QTest::newRow("-h after an option") << QStringList{"--check", "-h"} << R::Help << ""
                                        << ""
                                        << "";
    QTest::newRow("--version") << QStringList{"--version"} << R::Version << ""
                               << ""
                               << "";
    QTest::newRow("-v") << QStringList{"-v"} << R::Version << ""
                        << ""
                        << "";
    // The unknown option comes first here, so a refusal must not end the search for --help.
    QTest::newRow("help wins over an unknown option")
        << QStringList{"--bogus", "--help"} << R::Help << ""
        << ""
        << "";
    // Covers the forms Qt accepts: one dash or two, a value in the next argument or after "=", and
    // a flag with none. "offscreen" and "a.qss" must be swallowed as values, or they would be
    // refused as stray arguments.
    QTest::newRow("Qt's options pass") << QStringList{"-platform",     "offscreen",    "-reverse",
                                                      "-style=fusion", "--stylesheet", "a.qss"}
                                       << R::Run << ""
                                       << ""
                                       << "";
    // "fusion" belongs to -style, and the program's own option after it must still be recognised.
    QTest::newRow("Qt's option with its value")
        << QStringList{"-style", "fusion", "--check"} << R::Run << "--check"
        << ""
        << "";
    QTest::newRow("Qt's option without its value") << QStringList{"-platform"} << R::Refused << ""
                                                   << ""
                                                   << "选项“-platform”缺少它的值。";
    QTest::newRow("optional value left out")
        << QStringList{"--copy-to-server"} << R::Run << "--copy-to-server"
        << ""
        << "";
    // The blank and the Chinese letters are part of one argument, which must arrive unsplit.
    QTest::newRow("optional value given")
        << QStringList{"--copy-to-server", "旧 数据.mdb"} << R::Run << "--copy-to-server"
        << "旧 数据.mdb"
        << "";
    // The split is at the first "=" only: "--backup" before it, and "/tmp/a=b.dump" with its own
    // "=" after it.
    QTest::newRow("value after =") << QStringList{"--backup=/tmp/a=b.dump"} << R::Run << "--backup"
                                   << "/tmp/a=b.dump"
                                   << "";
    QTest::newRow("required value missing") << QStringList{"--backup"} << R::Refused << ""
                                            << ""
                                            << "选项“--backup”缺少文件。";
    // An argument that is itself an option is not taken as the file name; otherwise the backup
    // would go to a file called "--check".
    QTest::newRow("required value is an option")
        << QStringList{"--backup", "--check"} << R::Refused << ""
        << ""
        << "选项“--backup”缺少文件。";
    QTest::newRow("value for a plain option") << QStringList{"--check=yes"} << R::Refused << ""
                                              << ""
                                              << "选项“--check”不带值。";
    QTest::newRow("unknown option") << QStringList{"--restore-all"} << R::Refused << ""
                                    << ""
                                    << "未知选项“--restore-all”。";
    QTest::newRow("stray argument") << QStringList{"file.mdb"} << R::Refused << ""
                                    << ""
                                    << "多余的参数“file.mdb”。";
    // An optional value takes one argument at most: "a.mdb" is used and "b.mdb" is left over.
    QTest::newRow("second value") << QStringList{"--copy-to-server", "a.mdb", "b.mdb"} << R::Refused
                                  << ""
                                  << ""
                                  << "多余的参数“b.mdb”。";
    // Both options are valid alone. The message names them in the order they were given.
    QTest::newRow("two options") << QStringList{"--check", "--copy-to-server"} << R::Refused << ""
                                 << ""
                                 << "一次只能给一个选项（“--check”和“--copy-to-server”）。";
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Request, request);
    QFETCH(QString, option);
    QFETCH(QString, value);
    QFETCH(QString, problem);
    const CommandLine::Result result = maintenanceLike().parse(arguments);
    // The problem is compared first, so an unexpected refusal fails with its text and not just
    // with a differing request number.
    QCOMPARE(result.problem, problem);
    QCOMPARE(result.request, request);
    // Option and value carry meaning only when the program is to run, so other requests are not
    // held to any content there.
    if (request == CommandLine::Request::Run) {
        QCOMPARE(result.option, option);
        QCOMPARE(result.value, value);
    }
}

// What reaches the terminal, and the exit status.
void TestCommandLine::answers()
{
    const CommandLine line = maintenanceLike();
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);

    // A status of -1 tells the caller to go on; it can't be mixed up with the exit codes 0 and 2
    // below.
    QCOMPARE(line.answer(line.parse({}), outStream, errStream), -1);
    QCOMPARE(line.answer(line.parse({"--check"}), outStream, errStream), -1);
    QVERIFY(out.isEmpty() && err.isEmpty());

    QCOMPARE(line.answer(line.parse({"--help"}), outStream, errStream), 0);
    QCOMPARE(out, line.helpText());
    QVERIFY(out.startsWith("用法：envelope-maintenance [选项]\n数据维护。\n"));
    for (const char* shown :
         {"  --copy-to-server [文件]\n      复制到服务器。\n", "  --backup 文件\n", "  --check\n",
          "  -h, --help\n", "  -v, --version\n", "man envelope-maintenance"})
        QVERIFY2(out.contains(QString::fromUtf8(shown)), shown);

    // The stream keeps appending to the same string, so the help text has to be emptied out before
    // the next exact comparison.
    out.clear();
    QCOMPARE(line.answer(line.parse({"--version"}), outStream, errStream), 0);
    // QEL_VERSION is a string literal that the compiler joins with its neighbours, so the expected
    // text follows the version of the build.
    QCOMPARE(out, "envelope-maintenance " QEL_VERSION "\n"
                  "Copyright (c) 2026 The envelope-printer developers\n"
                  "本软件按 MIT 许可证发布：可自由使用、复制、修改和分发，不提供任何担保。\n");
    QVERIFY(err.isEmpty());

    out.clear();
    // A refusal leaves standard output empty, so a script reading it gets nothing; the program's
    // name, the reason and the full help go to the error stream.
    QCOMPARE(line.answer(line.parse({"--bogus"}), outStream, errStream), 2);
    QVERIFY(out.isEmpty());
    QCOMPARE(err, "envelope-maintenance：未知选项“--bogus”。\n\n" + line.helpText());
}

QTEST_MAIN(TestCommandLine)
#include "test_command_line.moc"
