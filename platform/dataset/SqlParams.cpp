#include "SqlParams.h"

#include <functional>

namespace dataset {

namespace {

bool isNameStart(QChar c) { return c.isLetterOrNumber() || c == u'_'; }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; }

// Walks the statement once and reports each parameter as (start, length, name);
// everything else is left to the caller to copy.
void scan(const QString& sql, const std::function<void(qsizetype, qsizetype)>& onParam) {
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            // Literal or quoted identifier; a doubled quote stays inside.
            ++i;
            while (i < n) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            ++i;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u':') {
            const bool afterColon = i > 0 && sql[i - 1] == u':';
            if (!afterColon && i + 1 < n && isNameStart(sql[i + 1])) {
                qsizetype j = i + 1;
                while (j < n && isNameChar(sql[j]))
                    ++j;
                onParam(i, j - i);
                i = j;
            } else {
                // "::", ":=" or a lone colon.
                ++i;
                while (i < n && sql[i] == u':')
                    ++i;
            }
        } else {
            ++i;
        }
    }
}

}  // namespace

QStringList scanParamNames(const QString& sql) {
    QStringList names;
    scan(sql, [&](qsizetype start, qsizetype length) {
        const QString name = sql.mid(start + 1, length - 1);
        if (!names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    });
    return names;
}

PositionalSql toPositional(const QString& sql) {
    PositionalSql out;
    out.text.reserve(sql.size());
    qsizetype copied = 0;
    scan(sql, [&](qsizetype start, qsizetype length) {
        out.text.append(QStringView(sql).mid(copied, start - copied));
        out.text.append(u'?');
        out.names.append(sql.mid(start + 1, length - 1));
        copied = start + length;
    });
    out.text.append(QStringView(sql).mid(copied));
    return out;
}

}  // namespace dataset
