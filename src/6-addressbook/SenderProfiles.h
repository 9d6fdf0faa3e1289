#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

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

    // The sender fields of the envelope form.
    struct Sender
    {
        QString ownCorp, ownAdd, ownZipCode;
    };
    // The envelope form's type list: one entry per profile, by type name,
    // then as stored. A type with several profiles names each entry after
    // its organisation too ("DL号信封 – 鹭岛文具厂"), so each can be chosen.
    struct FormType
    {
        QString label; // as the list shows it
        QString postName;
        QVariant postId;
        int profileId = 0; // FID of the profile
        Sender sender;
    };
    static bool formTypes(QList<FormType>* types, QString* error = nullptr);
    // The sender fields for one type: those of the last profile of that
    // type (by FID); nothing when the type has none.
    static bool senderOfType(const QVariant& postId, std::optional<Sender>* sender);
    // Every profile with its type, ordered by type name, then as stored.
    struct TypedSender
    {
        int postId = 0;
        QString postName;
        Sender sender;
    };
    static bool allSenders(QList<TypedSender>* senders, QString* error = nullptr);
    // Stores the profile as given (the window trims before).
    static bool add(const Profile& profile, QString* error = nullptr);
    // Type and type name stay as they are.
    static bool update(int fid, const Profile& profile, QString* error = nullptr);
    static bool remove(int fid, QString* error = nullptr);
};
