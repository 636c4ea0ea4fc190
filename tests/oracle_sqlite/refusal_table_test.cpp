// The one table of the translator's refusals: every refusal the code raises is
// a line of it, every line is raised by some statement with the table's text,
// and the README's list is the table itself.
#include "OraTestDb.h"
#include "platform/oracle_sqlite/Refusals.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <map>

using namespace oraclesqlite;
using oratest::OraTestDb;

namespace {

// Only names and column types matter here, since the samples are only translated. A and B share
// ID, X and D, so a bare ID is ambiguous. D is a DATE, so D * 2 and D + D reach the type refusals.
const char* kFixture = R"(
CREATE TABLE A (ID NUMBER, X NUMBER, D DATE, T VARCHAR2(10));
CREATE TABLE B (ID NUMBER, X NUMBER, D DATE);
CREATE TABLE C (ID NUMBER);
)";

QString sourceDir()
{
    // The R08_SOURCE_DIR environment variable, when set, overrides the compile-time
    // R08_TEST_SOURCE_DIR. This lets the source-scanning tests read a tree other than the one the
    // build saw.
    const QByteArray dir = qgetenv("R08_SOURCE_DIR");
    return dir.isEmpty() ? QStringLiteral(R08_TEST_SOURCE_DIR) : QString::fromLocal8Bit(dir);
}

