// r08-sql on a generated demo day, as a user runs it.
#include "SqliteTestHelpers.h"

#include "demo/DayGenerator.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <filesystem>

using demotest::Connection;
using demotest::count;

namespace {

// Role password stored in this suite's database. sql() hands it to r08-sql through
// R08_ROLE_PASSWORD, never on the command line.
constexpr const char* kPassword = "SENFM9LA1LENDG3YM7HWKZODH";

// An exitCode of -1, with empty out and err, means r08-sql did not finish normally within the time
// limit.
struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs r08-sql from R08_BIN_DIR, or from the current directory when that is unset, and waits for
// it to finish. Any inherited R08_ROLE_PASSWORD is removed first, so an empty password leaves the
// variable unset.
Outcome sql(const QStringList& arguments, const QString& password = kPassword)
{
    const char* bin = std::getenv("R08_BIN_DIR");
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("R08_ROLE_PASSWORD");
    if (!password.isEmpty())
        env.insert("R08_ROLE_PASSWORD", password);
    process.setProcessEnvironment(env);
    process.start(QString::fromUtf8(bin ? bin : ".") + "/r08-sql", arguments);
    Outcome result;
    // On a timeout or crash the -1 exit code is returned, so every exit-code assertion fails.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    // Output is read only after the process exits. The streaming test starts its own process
    // because of this.
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

class SqlCommand : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        path_ = QString::fromStdString(std::filesystem::absolute("console_day.db").string());
        demo::DayOptions o;
        o.date = std::chrono::year_month_day{std::chrono::year{2024}, std::chrono::month{3}, std::chrono::day{5}};
        o.seed = 21;
        o.lines = 3;
        o.chambers = 8;
        o.carcasses = 90;
        o.rolePassword = kPassword;
        demo::writeDemoDatabase(path_.toStdString(), o);
    }
    static inline QString path_;
};

TEST_F(SqlCommand, PrintsHeaderThenTabSeparatedRows)
{
    // The statement mixes identifier case. Unquoted names are expected upper-cased in the header,
    // and the quoted alias "Numero" is expected as written.
    const Outcome r = sql({"--db", path_,
                           "SELECT C.CODIGO_CAMARA, C.descricao, c.numero_camara \"Numero\" FROM ZOLTA_MAT.CAMARA C"
                           " WHERE C.TIPO_CAMARA = 'C' AND C.CODIGO_CAMARA < 2000 ORDER BY 1"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], "CODIGO_CAMARA\tDESCRICAO\tNumero");
    EXPECT_EQ(lines[1], "1001\tCÂMARA DE RESFRIAMENTO 01\t1");
    Connection db(path_.toStdString());
    // The number of data rows, which is the line count minus the header, must match a direct
    // SQLite count on the same table addressed without its schema.
    EXPECT_EQ(lines.size() - 1, count(db, "SELECT COUNT(*) FROM CAMARA WHERE TIPO_CAMARA = 'C' AND CODIGO_CAMARA < 2000"));
}

