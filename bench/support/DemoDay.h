#pragma once
// The day a chamber-map benchmark runs on: a one-line demo database of a given
// size, and the report's connection to it as the demo's inspector.
#include <QDate>
#include <QString>

namespace dataset {
class Connection;
}

namespace benchsupport {

// The benchmarks' days: one line over 20 chill chambers; line 101 is the
// generator's first line of the first company, the one judging each half.
inline constexpr int kChambers = 20;
inline constexpr int kLine = 101;

// Returns the day's slaughter date.
QDate writeDemoDay(const QString& dbPath, int carcasses, int chambers, const QString& rolePassword);

// Sets `connection` to the day's file as the demo's inspector of company 1 and opens it.
void openAsInspector(dataset::Connection& connection, const QString& dbPath);

}  // namespace benchsupport
