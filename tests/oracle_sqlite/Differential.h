#pragma once
// Runs one generated expression on every row of the model's table through the
// dialect and judges each answer against the model: the same value, Oracle's
// error where the model has one, or a refusal naming the construct. A value
// that differs, or a value where Oracle fails, is the third outcome the
// dialect must never give.
#include "OraTestDb.h"
#include "OracleModel.h"

namespace oramodel {

struct Verdict {
    bool ok = true;
    bool refused = false;
    QString detail;  // what went wrong, when not ok
};

inline QVariant bindValue(const Val& v, QMetaType type)
{
    switch (v.kind) {
    case Val::Null: return QVariant(type);
    case Val::Num: return v.num;
    case Val::Txt: return v.txt;
    case Val::Dat: return v.date;
    }
    return {};
}

inline oratest::Binds bindsOf(const Binds& b)
{
    return {{QStringLiteral("BN"), bindValue(b.bn, QMetaType::fromType<double>())},
            {QStringLiteral("BT"), bindValue(b.bt, QMetaType::fromType<QString>())},
            {QStringLiteral("BD"), bindValue(b.bd, QMetaType::fromType<QDateTime>())}};
}

inline Binds pickBinds(const Pick& pick)
{
    Binds b;
    const Val numbers[] = {Val::number(2), Val::number(0.5), Val()};
    const Val texts[] = {Val::text(QStringLiteral("12")), Val::text(QStringLiteral("15/12/2026")), Val::text(QStringLiteral("x")), Val()};
    const Val dates[] = {Val::dateOf(QDateTime(QDate(2026, 12, 15), QTime(0, 0))), Val::dateOf(QDateTime(QDate(2026, 12, 14), QTime(18, 0))), Val()};
    b.bn = numbers[pick(3)];
    b.bt = texts[pick(4)];
    b.bd = dates[pick(3)];
    return b;
}

inline Verdict judge(oratest::OraTestDb& db, const Expr& e, const Binds& binds)
{
    Verdict v;
    const QString select = e.type == Type::Bool
        ? QStringLiteral("CASE WHEN %1 THEN 1 WHEN NOT %1 THEN 0 END").arg(e.sql)
        : e.sql;
    for (const Row& row : rows()) {
        const QString sql = QStringLiteral("SELECT %1 FROM ZOLTA_PEC.T WHERE ID = %2").arg(select).arg(row.id);
        const Outcome expected = e.eval(row, binds);
        QString got;
        bool failed = false;
        try {
            got = db.query(sql, bindsOf(binds)).joined();
        } catch (const dataset::DatabaseError& err) {
            if (err.message().contains(QStringLiteral("não suportada"))) {
                v.refused = true;
                return v;
            }
            failed = true;
            got = err.message();
        } catch (const std::exception& err) {
            // A function that meets what it cannot answer exactly refuses while running.
            got = QString::fromUtf8(err.what());
            if (got.contains(QStringLiteral("não suportad"))) {
                v.refused = true;
                return v;
            }
            failed = true;
        }
        const QString want = expected.error ? QStringLiteral("<error>") : cell(expected.value);
        const bool right = failed ? (expected.error || expected.either) : (!expected.error && got == want);
        if (!right) {
            v.ok = false;
            QString translated;
            try {
                translated = db.translate(sql, bindsOf(binds));
            } catch (const std::exception&) {
            }
            v.detail = QStringLiteral("%1\n  row %2: dialect gave %3, Oracle gives %4%5\n  binds BN=%6 BT=%7 BD=%8\n  as %9")
                           .arg(sql).arg(row.id).arg(failed ? QStringLiteral("error ") + got : got, want,
                                                     expected.either ? QStringLiteral(" (or an error)") : QString(),
                                                     cell(binds.bn), cell(binds.bt), cell(binds.bd), translated);
            return v;
        }
    }
    return v;
}

}  // namespace oramodel