QString readFile(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty string rather than an error. The callers then
    // fail on their own checks: no header enumerators, or no README markers.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// Gives n copies of s separated by sep. For example, n = 3 with sep ", " gives "1, 1, 1", and n =
// 0 gives an empty string.
QString repeat(const QString& s, int n, const QString& sep = {})
{
    QStringList parts;
    for (int i = 0; i < n; ++i)
        parts << s;
    return parts.join(sep);
}

// The message of a line as a pattern: its %1... stand for any detail, and a
// refusal of the dialect's own may add the position.
QRegularExpression messagePattern(const RefusalRule& rule)
{
    const QString message = QString::fromUtf8(rule.message);
    static const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
    QStringList pieces;
    // Each literal piece is escaped, so parentheses or dots in a message match themselves, and
    // each %1 to %9 becomes a greedy (.*). For example, "X %1 (Y)" becomes "X (.*) \(Y\)".
    for (const QString& piece : message.split(placeholder))
        pieces << QRegularExpression::escape(piece);
    QString pattern = pieces.join(QStringLiteral("(.*)"));
    // Messages that start with ORA- must match whole, from ^ to $. DotMatchesEverything lets a
    // detail span lines.
    if (message.startsWith(QLatin1String("ORA-")))
        return QRegularExpression(u'^' + pattern + u'$', QRegularExpression::DotMatchesEverythingOption);
    // Other messages must appear behind the adapter's fixed Portuguese prefix and may end with a
    // position in parentheses.
    return QRegularExpression(QStringLiteral("^Instrução Oracle não suportada pelo adaptador SQLite: ") + pattern
                                  + QStringLiteral("( \\(posição \\d+\\))?$"),
                              QRegularExpression::DotMatchesEverythingOption);
}

// One statement per line of the table that the translator refuses with it.
std::map<Refusal, QString> samples()
{
    using R = Refusal;
    // Suffix for the generated statements below. Those build texts long or deep enough to be
    // refused: 600 UNION ALL terms, 600 "+ 1" terms, 40 nested subqueries, 1001 columns or IN
    // items, a 4001-character literal, 128 call arguments, 256 DECODE arguments, and 125 LISTAGG
    // keys.
    const QString dual = QStringLiteral(" FROM DUAL");
    return {
        {R::Syntax, "SELECT FROM A"},
        {R::UnterminatedComment, "SELECT 1 /* open"},
        {R::UnterminatedString, "SELECT 'open FROM DUAL"},
        {R::AlternativeQuoting, "SELECT q'[x]' FROM DUAL"},
        {R::UnterminatedQuotedName, "SELECT \"open FROM DUAL"},
        {R::EmptyQuotedName, "SELECT \"\" FROM DUAL"},
        {R::UnexpectedCharacter, "SELECT 1 ? 2 FROM DUAL"},
        {R::UnsupportedWord, "SELECT ID FROM A SAMPLE (10)"},
        {R::DatabaseLink, "SELECT ID FROM A@REMOTO"},
        {R::TooManySetTerms, repeat(QStringLiteral("SELECT 1 FROM DUAL"), 600, QStringLiteral(" UNION ALL "))},
        {R::ForUpdate, "SELECT ID FROM A FOR UPDATE"},
        {R::FetchOffset, "SELECT ID FROM A FETCH FIRST 1 ROWS ONLY"},
        {R::WithPlsql, "WITH FUNCTION F RETURN NUMBER IS BEGIN RETURN 1; END; SELECT F FROM DUAL"},
        {R::RecursiveWith, "WITH W (N) AS (SELECT 1 FROM DUAL) SEARCH DEPTH FIRST BY N SET O SELECT N FROM W"},
        {R::SelfReferencingWith, "WITH W AS (SELECT * FROM W) SELECT * FROM W"},
        {R::WithUsedBeforeDeclared, "WITH V AS (SELECT * FROM W), W AS (SELECT 1 N FROM DUAL) SELECT * FROM V"},
        {R::SelectInto, "SELECT ID INTO :X FROM A"},
        {R::Hierarchical, "SELECT ID FROM A CONNECT BY PRIOR ID = X"},
        {R::GroupingExtension, "SELECT ID FROM A GROUP BY ROLLUP (ID)"},
        {R::ModelClause, "SELECT ID FROM A MODEL DIMENSION BY (ID) MEASURES (X) RULES ()"},
        {R::NaturalJoin, "SELECT ID FROM A NATURAL JOIN B"},
        {R::CrossApply, "SELECT A.ID FROM A CROSS APPLY (SELECT ID FROM B)"},
        {R::OuterApply, "SELECT A.ID FROM A OUTER APPLY (SELECT ID FROM B)"},
        {R::ParenthesisedJoin, "SELECT A.ID FROM (A JOIN B ON A.ID = B.ID)"},
        {R::TableCollection, "SELECT * FROM TABLE(ZOLTA.F())"},
        {R::Lateral, "SELECT A.ID FROM A, LATERAL (SELECT ID FROM B)"},
        {R::AsBeforeTableAlias, "SELECT Z.ID FROM A AS Z"},
        {R::LongChain, QStringLiteral("SELECT 1") + repeat(QStringLiteral(" + 1"), 600) + dual},
        {R::ComparisonWithQuantifier, "SELECT ID FROM A WHERE ID > ANY (SELECT ID FROM B)"},
        {R::TimeLiteral, "SELECT TIMESTAMP '2024-01-01 00:00:00' FROM DUAL"},
        {R::Sequence, "SELECT S.NEXTVAL FROM DUAL"},
        {R::Pseudocolumn, "SELECT LEVEL FROM DUAL"},
        {R::NamedArgument, "SELECT ZOLTA.F(P => 1) FROM DUAL"},
        {R::AggregateModifier, "SELECT MAX(ID) KEEP (DENSE_RANK FIRST ORDER BY X) FROM A"},
        {R::WindowFrame, "SELECT SUM(ID) OVER (ORDER BY ID ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM A"},
        {R::IndicatorVariable, "SELECT :V INDICATOR :I FROM DUAL"},
        {R::InvalidRoleName, "SET ROLE 1R IDENTIFIED BY x"},
        {R::SetRoleWithoutIdentifiedBy, "SET ROLE R"},
        {R::SetRoleWithoutPassword, "SET ROLE R IDENTIFIED BY "},
        {R::AlterSessionSetting, "ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM'"},
        {R::TableNameParts, "SELECT ID FROM X.Y.A"},
        {R::TooDeepForSqlite, QStringLiteral("SELECT ") + repeat(QStringLiteral("(SELECT "), 40) + u'1' + repeat(QStringLiteral(" FROM DUAL)"), 40) + dual},
        {R::TooManyColumns, QStringLiteral("SELECT ") + repeat(QStringLiteral("1"), 1001, QStringLiteral(", ")) + dual},
        {R::TooManyListItems, QStringLiteral("SELECT ID FROM A WHERE ID IN (") + repeat(QStringLiteral("1"), 1001, QStringLiteral(", ")) + u')'},
        {R::StringLiteralTooLong, QStringLiteral("SELECT '") + QString(4001, u'a') + u'\'' + dual},
        {R::WithColumnCount, "WITH W (P, Q) AS (SELECT 1 FROM DUAL) SELECT * FROM W"},
        {R::OuterJoinWithOr, "SELECT 1 FROM A, B WHERE A.ID = B.ID(+) OR A.X = 1"},
        {R::OuterJoinWithSubquery, "SELECT 1 FROM A, B WHERE B.ID(+) = (SELECT MAX(ID) FROM C)"},
        {R::OuterJoinOnOuterQuery, "SELECT 1 FROM A WHERE EXISTS (SELECT 1 FROM B WHERE B.ID = A.ID(+))"},
        {R::OuterJoinOnUnknownTable, "SELECT 1 FROM A, B WHERE A.ID = Q.ID(+)"},
        {R::OuterJoinOnTwoTables, "SELECT 1 FROM A, B WHERE A.ID(+) = B.ID(+)"},
        {R::UnknownTableBesideOuterJoin, "SELECT 1 FROM A, B WHERE Q.ID = B.ID(+)"},
        {R::InnerTableUnmarked, "SELECT 1 FROM A, B WHERE A.ID = B.ID(+) + B.X"},
        {R::OuterJoinWithAnsiJoin, "SELECT 1 FROM A JOIN C ON A.ID = C.ID, B WHERE A.ID = B.ID(+)"},
        {R::OuterJoinInOn, "SELECT 1 FROM A JOIN B ON A.ID = B.ID(+)"},
        {R::OuterJoinCycle, "SELECT 1 FROM A, B WHERE A.ID = B.ID(+) AND B.X = A.X(+)"},
        {R::OuterJoinOutsideWhere, "SELECT B.ID(+) FROM A, B"},
        {R::RownumCondition, "SELECT ID FROM A WHERE ROWNUM < 3 OR ID = 1"},
        {R::RownumInHaving, "SELECT COUNT(*) FROM A GROUP BY ID HAVING ROWNUM < 3"},
        {R::RownumInOn, "SELECT 1 FROM A JOIN B ON ROWNUM = 1"},
        {R::RownumOutsideBlock, "SELECT ID FROM A ORDER BY ROWNUM"},
        {R::RownumManyTables, "SELECT COUNT(*) FROM A, B WHERE ROWNUM < 3"},
        {R::RownumStarOfUnknownTable, "SELECT * FROM (SELECT * FROM SEM_ESQUEMA ORDER BY 1) WHERE ROWNUM < 3"},
        {R::RownumOverOrderedWith, "WITH W AS (SELECT ID FROM A ORDER BY ID) SELECT ID FROM W WHERE ROWNUM < 3"},
        {R::RownumOverOrderedSetOperation, "SELECT ID FROM (SELECT ID FROM A UNION SELECT ID FROM B ORDER BY 1) WHERE ROWNUM < 3"},
        {R::RownumOverOrderKeyWithSubquery, "SELECT ID FROM (SELECT ID FROM A ORDER BY (SELECT MAX(ID) FROM B)) WHERE ROWNUM < 3"},
        {R::InvalidIdentifier, "SELECT NADA FROM A"},
        {R::AmbiguousColumn, "SELECT ID FROM A, B"},
        {R::NestedAggregateWithoutGroupBy, "SELECT MAX(COUNT(*)) FROM A"},
        {R::NestedAggregate, "SELECT MAX(COUNT(*)) FROM A GROUP BY ID"},
        {R::NotSingleGroup, "SELECT ID, COUNT(*) FROM A"},
        {R::NotGroupByExpression, "SELECT ID, COUNT(*) FROM A GROUP BY X"},
        {R::NotSelectedExpression, "SELECT DISTINCT ID FROM A ORDER BY X"},
        {R::OrderByPosition, "SELECT ID FROM (SELECT ID FROM A ORDER BY 5) WHERE ROWNUM < 3"},
        {R::SetOperationWidth, "SELECT ID FROM A UNION SELECT ID, X FROM B"},
        {R::SetOperationTypes, "SELECT ID FROM A UNION SELECT D FROM B"},
        {R::StarOutsideSelectList, "SELECT 1 FROM A WHERE A.* IS NULL"},
        {R::ScalarSubqueryStarOfUnknownTable, "SELECT (SELECT * FROM SEM_ESQUEMA) FROM DUAL"},
        {R::TypedInsertSelectNames, "INSERT INTO A (T, ID) SELECT T, T FROM A"},
        {R::InconsistentTypes, "SELECT D * 2 FROM A"},
        {R::AmbiguousDateText, "SELECT 1 FROM A WHERE ZOLTA.F(ID) = '01/01/2024'"},
        {R::DateLiteralFormat, "SELECT DATE '2024-1-1' FROM DUAL"},
        {R::TimestampOutsideToChar, "SELECT SYSTIMESTAMP FROM DUAL"},
        {R::SumOfDates, "SELECT D + D FROM A"},
        {R::NumberMinusDate, "SELECT 1 - D FROM A"},
        {R::ConditionInSelectList, "SELECT 1 = 1 FROM DUAL"},
        {R::WideLiteralInSelectList, "SELECT 12345678901234567890 FROM DUAL"},
        {R::CastTarget, "SELECT CAST(ID AS BLOB) FROM A"},
        {R::UnknownFunction, "SELECT SOUNDEX(T) FROM A"},
        {R::ArgumentCount, "SELECT SUBSTR(T) FROM A"},
        {R::TooManyCallArguments, QStringLiteral("SELECT ZOLTA.F(") + repeat(QStringLiteral("1"), 128, QStringLiteral(", ")) + u')' + dual},
        {R::TooManyArguments, QStringLiteral("SELECT DECODE(") + repeat(QStringLiteral("1"), 256, QStringLiteral(", ")) + u')' + dual},
        {R::OverMissing, "SELECT ROW_NUMBER() FROM A"},
        {R::OverNotAllowed, "SELECT UPPER(T) OVER (ORDER BY ID) FROM A"},
        {R::WindowWithoutOrder, "SELECT ROW_NUMBER() OVER (PARTITION BY X) FROM A"},
        {R::DistinctNotAllowed, "SELECT UPPER(DISTINCT T) FROM A"},
        {R::ListaggDistinct, "SELECT LISTAGG(DISTINCT T) WITHIN GROUP (ORDER BY T) FROM A"},
        {R::ListaggOver, "SELECT LISTAGG(T) WITHIN GROUP (ORDER BY T) OVER (PARTITION BY X) FROM A"},
        {R::ListaggTooManyKeys, QStringLiteral("SELECT LISTAGG(T) WITHIN GROUP (ORDER BY ") + repeat(QStringLiteral("T"), 125, QStringLiteral(", ")) + QStringLiteral(") FROM A")},
        {R::ExtractField, "SELECT EXTRACT(WEEK FROM D) FROM A"},
        {R::ExtractOfNonDate, "SELECT EXTRACT(YEAR FROM ID) FROM A"},
        {R::ExtractTimeOfDate, "SELECT EXTRACT(HOUR FROM D) FROM A"},
        {R::DecodeArguments, "SELECT DECODE(ID, 1) FROM A"},
    };
}

// Rule: every line of the table is what the translator raises for its
// construct: each line's statement is refused with the line's own text.
TEST(RefusalTable, EveryLineIsRaisedWithItsText)
{
    OraTestDb db(kFixture);
    // Keyed by Refusal, so each table line finds at most one sample. A table line with no sample
    // stops the whole test at the ASSERT below.
    const auto cases = samples();
    for (const RefusalRule& rule : refusalTable()) {
        SCOPED_TRACE(rule.construct);
        const auto it = cases.find(rule.id);
        ASSERT_NE(it, cases.end()) << "no statement raises this line";
        QString message;
        // Only DatabaseError is caught. If translation succeeds, message stays empty, and no
        // pattern can match it, because every pattern starts with ORA- or the prefix. Any other
        // exception escapes to gtest.
        try {
            db.translate(it->second);
        } catch (const dataset::DatabaseError& e) {
            message = e.message();
        }
        // Only the first 200 characters of the statement are printed, since some samples run to
        // thousands of characters.
        EXPECT_TRUE(messagePattern(rule).match(message).hasMatch()) << it->second.left(200).toStdString() << "\n  gave: " << message.toStdString();
    }
}

// Rule: the details fill the placeholders once, and what they hold is never
// read as a placeholder itself.
TEST(RefusalTable, DetailsFillThePlaceholdersOnce)
{
    for (const RefusalRule& rule : refusalTable()) {
        SCOPED_TRACE(rule.construct);
        const QString message = QString::fromUtf8(rule.message);
        // Counts the placeholders in the raw message, such as "%1" and "%2", before any
        // substitution.
        const int placeholders = int(message.count(QRegularExpression(QStringLiteral("%[1-9]"))));
        QStringList details;
        // Nine details cover %1 to %9. Each detail is "<%2 i>" and itself holds a "%2". If
        // substitution re-scanned what it had already inserted, as chained QString::arg calls do,
        // that "%2" would be replaced in turn.
        for (int i = 0; i < 9; ++i)
            details << QStringLiteral("<%2 ") + QString::number(i) + u'>';
        const QString text = refusal(rule.id, 41, details).message();
        EXPECT_TRUE(messagePattern(rule).match(text).hasMatch()) << text.toStdString();
        // Each filled placeholder leaves exactly one "%2", the one inside its detail. So the count
        // matches only if each placeholder was filled once and no detail was rewritten. For
        // example, a message with %1 and %2 must give exactly two.
        EXPECT_EQ(int(text.count(QStringLiteral("%2"))), placeholders) << text.toStdString();
        // Position 41 goes in. A non-ORA message must end with "(posição 42)", so the shown
        // position is one more than the value passed. An ORA- line must carry no native code.
        if (message.startsWith(QLatin1String("ORA-")))
            EXPECT_EQ(refusal(rule.id, 41).nativeCode(), QString());
        else
            EXPECT_TRUE(text.endsWith(QStringLiteral("(posição 42)"))) << text.toStdString();
    }
}

// Rule: outside the table no file of the dialect's translator builds a
// refusal of its own: no Oracle error text, no "not supported" message, no
// SQLITE-ORA code. And every line is raised by name somewhere in the code.
TEST(RefusalTable, EveryRefusalInTheCodeComesFromTheTable)
{
    const QDir dir(sourceDir() + QStringLiteral("/platform/oracle_sqlite"));
    ASSERT_TRUE(dir.exists()) << dir.path().toStdString();
    // Matches a DatabaseError built from a string literal, optionally wrapped in QStringLiteral(,
    // that starts with ORA- or contains "não suportad", or any SQLITE-ORA anywhere in a file.
    static const QRegularExpression ownError(
        QStringLiteral(R"(DatabaseError\(\s*(QStringLiteral\()?\"(ORA-|[^\"]*não suportad)|SQLITE-ORA)"));
    // Collects every name used as Refusal::Name in the scanned files, to show below that each
    // enumerator is raised somewhere.
    static const QRegularExpression named(QStringLiteral(R"(Refusal::(\w+))"));
    QSet<QString> raised;
    const QStringList files = dir.entryList({QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        // The Refusals files are skipped, since they hold the table and so contain every message
        // and name.
        if (name.startsWith(QLatin1String("Refusals.")))
            continue;
        const QString text = readFile(dir.filePath(name));
        const auto own = ownError.match(text);
        EXPECT_FALSE(own.hasMatch()) << name.toStdString() << ": " << own.captured(0).toStdString();
        for (auto it = named.globalMatch(text); it.hasNext();)
            raised.insert(it.next().captured(1));
    }
    const QString header = readFile(dir.filePath(QStringLiteral("Refusals.h")));
    // Counts only enumerator lines laid out as four spaces, a word and a comma. An enumerator in
    // another layout, such as one with no trailing comma, is not counted, and the size check then
    // fails.
    static const QRegularExpression enumerator(QStringLiteral(R"(^\s{4}(\w+),$)"), QRegularExpression::MultilineOption);
    int lines = 0;
    for (auto it = enumerator.globalMatch(header); it.hasNext(); ++lines) {
        const QString id = it.next().captured(1);
        EXPECT_TRUE(raised.contains(id)) << id.toStdString() << " is raised nowhere";
    }
    // Equal counts tie each counted enumerator to one table line, so an enumerator without a line,
    // or a line without an enumerator, shows up here.
    EXPECT_EQ(lines, int(refusalTable().size()));
}

// Rule: the README's list of refusals is the table, line for line.
TEST(RefusalTable, ReadmeListIsTheTable)
{
    const QString readme = readFile(sourceDir() + QStringLiteral("/platform/oracle_sqlite/README.md"));
    // The begin marker includes its newline, so the compared text starts on the line after it.
    const QString begin = QStringLiteral("<!-- refusals: generated from Refusals.cpp -->\n");
    const QString end = QStringLiteral("<!-- /refusals -->");
    const qsizetype from = readme.indexOf(begin), to = readme.indexOf(end);
    ASSERT_TRUE(from >= 0 && to > from) << "README.md has no generated list of refusals";
    const QString listed = readme.mid(from + begin.size(), to - from - begin.size());
    // The generated section must match refusalTableMarkdown() character for character, so any hand
    // edit to the README shows up here.
    EXPECT_EQ(listed.toStdString(), refusalTableMarkdown().toStdString())
        << "replace the README's list with the text above";
    for (const RefusalRule& rule : refusalTable())
        EXPECT_TRUE(listed.contains(QString::fromUtf8(rule.construct).replace(u'|', QStringLiteral("\\|")))) << rule.construct;
}

}  // namespace
