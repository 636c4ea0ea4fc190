#include "data/RotinasBanco.h"

#include <cmath>

namespace {
const QDate kDiaZero(1899, 12, 30);
constexpr double kMsPorDia = 86400000.0;
}

double DateTimeParaDias(const QDateTime& momento)
{
    const QDateTime local = momento.toLocalTime();
    const double dias = static_cast<double>(kDiaZero.daysTo(local.date()));
    const double fracao = local.time().msecsSinceStartOfDay() / kMsPorDia;
    // Before the day zero the fraction still counts forward within the day.
    return dias >= 0 ? dias + fracao : dias - fracao;
}

QDateTime DiasParaDateTime(double dias)
{
    const double inteiro = std::trunc(dias);
    const double fracao = std::fabs(dias - inteiro);
    const qint64 ms = std::llround(fracao * kMsPorDia);
    return QDateTime(kDiaZero.addDays(static_cast<qint64>(inteiro)), QTime(0, 0)).addMSecs(ms);
}
