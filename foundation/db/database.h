#pragma once

#include <db/connectiondata.h>

#include <basic/errorcode.h>

namespace db {

// The open interface of the database-backed models; each model closes through its own slots.
class IDatabase
{
public:
    virtual ~IDatabase();
    // Resets the code, then opens the database the record describes; code 1 means open. The
    // flag is the model's own (callers pass false).
    virtual void openDB(basic::ErrorCode& result, ConnectionData connection, bool flag) = 0;
    // Whether the model's connection is valid and open.
    virtual bool isOpen() const = 0;
};

} // namespace db
