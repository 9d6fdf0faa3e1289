#include "components/TextColumnIndex.h"

#include <QtTest>

// A column held in memory answers as "LIKE '%text%'" with %, _ and \ escaped:
// anywhere in the text, ASCII letters without case, nothing else folded.
class TestTextColumnIndex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsAsLike_data();
    void findsAsLike();
    void followsChanges();
};

void TestTextColumnIndex::findsAsLike_data()
{
    QTest::addColumn<bool>("wide"); // a Chinese text among the rows
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QList<int>>("keys");
    for (const bool wide : {false, true}) {
        const char* tag = wide ? "wide" : "narrow";
        QTest::addRow("%s: letters without case", tag) << wide << "aB" << QList<int>{1, 5};
        QTest::addRow("%s: one letter", tag) << wide << "c" << QList<int>{1, 5};
        QTest::addRow("%s: Latin-1 kept apart from ASCII", tag) << wide << "é" << QList<int>{2};
        QTest::addRow("%s: only ASCII folds", tag) << wide << "É" << QList<int>{};
        QTest::addRow("%s: percent and underscore are plain", tag)
            << wide << "%_" << QList<int>{3};
        QTest::addRow("%s: backslash is plain", tag) << wide << "\\" << QList<int>{3};
        QTest::addRow("%s: not across two rows", tag) << wide << "cé" << QList<int>{};
        QTest::addRow("%s: no row holds it", tag) << wide << "z" << QList<int>{};
    }
    QTest::addRow("wide: a Chinese character") << true << "张" << QList<int>{6};
}

void TestTextColumnIndex::findsAsLike()
{
    QFETCH(bool, wide);
    QFETCH(QString, pattern);
    QFETCH(QList<int>, keys);
    TextColumnIndex index;
    index.append(1, u"ABC");
    index.append(2, u"é");
    index.append(3, u"50%_\\");
    index.append(4, u"");
    index.append(5, u"xabc");
    if (wide)
        index.append(6, u"张三");
    QCOMPARE(index.find(pattern), keys);
}

void TestTextColumnIndex::followsChanges()
{
    TextColumnIndex index;
    index.append(1, u"张三");
    index.append(2, u"李四");
    index.set(2, u"张四");  // edited
    index.set(3, u"王张");  // added
    index.remove(1);
    QCOMPARE(index.find(u"张"), (QList<int>{2, 3}));
    QCOMPARE(index.find(u"李"), QList<int>{});
    QCOMPARE(index.rowCount(), 2);
}

QTEST_MAIN(TestTextColumnIndex)
#include "test_text_column_index.moc"
