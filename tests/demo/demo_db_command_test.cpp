// The r08-demo-db program as a user runs it.
#include "SqliteTestHelpers.h"

#include <QDate>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <iterator>

using demotest::Connection;
using demotest::count;
using demotest::value;

namespace {

// Role password handed to the child process; the day test checks that it never appears on stdout
// or stderr.
constexpr const char* kPassword = "R08SENHADOPAPEL4TESTE";

// Result of one program run; exitCode stays -1 and both streams stay empty when the process times
// out, exits abnormally or never starts, so any test asserting exit code 0 fails instead of
// reading stale output.
struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs r08-demo-db from R08_BIN_DIR, or from the current directory when that variable is unset,
// and waits up to 60 seconds for it to finish.
Outcome run(const QStringList& arguments, bool withPassword = true)
{
    const char* bin = std::getenv("R08_BIN_DIR");
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The inherited variable is dropped first so that a password set in the shell running the
    // tests cannot satisfy the no-password case; it is added back only when withPassword is true.
    env.remove("R08_ROLE_PASSWORD");
    if (withPassword)
        env.insert("R08_ROLE_PASSWORD", kPassword);
    process.setProcessEnvironment(env);
    process.start(QString::fromUtf8(bin ? bin : ".") + "/r08-demo-db", arguments);
    Outcome result;
    // On a timeout or a crash, the default Outcome is returned and the output is not read.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    return result;
}

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string.
std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Deletes any file left at this absolute path by an earlier run, so existence checks and byte
// comparisons see only what the current run wrote.
QString scratch(const char* name)
{
    const std::string path = std::filesystem::absolute(name).string();
    std::filesystem::remove(path);
    return QString::fromStdString(path);
}

TEST(DemoDbCommand, RefusesToRunWithoutTheRolePassword)
{
    const QString out = scratch("no_password.db");
    // A failed start must leave no database behind, which the existence check below relies on.
    const Outcome r = run({"--out", out, "--date", "05/03/2024"}, /*withPassword=*/false);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("R08_ROLE_PASSWORD"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(out.toStdString()));
}

TEST(DemoDbCommand, WritesTheDayAndSaysWhatItWrote)
{
    const QString out = scratch("cli_day.db");
    const QStringList args = {"--out", out, "--seed", "42", "--date", "05/03/2024", "--lines", "3",
                              "--chambers", "8", "--carcasses", "120"};
    const Outcome r = run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Each string must appear somewhere in stdout; the date echoes the --date argument and "120 no
    // dia" echoes --carcasses.
    for (const char* expected : {"05/03/2024", "BOI FORTE ARAGUAÍNA", "avalia cada meia carcaça",
                                 "avalia a carcaça inteira", "101", "120 no dia"})
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected << " missing from:\n" << r.out;
    EXPECT_EQ(r.out.find(kPassword), std::string::npos);
    EXPECT_EQ(r.err.find(kPassword), std::string::npos);

    Connection db(out.toStdString());
    // --date is read as dd/mm/yyyy, so 05/03/2024 is 5 March, stored as the text '2024-03-05
    // 00:00:00'.
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM REGISTRO_ABATE WHERE DATA_ABATE = '2024-03-05 00:00:00'"), 120);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM CAMARA WHERE TIPO_CAMARA = 'C'"), 8);
    // Without --clock-offset the ORA_CLOCK table exists but holds no row.
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM ORA_CLOCK"), 0);

    // The same command again writes the very same bytes.
    const std::string first = fileBytes(out.toStdString());
    const QString again = scratch("cli_day_again.db");
    QStringList args2 = args;
    // Index 1 is the path after --out, so the second run differs only in its file name; equal
    // bytes mean the output depends on the seed and arguments alone.
    args2[1] = again;
    ASSERT_EQ(run(args2).exitCode, 0);
    EXPECT_TRUE(first == fileBytes(again.toStdString()));
}

TEST(DemoDbCommand, DayIsTodayUnlessGiven)
{
    const QString out = scratch("cli_today.db");
    // Only --out and --carcasses are given, so the day falls back to the local date from
    // QDate::currentDate.
    const Outcome r = run({"--out", out, "--carcasses", "20"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QDate today = QDate::currentDate();
    EXPECT_NE(r.out.find(today.toString("dd/MM/yyyy").toStdString()), std::string::npos) << r.out;
    Connection db(out.toStdString());
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM REGISTRO_ABATE WHERE DATA_ABATE = '" +
                            today.toString("yyyy-MM-dd").toStdString() + " 00:00:00'"),
              20);
}

TEST(DemoDbCommand, StoresTheClockOffset)
{
    const QString out = scratch("cli_clock.db");
    const Outcome r = run({"--out", out, "--date", "05/03/2024", "--carcasses", "20", "--clock-offset", "10800"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Connection db(out.toStdString());
    // The offset comes back as "10800.0", so it is stored as a real number, not an integer.
    EXPECT_EQ(value(db, "SELECT OFFSET_SECONDS FROM ORA_CLOCK"), "10800.0");
}

TEST(DemoDbCommand, RejectsBadArguments)
{
    const QString out = scratch("cli_bad.db");
    // None of these runs may create the file, so all of them share one path and the existence
    // check holds for each case.
    const QStringList cases[] = {
        {"--date", "05/03/2024"},                       // no --out
        {"--out", out, "--date", "31/02/2024"},         // no such day
        {"--out", out, "--date", "2024-03-05"},         // not dd/mm/yyyy
        {"--out", out, "--carcasses", "many"},
        {"--out", out, "--carcasses", "0"},
        {"--out", out, "--lines"},                      // value missing
        {"--out", out, "--frobnicate", "1"},
    };
    for (const QStringList& args : cases) {
        const Outcome r = run(args);
        EXPECT_NE(r.exitCode, 0) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.empty()) << args.join(' ').toStdString();
        EXPECT_FALSE(std::filesystem::exists(out.toStdString())) << args.join(' ').toStdString();
    }
}

}  // namespace
