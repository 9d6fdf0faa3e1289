// Times the change of envelope type on the real envelope form: the sender
// data, the layout, the picture and the placement of every control, and the
// window fitted around the new picture (target <= 50 ms).
//   envelope_form_bench [PICTURE-FOLDER] [--times N]
// PICTURE-FOLDER defaults to the built program folder's Picture/. The form
// runs on a fresh database in a temporary program folder.

#include "1-platform/AppPaths.h"
#include "1-platform/FontSubstitutes.h"
#include "1-platform/MessageBox.h"
#include "2-db/Database.h"
#include "2-db/Sql.h"
#include "6-envelope/ui/FrmPost.h"
#include "BenchReport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

namespace {
// Takes a copy, so the caller's list keeps its order. The list must not be empty. An even count
// averages the middle pair: 10, 20, 30, 60 gives 25.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Message boxes would stop the run; count them instead.
struct CountingBoxes : MessageBoxBackend
{
    int shown = 0;
    // Answers at once, so the code that asked carries on without a clerk. The count decides the
    // exit code at the end.
    MsgAnswer show(QObject*, const MessageShown& m) override
    {
        ++shown;
        QTextStream(stderr) << "message: " << m.text << '\n';
        return MsgAnswer::Ok;
    }
};
} // namespace

int main(int argc, char** argv)
{
    // Has to be set before QApplication is constructed, since Qt chooses its platform plugin
    // there.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QStringList args = app.arguments().mid(1);
    int times = 20;
    // The option and its value are taken out of the list, so that a folder given before or after
    // them is still args[0]. A value that isn't a positive number becomes 1, which keeps the
    // medians supplied with figures.
    const qsizetype t = args.indexOf(QStringLiteral("--times"));
    if (t >= 0 && t + 1 < args.size()) {
        times = qMax(1, args[t + 1].toInt());
        args.remove(t, 2);
    }
    const QString pictures =
        args.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../app/Picture")
                       : args[0];
    const QDir source(pictures);
    if (source.entryList({QStringLiteral("*.png")}, QDir::Files).isEmpty()) {
        out << "no envelope pictures in " << QDir::cleanPath(pictures) << '\n';
        return 2;
    }

    FontSubstitutes::install();
    CountingBoxes boxes;
    // Installed before the form is built, so messages raised while it opens are counted too. Only
    // a pointer is handed over, so boxes has to outlive its use as the backend.
    MessageBox::setBackend(&boxes);
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("Picture"));
    // The program folder is a temporary one, so the pictures are copied to the Picture folder
    // inside it.
    for (const QString& f : source.entryList(QDir::Files))
        QFile::copy(source.filePath(f), folder.filePath(QStringLiteral("Picture/") + f));
    AppPaths::setAppFolder(folder.path() + QLatin1Char('/'));
    QString error;
    if (!Database::open(AppPaths::databaseFile(), &error)) {
        out << "cannot open database: " << error << '\n';
        return 1;
    }
    // One sender profile per type, and a few recipients.
    QSqlQuery q(Database::SharedConnection());
    // The SELECT makes one profile for each row of the type list, so that each type has sender
    // data of its own to fill in.
    if (!Sql::exec(q,
                   "INSERT INTO Qel_ZuziZozoNoIDList (FPostID, FPostName, FOwnCorp, FOwnAdd, "
                   "FOwnZipCode) SELECT FPostID, FPostTemplateName, '上海复旦大学出版社', "
                   "'上海市杨浦区国权路579号', '200433' FROM Qel_ZuziZozoList",
                   {}, &error) ||
        !Sql::exec(q,
                   "INSERT INTO Qel_ZuziZozoClientList (FClientCorpName, FClientName, FClientAdd, "
                   "FClientYouBian) VALUES ('北京大学', '王老师', '北京市海淀区颐和园路五号', "
                   "'100871')",
                   {}, &error)) {
        out << "cannot fill the database: " << error << '\n';
        return 1;
    }

    // Opening is timed apart, from construction through the first round of events, and isn't part
    // of the figures for a change.
    QElapsedTimer opening;
    opening.start();
    FrmPost form;
    form.show();
    QCoreApplication::processEvents();
    const double openMs = opening.nsecsElapsed() / 1e6;
    // The combo box is found by its object name, so renaming it in the form breaks this lookup.
    auto* types = form.findChild<QComboBox*>(QStringLiteral("CmbSelBank"));
    const int count = types->count();

    QMap<QString, QList<double>> perType;
    QList<double> all, withPaint;
    for (int i = 0; i < times; ++i) {
        for (int k = 1; k <= count; ++k) {
            // With three types the order is 1, 2, 0, 1, 2, 0. Selecting the index already current
            // would not signal a change and would time nothing.
            const int index = (i * count + k) % count; // every change goes to another type
            QElapsedTimer timer;
            timer.start();
            types->setCurrentIndex(index);
            // Read before the repaint: this is the figure held against the target. The timer runs
            // on, so the painted figure below includes it.
            const double changed = timer.nsecsElapsed() / 1e6;
            form.repaint(); // what the operator sees: the new picture drawn
            QCoreApplication::processEvents();
            const double painted = timer.nsecsElapsed() / 1e6;
            all << changed;
            withPaint << painted;
            // Keyed by the shown text, so the report lists the types in the order of their names.
            perType[types->itemText(index)] << changed;
        }
    }
    out << "envelope form: opening " << openMs << " ms\n";
    for (auto it = perType.cbegin(); it != perType.cend(); ++it)
        out << "  change to " << it.key() << ": median " << median(it.value()) << " ms\n";
    out << "change of envelope type: median " << median(all) << " ms, worst "
        << *std::max_element(all.cbegin(), all.cend()) << " ms of " << all.size()
        << " (target <= 50 ms)\n";
    out.flush();
    // Only the median without painting gets a verdict; the painted times are printed for
    // information.
    BenchReport::timeAtMost(QStringLiteral("change of envelope type (median)"), median(all), 50);
    out << "change of envelope type, painted: median " << median(withPaint) << " ms, worst "
        << *std::max_element(withPaint.cbegin(), withPaint.cend()) << " ms\n";
    if (boxes.shown > 0)
        out << boxes.shown << " messages were shown\n";
    Database::close();
    MessageBox::setBackend(nullptr);
    // A message means the form met something unexpected, so the run counts as failed even when the
    // times are good.
    return boxes.shown > 0 ? 1 : 0;
}
