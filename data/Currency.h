#pragma once
#include <QMetaType>
#include <QtGlobal>

// Fixed-point amount with four decimals, the value a currency field carries.
struct Currency {
    qint64 dezMilesimos = 0;  // the amount times 10,000
    double toDouble() const { return static_cast<double>(dezMilesimos) / 10000.0; }
    static Currency fromDouble(double v) { return Currency{qRound64(v * 10000.0)}; }
    friend bool operator==(Currency a, Currency b) { return a.dezMilesimos == b.dezMilesimos; }
};
Q_DECLARE_METATYPE(Currency)
