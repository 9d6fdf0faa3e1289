#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// 导入收信人: rows of a spreadsheet into the address book. The first row holds
// the headings; each column is matched to a recipient field by its heading
// (the operator may change the matching). Every row is checked as the entry
// dialog checks it; a row that fails is reported with its line and reason
// and nothing of it is stored. Mnemonic codes are computed, and the whole
// import is one transaction.
namespace RecipientImport {

enum class Field
{
    Skip,
    ClientId,
    Name,
    FormOfAddress,
    Organisation,
    Address,
    Phone,
    PostalCode
};

// The fields in the order the mapping offers them, with their names.
QList<Field> fields();
QString fieldName(Field field);

// The field each heading names; Skip for a heading it does not know (and for
// the mnemonic-code columns of an export, which are computed again).
QList<Field> matchHeadings(const QStringList& headings);

enum class Duplicates
{
    Skip,  // a recipient with the same name and organisation stays as it is
    Update // ... takes the row's fields
};

struct Refusal
{
    int line = 0;
    QString reason;
};

struct Result
{
    int imported = 0;
    int updated = 0;
    int skipped = 0;
    QList<Refusal> refused;
    // Rows stored whose postal code does not fit the address
    // (PostalAddressCheck), with its warning.
    QList<Refusal> warned;
};

// rows[0] holds the headings; lines[i] is the line of rows[i] in the file.
// progress(done, total) is called now and then.
bool run(const QList<QStringList>& rows, const QList<int>& lines, const QList<Field>& mapping,
         Duplicates duplicates, Result* result, QString* error = nullptr,
         const std::function<void(int, int)>& progress = {});

} // namespace RecipientImport
