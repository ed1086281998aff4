#pragma once

#include <basic/errorcode.h>

#include <QString>

namespace model {

// The log-in face of a project server database, next to its database model: first the user,
// then the project. Both reset the code and answer above 0 on success, otherwise with the
// server's message ("Could not login. Wrong Password.", "Insufficient Rights.").
class IRdbms
{
public:
    virtual ~IRdbms();
    virtual void login(basic::ErrorCode& error, const QString& userName, const QString& password)
        = 0;
    virtual void projectLogin(basic::ErrorCode& error, const QString& projectId, int variant) = 0;

    // The code of a user log-in whose password was right but shorter than the database takes
    // now: the user gives a new one with loginWithNewPassword.
    static constexpr int NewPasswordNeeded = -8;
    // Logs the user in as login does, with his password even where it is too short, and gives
    // him the new one.
    virtual void loginWithNewPassword(basic::ErrorCode& error, const QString& userName,
        const QString& password, const QString& newPassword)
        = 0;
};

} // namespace model
