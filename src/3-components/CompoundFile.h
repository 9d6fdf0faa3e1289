#pragma once

#include <QByteArray>
#include <QString>

// An OLE2 compound file (the container of .xls files) holding one stream.
class CompoundFile
{
public:
    // The complete file; empty with `error` set when it could not be built.
    static QByteArray withStream(const QString& streamName, const QByteArray& data,
                                 QString* error = nullptr);
};
