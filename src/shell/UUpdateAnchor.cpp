/*
 * Returns the server and key compiled in through two macros.
 */
#include "shell/UUpdateAnchor.h"

TUpdateAnchor BuiltInUpdateAnchor()
{
    return {QStringLiteral(KORV_UPDATE_SERVER), QStringLiteral(KORV_SIGNING_KEY)};
}
