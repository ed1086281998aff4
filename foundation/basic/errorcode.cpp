/*
 * Holds an outcome's number and text; reset puts both back to unreported.
 */
#include "errorcode.h"

namespace basic {

ErrorCode::ErrorCode(int code, const QString& text)
    : code(code)
    , text(text)
{
}

void ErrorCode::reset()
{
    code = 0;
    text.clear();
}

QString ErrorCode::message() const
{
    return text;
}

} // namespace basic
