#pragma once

#include "2-db/StandardEnvelopes.h"

#include <QtTest>

// A data row for each standard envelope type in each feed ("DL 横向", …),
// with the columns postId and feed.
inline void addStandardTypesInBothFeeds()
{
    QTest::addColumn<int>("postId");
    QTest::addColumn<int>("feed");
    for (const StandardEnvelopes::Type& type : StandardEnvelopes::all())
        for (int feed : {1, 2})
            QTest::addRow("%s %s", qPrintable(type.code), feed == 1 ? "横向" : "纵向")
                << type.postId << feed;
}