TEST_F(SqlCommand, SessionCompanyAndBinds)
{
    // --company sets the session company, and GET_EMPRESA must return it.
    Outcome r = sql({"--db", path_, "--company", "2", "SELECT ZOLTA.PKG_ZOLTA.GET_EMPRESA EMPRESA FROM DUAL"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "EMPRESA\n2\n");

    // The bind names are given as "DATA" and ":emp" but must fill :DATA and :EMP, so a leading
    // colon and letter case are ignored. The date is given as day/month/year text.
    r = sql({"--db", path_, "--bind", "DATA=05/03/2024", "--bind", ":emp=1",
             "SELECT COUNT(*) N FROM ZOLTA_PEC.REGISTRO_ABATE R WHERE R.DATA_ABATE = :DATA AND R.CODIGO_EMPRESA = :EMP"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    Connection db(path_.toStdString());
    // The direct query compares against the text form in which the database stores midnight of the
    // demo day.
    const long long expected =
        count(db, "SELECT COUNT(*) FROM REGISTRO_ABATE WHERE DATA_ABATE = '2024-03-05 00:00:00' AND CODIGO_EMPRESA = 1");
    // Requiring at least one row stops two zero counts from agreeing.
    ASSERT_GT(expected, 0);
    EXPECT_EQ(r.out, QString("N\n%1\n").arg(expected));
}

// After "--" everything is the statement, even when it opens with a comment.
TEST_F(SqlCommand, AStatementThatStartsWithACommentAfterDoubleDash)
{
    const Outcome r = sql({"--db", path_, "--", "-- a linha de cima\nSELECT 7 N FROM DUAL"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "N\n7\n");
    // Without it, a leading "--" is an option the program does not know.
    EXPECT_EQ(sql({"--db", path_, "-- a linha de cima\nSELECT 7 N FROM DUAL"}).exitCode, 2);
}

TEST_F(SqlCommand, DatesPrintAsDayMonthYearWithTime)
{
    const Outcome r = sql({"--db", path_,
                           "SELECT H.DATA_ABATE, H.DATA_FECHAMENTO_CAMARA FROM ZOLTA_PEC.HISTORICO_ABERTURA_CAMARA H"
                           " WHERE H.DATA_FECHAMENTO_CAMARA IS NOT NULL AND H.DATA_ABATE = '05/03/2024'"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    // The slaughter date is midnight of the day, and the closing time is any time on that same
    // day.
    static const QRegularExpression row(R"(^05/03/2024 00:00:00\t05/03/2024 \d\d:\d\d:\d\d$)");
    // Starts at 1 to skip the header line.
    for (int i = 1; i < lines.size(); ++i)
        EXPECT_TRUE(row.match(lines[i]).hasMatch()) << lines[i].toStdString();
}

TEST_F(SqlCommand, ErrorsGoToStderrWithExitStatusOne)
{
    Outcome r = sql({"--db", path_, "SELECT NO_SUCH_COLUMN FROM DUAL"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_FALSE(r.err.isEmpty());

    // A wrong role password fails the session as Oracle does, without showing it.
    r = sql({"--db", path_, "SELECT 1 X FROM DUAL"}, "SENHA-ERRADA-123");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("ORA-01979")) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("SENHA-ERRADA-123"));

    const QString missing = QString::fromStdString(std::filesystem::absolute("missing.db").string());
    r = sql({"--db", missing, "SELECT 1 X FROM DUAL"});
    EXPECT_EQ(r.exitCode, 1);
    // Opening a database file that does not exist must fail, not create the file.
    EXPECT_FALSE(std::filesystem::exists(missing.toStdString())) << "a missing database was created";

    // Without --db, r08-sql must exit with a non-zero status and explain why on stderr.
    r = sql({"SELECT 1 X FROM DUAL"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_FALSE(r.err.isEmpty());
}

// Rule: rows are printed as they are fetched. A cartesian product of a billion
// rows shows its header and first row while the statement is still running
// (before, the whole result was held in memory first, and a product this
// large ended in bad_alloc with no row shown).
TEST_F(SqlCommand, RowsArePrintedAsTheyCome)
{
    // This test starts its own process because sql() waits for the process to exit before reading
    // any output.
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("R08_ROLE_PASSWORD", kPassword);
    process.setProcessEnvironment(env);
    // Joins eight copies of CAMARA with no condition, so the row count is CAMARA's row count
    // raised to the eighth power.
    QString product = "SELECT A.CODIGO_CAMARA FROM ZOLTA_MAT.CAMARA A";
    for (const char* alias : {"B", "C", "D", "E", "F", "G", "H"})
        product += QString(", ZOLTA_MAT.CAMARA %1").arg(alias);
    process.start(qEnvironmentVariable("R08_BIN_DIR") + "/r08-sql", {"--db", path_, product});
    // Kills the process whenever the test leaves, including after a failed ASSERT, so no run is
    // left behind.
    const auto stop = qScopeGuard([&process] {
        process.kill();
        process.waitForFinished(60000);
    });
    ASSERT_TRUE(process.waitForStarted(60000));
    QByteArray seen;
    // Reads until the header and one row have arrived, the process stops, or 120 s pass with no
    // output.
    while (seen.count('\n') < 2 && process.state() == QProcess::Running && process.waitForReadyRead(120000))
        seen += process.readAllStandardOutput();
    EXPECT_TRUE(seen.startsWith("CODIGO_CAMARA\n")) << seen.left(200).toStdString()
                                                     << process.readAllStandardError().toStdString();
    EXPECT_GE(seen.count('\n'), 2);
    // The process still running shows the rows arrived before the statement finished.
    EXPECT_EQ(process.state(), QProcess::Running) << "the product ended before its rows were read";
}

// Rule: the role password goes into SET ROLE as the library writes it: bare
// when it is a plain identifier, quoted otherwise, refused when it could
// change the statement, and never shown.
TEST_F(SqlCommand, RolePasswordWrittenAsTheLibraryWritesIt)
{
    // Uses a separate database with its own password, so the suite's shared day is left unchanged.
    const std::string path = std::filesystem::absolute("console_quoted_role.db").string();
    // The password starts with a digit and contains spaces and a hyphen, so it is not a plain
    // identifier and must be written quoted.
    const QString password = "9 senha-com espaço";
    demo::DayOptions o;
    o.carcasses = 5;
    o.rolePassword = password.toStdString();
    demo::writeDemoDatabase(path, o);
    Outcome r = sql({"--db", QString::fromStdString(path), "SELECT 1 X FROM DUAL"}, password);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "X\n1\n");

    // This password holds a double quote and a comment marker. It must be refused with exit 1 and
    // a message naming the role, without echoing the password.
    const QString injection = "x\" OR 1=1 --";
    r = sql({"--db", QString::fromStdString(path), "SELECT 1 X FROM DUAL"}, injection);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("ZOLTA_USER")) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(injection)) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
}

// Rule: date arithmetic past Oracle's last date is ORA-01841 on stderr, not a
// date that cannot exist.
TEST_F(SqlCommand, DateArithmeticPastTheLastDateIsOracleError)
{
    for (const char* statement : {"SELECT ADD_MONTHS(SYSDATE, 2147483647) D FROM DUAL",
                                  "SELECT TO_DATE('31/12/9999','DD/MM/YYYY') + 1 D FROM DUAL"}) {
        SCOPED_TRACE(statement);
        const Outcome r = sql({"--db", path_, statement});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains("ORA-01841")) << r.err.toStdString();
        // No year with five digits may be printed on stdout.
        EXPECT_FALSE(r.out.contains("10000")) << r.out.toStdString();
    }
}

}  // namespace
