#pragma once
// A real SQLite file per test, reached through the layer's "SQLite" driver.
#include "platform/dataset/Connection.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Query.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QUuid>
#include <gtest/gtest.h>

namespace testdb {

inline QString freshFile(const QString& stem) {
    const QString path = QDir::current().absoluteFilePath(stem + QUuid::createUuid().toString(QUuid::Id128).left(8) + ".sqlite");
    QFile::remove(path);
    return path;
}

inline void configure(dataset::Connection& c, const QString& path, const QString& driver = QStringLiteral("SQLite")) {
    c.setDriverName(driver);
    c.setDatabase(path);
}

inline void exec(dataset::Connection& c, const QString& sql, const dataset::BoundParams& params = {}) {
    c.execute(sql, params);
}

// Reads a file with Qt directly, beside the layer, to see what really is on disk.
inline QVariant peek(const QString& path, const QString& sql) {
    QVariant result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "peek");
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        if (q.next())
            result = q.value(0);
    }
    QSqlDatabase::removeDatabase("peek");
    return result;
}

}  // namespace testdb
