/*
 * Puts the rows and the logged-in operator that form tests rely on into the open database, through
 * execSql and queryValue with bound values.
 */
#include "support/EnvelopeData.h"

#include "5-settings/CommonVar.h"
#include "support/TestAppFolder.h"

#include <QVariant>

bool addSenderProfile(int postId, const QString& corp, const QString& address,
                      const QString& zipCode)
{
    // The name comes from the type's own row, so a postId that Qel_ZuziZozoList lacks selects
    // nothing and inserts nothing. The postId is bound last because its placeholder stands in the
    // WHERE clause.
    return execSql(
        "INSERT INTO Qel_ZuziZozoNoIDList (FPostID, FPostName, FOwnCorp, FOwnAdd, FOwnZipCode) "
        "SELECT FPostID, FPostTemplateName, ?, ?, ? FROM Qel_ZuziZozoList WHERE FPostID = ?",
        {corp, address, zipCode, postId});
}

bool addRecipient(const QString& organisation, const QString& name, const QString& address,
                  const QString& postalCode)
{
    return execSql("INSERT INTO Qel_ZuziZozoClientList (FClientCorpName, FClientName, FClientAdd, "
                   "FClientYouBian) VALUES (?, ?, ?, ?)",
                   {organisation, name, address, postalCode});
}

bool markOperatorLoggedIn()
{
    // Memory and table must both name account 1; memory is set even when the update fails.
    CommonVar::CurrentOperator() = {1, QStringLiteral("Admin"), QStringLiteral("系统管理员"),
                                    false};
    return execSql("UPDATE Qel_ZuziZozoLoginUsers SET FIsManager = 1 WHERE FID = 1");
}

int markedAccounts()
{
    return queryValue("SELECT count(*) FROM Qel_ZuziZozoLoginUsers WHERE FIsManager = 1").toInt();
}
