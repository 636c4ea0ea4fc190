#pragma once
#include "SqlDialect.h"

namespace dataset {

// A dialect that hands statements to a Qt driver unchanged ("Ora" -> QOCI,
// "ODBC" -> QODBC).
class PassThroughDialect : public SqlDialect {
public:
    explicit PassThroughDialect(QString qtDriver) : qtDriver_(std::move(qtDriver)) {}
    QString qtDriver() const override { return qtDriver_; }
    bool readsValue(const ColumnInfo&) const override { return false; }

private:
    QString qtDriver_;
};

// Plain SQLite ("SQLite" -> QSQLITE). Statements pass unchanged; columns are
// typed from their declared types (INTEGER as 64-bit, DATE/DATETIME/TIMESTAMP
// as date-times read from 'YYYY-MM-DD HH:MM:SS' text) and dates are bound in
// that same text form, so stored and bound dates compare as text.
class SqliteDialect : public SqlDialect {
public:
    QString qtDriver() const override { return QStringLiteral("QSQLITE"); }
    QVariant bindValue(const QVariant& value) const override;
    QVector<ColumnInfo> describeColumns(QSqlQuery& query) override;
    QVariant readValue(const QVariant& raw, const ColumnInfo& column) const override;
    bool readsValue(const ColumnInfo& column) const override { return column.type == DataType::DateTime; }
};

}  // namespace dataset
