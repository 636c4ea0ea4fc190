#include "Rewriter.h"

#include "Parser.h"
#include "Writer.h"

namespace oraclesqlite {

namespace rewriter {

Translation Writer::statement(Statement& st)
{
    Translation t;
    Scope empty;
    switch (st.kind) {
    case Statement::Select: t.sql = query(*st.query, nullptr); break;
    case Statement::Insert: t.sql = insert(st); break;
    case Statement::Update: t.sql = update(st); break;
    case Statement::Delete: t.sql = remove(st); break;
    case Statement::Call: {
        QStringList calls;
        for (ExprPtr& c : st.values)
            calls << routineCall(*c, empty);
        t.sql = QStringLiteral("SELECT ") + calls.join(QStringLiteral(", "));
        break;
    }
    case Statement::SetRole: {
        t.cacheable = false;
        t.sql = QStringLiteral("SELECT ORA_SET_ROLE(%1, X'%2')")
                    .arg(quoteString(st.role), QString::fromLatin1(st.password.toUtf8().toHex()));
        break;
    }
    case Statement::AlterSession: t.sql = alterSession(st); break;
    }
    return t;
}

// Of the session's settings only the language of month and day names
// changes anything here; the others would change answers the dialect
// does not follow, so they are refused.
QString Writer::alterSession(const Statement& st)
{
    if (st.setting != u"NLS_DATE_LANGUAGE")
        throw refusal(Refusal::AlterSessionSetting, 0, {st.setting});
    return QStringLiteral("SELECT ORA_SET_NLS('NLS_DATE_LANGUAGE', %1)").arg(quoteString(st.settingValue));
}

}  // namespace rewriter

Translation rewrite(const QString& oracleSql, const SchemaInfo* schema, const BindTypes& binds)
{
    ast::Statement st = parseStatement(oracleSql);
    return rewriter::Writer(schema, binds).statement(st);
}

}  // namespace oraclesqlite
