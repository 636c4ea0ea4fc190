#include "data/CompanyCode.h"

#include "platform/UserError.h"
#include "platform/dataset/Query.h"

#include <cmath>

namespace {

const QString kWhatToEnter = QStringLiteral(
    "Informe o código de uma empresa cadastrada: um número inteiro positivo, só com algarismos (por exemplo 1).");

QString shown(double code)
{
    if (std::isnan(code))
        return QStringLiteral("NaN");
    if (std::isinf(code))
        return code > 0 ? QStringLiteral("infinito") : QStringLiteral("-infinito");
    return QString::number(code, 'g', 17);
}

}  // namespace

std::optional<double> companyCodeFromText(const QString& text)
{
    const QString digits = text.trimmed();
    if (digits.isEmpty() || digits.size() > 16)
        return std::nullopt;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const double code = digits.toDouble();
    if (!isCompanyCode(code))
        return std::nullopt;
    return code;
}

bool isCompanyCode(double code)
{
    return std::isfinite(code) && code >= 1 && code <= kMaxCompanyCode && std::trunc(code) == code;
}

double checkedCompanyCode(const QString& text, const QString& source)
{
    const std::optional<double> code = companyCodeFromText(text);
    if (!code)
        throw platform::UserError(
            QStringLiteral("%1=%2 não é um código de empresa válido. %3").arg(source, text, kWhatToEnter));
    return *code;
}

void checkCompanyCode(double code, const QString& source)
{
    if (!isCompanyCode(code))
        throw platform::UserError(
            QStringLiteral("%1 recebeu %2, que não é um código de empresa válido. %3").arg(source, shown(code), kWhatToEnter));
}

void checkCompanyExists(dataset::Connection& connection, double code)
{
    dataset::Query q(&connection);
    q.setSqlText(QStringLiteral("SELECT COUNT(*) FROM ZOLTA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :empresa"));
    q.paramByName(QStringLiteral("empresa")).setAsFloat(code);
    const dataset::ResultSet found = q.open();
    if (found.rows.empty() || found.rows.front().value(0).toLongLong() == 0)
        throw platform::UserError(QStringLiteral("A empresa %1 não está cadastrada no banco de dados. %2")
                                      .arg(shown(code), kWhatToEnter));
}
