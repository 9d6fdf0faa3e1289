#pragma once

#include <QList>
#include <QString>

// The sender profiles (Qel_ZuziZozoNoIDList): the checks a profile must pass
// before it is saved, and the statements that list, add, edit and delete them.
class SenderProfiles
{
public:
    struct EnvelopeType
    {
        int postId = 0;
        QString name; // FPostTemplateName
    };
    struct Profile
    {
        int postId = 0;
        QString postName, ownCorp, ownAdd, ownZipCode, ownName, ownTel;
    };

    enum class Failure
    {
        None,
        NoType,
        NoCorpOrAddress,
        ZipNotDigits,
        ZipTooLong
    };
    struct Check
    {
        Failure failure = Failure::None;
        QString message;
        bool ok() const { return failure == Failure::None; }
    };
    // The checks in their order; the first failing one is reported.
    static Check check(bool typeSelected, const QString& corp, const QString& address,
                       const QString& zipCode);

    // The grid's statement: FPostName, FOwnCorp, FOwnAdd, FOwnZipCode, FOwnName, FOwnTel, FID.
    static QString listStatement();
    static QStringList listCaptions();

    static bool envelopeTypes(QList<EnvelopeType>* types, QString* error = nullptr);
    // Stores the profile as given (the window trims before).
    static bool add(const Profile& profile, QString* error = nullptr);
    // Type and type name stay as they are.
    static bool update(int fid, const Profile& profile, QString* error = nullptr);
    static bool remove(int fid, QString* error = nullptr);
};
