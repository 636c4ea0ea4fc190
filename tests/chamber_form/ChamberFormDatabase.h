#pragma once
// A demo host database for the report window's tests and the library's data
// module opened on it, as the library does after DBSyncXE.
#include "demo/DayGenerator.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

class TGlobal_Library;
struct sqlite3;

namespace chamberform {

// Builds a database file in the demo schema: `fill` receives the raw handle.
using Fill = std::function<void(sqlite3*)>;
void writeDatabase(const QString& path, const Fill& fill);

// The tiny day of tests/chamber_mapping/tiny_day.sql (05/03/2026, line 10 of
// company 1, chambers 101 and 102). `judgesHalves` sets company 1's switch.
QString writeTinyDay(const QString& fileName, bool judgesHalves, const QString& extraSql = {});

// A generated demo day of 05/03/2024 with the test role password, written to
// `fileName` in the working folder; its absolute path goes to `path`.
demo::DaySummary writeGeneratedDay(const QString& fileName, int carcasses, int chambers, int lines, QString& path);

// The role password the test databases grant (for programs run by the tests).
QString testRolePassword();

// Runs SQL text on a database file (fixture changes in a test).
void execFile(const QString& path, const QString& sql);

// The library's data module on a database file, as Global_Library, for the
// life of the object. Company code as the host's DEFAULT COMPANY.
class LibraryOnDatabase {
public:
    LibraryOnDatabase(const QString& path, int company);
    ~LibraryOnDatabase();

    // The values stored under an IN-list key, in insertion order.
    QVariantList clausulaIn(int key, const char* column) const;
    // The second column of a SELECT's rows, as text (what a lookup returns).
    QStringList secondColumn(const QString& sql) const;

private:
    std::unique_ptr<TGlobal_Library> library_;
};

}  // namespace chamberform
