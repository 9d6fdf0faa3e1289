/*
 * Tests a login name in order of cost, blank and length first, so the database is asked only about
 * a name that can have a code.
 */
#include "6-accounts/UserAccountRules.h"

#include "6-accounts/GetAsc.h"
#include "6-accounts/OperatorAccounts.h"

namespace UserAccountRules {

Check checkLoginName(const QString& loginName, int exceptFid, QString* error)
{
    // Trimming serves this test only: "Admin " keeps its space and has another code than "Admin".
    if (loginName.trimmed().isEmpty())
        return Check::BlankName;
    const auto code = LoginCode::encode(loginName);
    if (!code)
        return Check::TooLong;
    bool taken = false;
    if (!OperatorAccounts::codeTaken(*code, exceptFid, &taken, error))
        return Check::Failed;
    return taken ? Check::Duplicate : Check::Ok;
}

} // namespace UserAccountRules
