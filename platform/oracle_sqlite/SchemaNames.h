#pragma once
#include <QString>
#include <QStringList>

namespace oraclesqlite {

// The schemas a connection answers to, as the system's statements name them.
// The dialect knows none of its own: whoever registers the driver hands them in.
struct SchemaNames {
    // Each is another name of the database file, so a table of the file is
    // reachable under every one of them.
    QStringList fileSchemas;
    // An in-memory database of the connection's own (none when empty): what a
    // session writes there no other connection sees.
    QString sessionSchema;
};

}  // namespace oraclesqlite
