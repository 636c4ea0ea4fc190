#include "reports/chamber_mapping/ChamberMappingSql.h"

#include <QFile>
#include <QRegularExpression>

#include <cmath>
#include <mutex>

// Resources of a static library are registered on first use.
static void initChamberMappingResources()
{
    Q_INIT_RESOURCE(chamber_mapping_sql);
}

namespace chambermapping {

namespace {

ConversionError notAnInteger(const QString& text)
{
    return ConversionError(QStringLiteral("'%1' não é um valor inteiro válido").arg(text));
}

}  // namespace

QStringList storedSqlNames()
{
    return {QStringLiteral("Q_LinhaProducao"), QStringLiteral("Q_Relatorio"),
            QStringLiteral("Q_Classificado"), QStringLiteral("Q_Resumo"),
            QStringLiteral("Q_Lotes"), QStringLiteral("Q_Legenda"),
            QStringLiteral("Q_LegendaAnomallias"), QStringLiteral("Q_ConformePara")};
}

QStringList storedSqlLines(const QString& name)
{
    static std::once_flag once;
    std::call_once(once, initChamberMappingResources);

    QFile file(QStringLiteral(":/chamber_mapping/sql/%1.sql").arg(name));
    if (!storedSqlNames().contains(name) || !file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Texto SQL não encontrado: %1").arg(name).toStdString());
    QString text = QString::fromUtf8(file.readAll());
    text.remove(QLatin1Char('\r'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

qint32 toInteger(const QString& text)
{
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = text.trimmed();
    if (!wholeNumber.match(t).hasMatch())
        throw notAnInteger(text);
    bool ok = false;
    const qint32 v = t.toInt(&ok, 10);
    if (!ok)  // out of range
        throw notAnInteger(text);
    return v;
}

qint64 integerValue(const QVariant& value)
{
    if (value.isNull())
        throw notAnInteger(QString());
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toLongLong();
    case QMetaType::ULongLong: {
        const qulonglong u = value.toULongLong();
        if (u > qulonglong(std::numeric_limits<qint64>::max()))
            throw notAnInteger(value.toString());
        return qint64(u);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // 2^63 is the first double that does not fit.
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) >= 9223372036854775808.0)
            throw notAnInteger(value.toString());
        return qint64(d);
    }
    default:
        return toInteger(value.toString());
    }
}

QString joinIntegers(const QList<qint64>& values, const QString& separator)
{
    QStringList parts;
    parts.reserve(values.size());
    for (qint64 v : values)
        parts << QString::number(v);
    return parts.join(separator);
}

QList<qint64> integerLines(const QStringList& lines)
{
    QList<qint64> values;
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        values << toInteger(line);
    }
    return values;
}

QString chamberCodeList(const QStringList& memoLines)
{
    return joinIntegers(integerLines(memoLines), QStringLiteral(","));
}

QString sqlStringLiteral(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString sqlNumberText(double value)
{
    if (!std::isfinite(value))
        throw std::invalid_argument("código numérico inválido");
    if (value == std::trunc(value) && std::fabs(value) < 9.0e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 17);  // C locale: '.' as decimal point
}

QString shortDateText(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QStringList destinationLookupSql()
{
    return {
        QStringLiteral("select 0 SEL,"),
        QStringLiteral("       d.sigla \"Destino\","),
        QStringLiteral("       d.descricao \"Descrição\","),
        QStringLiteral("       d.ativo"),
        QStringLiteral("  from zolta_pec.destino_abate d"),
        QStringLiteral(" where d.tipo_destino = 'P'"),
        QStringLiteral("   and not exists (select 1 from zolta.clausula_in c where c.chave = 3 and c.caracter = d.sigla)"),
        QStringLiteral(" order by prioridade"),
    };
}

namespace {

struct CompanyAndDay {
    QString company;  // a number
    QString date;     // a quoted 'dd/mm/yyyy'
};

// The two values the day's lookup statements carry as literals.
CompanyAndDay companyAndDayLiterals(double companyCode, const QDate& slaughterDate)
{
    return {sqlNumberText(companyCode), sqlStringLiteral(shortDateText(slaughterDate))};
}

}  // namespace

QStringList chamberLookupSql(double companyCode, const QDate& slaughterDate)
{
    const auto [company, date] = companyAndDayLiterals(companyCode, slaughterDate);
    return {
        QStringLiteral("SELECT 0 SEL,"),
        QStringLiteral("       C.CODIGO_CAMARA \"Código\","),
        QStringLiteral("       C.DESCRICAO \"Descrição\","),
        QStringLiteral("       C.ATIVO"),
        QStringLiteral("  FROM ZOLTA_MAT.CAMARA C"),
        QStringLiteral(" WHERE C.TIPO_CAMARA = 'C'"),
        QStringLiteral("   AND C.CODIGO_CAMARA NOT IN (SELECT NUMERO FROM ZOLTA.CLAUSULA_IN C WHERE C.CHAVE = 1)"),
        QStringLiteral("   AND EXISTS (SELECT 1"),
        QStringLiteral("                 FROM ZOLTA_MAT.ENDERECO_ALMOXARIFADO E,"),
        QStringLiteral("                      ZOLTA_MAT.ALMOXARIFADO A"),
        QStringLiteral("                WHERE E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO"),
        QStringLiteral("                  AND A.CODIGO_EMPRESA = ") + company,
        QStringLiteral("                  AND E.ID_CAMARA = C.ID_CAMARA)"),
        QStringLiteral("   AND EXISTS (SELECT 1"),
        QStringLiteral("                 FROM ZOLTA_PEC.HISTORICO_ABERTURA_CAMARA H"),
        QStringLiteral("                WHERE H.ID_CAMARA = C.ID_CAMARA"),
        QStringLiteral("                  AND H.DATA_ABATE = ") + date + QLatin1Char(')'),
        QStringLiteral(" ORDER BY C.CODIGO_CAMARA ASC"),
    };
}

QStringList lotLookupSql(double companyCode, const QDate& slaughterDate)
{
    const auto [company, date] = companyAndDayLiterals(companyCode, slaughterDate);
    return {
        QStringLiteral("select 0 SEL,"),
        QStringLiteral("       l.sequencia \"Sequência\","),
        QStringLiteral("       '( '||l.sequencia||' )'||zolta_pec.pkg_lote_abate.nome_pecuarista_lote(l.id_lote_abate)||' - '||zolta_pec.pkg_lote_abate.propriedade_rural_lote(l.id_lote_abate) \"Propriedade Rural\""),
        QStringLiteral("  from zolta_pec.lote_abate l,"),
        QStringLiteral("       zolta_pec.ordem_compra_gado o"),
        QStringLiteral(" where l.id_ordem_compra_gado = o.id_ordem_compra_gado"),
        QStringLiteral("   and o.codigo_empresa = ") + company,
        QStringLiteral("   and l.data = ") + date,
        QStringLiteral("   and not exists (select 1 from zolta.clausula_in c where c.chave = 4 and c.numero = l.sequencia)"),
        QStringLiteral(" order by l.sequencia"),
    };
}

QStringList companyParametersSql(bool withHalfSwitch)
{
    return {
        withHalfSwitch ? QStringLiteral("select data_emissao_relatorio, utiliza_desclassificacao_banda")
                       : QStringLiteral("select data_emissao_relatorio"),
        QStringLiteral("  from zolta_pec.parametros"),
        QStringLiteral("  where codigo_empresa = :codigo_empresa"),
    };
}

TooManyChambers::TooManyChambers(qsizetype count)
    : platform::UserError(QStringLiteral("O relatório abrange %1 câmaras, e o banco de dados aceita no máximo %2 "
                                         "numa lista. Escolha até %2 câmaras no filtro \"Câmaras\" e gere o "
                                         "relatório em partes. (ORA-01795)")
                              .arg(count)
                              .arg(kMaxInListValues))
{
}

QStringList narrowDetailToChambers(const QStringList& designLines, const QList<qint64>& chamberIds)
{
    if (chamberIds.isEmpty())
        throw std::invalid_argument("lista de câmaras vazia");
    if (chamberIds.size() > kMaxInListValues)
        throw TooManyChambers(chamberIds.size());
    const QString inList = QStringLiteral(" IN (") + joinIntegers(chamberIds, QStringLiteral(",")) + QLatin1Char(')');
    QString text = designLines.join(QLatin1Char('\n'));
    text.replace(QStringLiteral(" = :ID_CAMARA"), inList, Qt::CaseInsensitive);
    return text.split(QLatin1Char('\n'));
}

QString summaryChamberCondition(const QString& chamberList)
{
    const qsizetype codes = chamberList.count(QLatin1Char(',')) + 1;
    if (codes > kMaxInListValues)
        throw TooManyChambers(codes);
    return QStringLiteral(" AND C.CODIGO_CAMARA IN ( ") + chamberList + QStringLiteral(" ) ");
}

}  // namespace chambermapping
