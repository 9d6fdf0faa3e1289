#pragma once

#include "3-components/SearchMemory.h"

#include <QString>
#include <QTemporaryDir>

// A fresh program folder for one test: the built pictures copied in, no
// database yet, and nothing in the search memory (a fresh SearchMemory
// while it lives). openDatabase() creates and opens a new one with its seed.
class TestAppFolder
{
public:
    explicit TestAppFolder(bool withPictures = true);
    ~TestAppFolder();

    QString path() const; // ends in "/"
    QString databaseFile() const;
    bool openDatabase(); // fresh database, shared connection open on it

private:
    QTemporaryDir m_dir;
    SearchMemory m_searchMemory;
};

// Reads one value with a bound statement on the shared connection.
QVariant queryValue(const QString& sql, const QVariantList& values = {});
// Runs a statement on the shared connection; fails the test on error.
bool execSql(const QString& sql, const QVariantList& values = {});
