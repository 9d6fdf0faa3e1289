#pragma once

#include <QList>
#include <QString>

// One row of the envelope type catalogue (Qel_ZuziZozoList).
struct EnvelopeType
{
    int postId = 0;
    QString templateName;

    // The catalogue in ascending FPostID order; empty on error (*error set).
    static QList<EnvelopeType> all(QString* error = nullptr);
};
