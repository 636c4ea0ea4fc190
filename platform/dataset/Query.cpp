#include "Query.h"

#include "DatabaseError.h"
#include "SqlParams.h"

namespace dataset {

void Param::setAsFloat(double v) {
    type_ = ParamType::Float;
    value_ = v;
    assigned_ = true;
}

void Param::setAsInteger(qint32 v) {
    type_ = ParamType::Integer;
    value_ = v;
    assigned_ = true;
}

void Param::setAsDate(const QDate& v) {
    type_ = ParamType::Date;
    value_ = v.isValid() ? QVariant(v) : QVariant(QMetaType::fromType<QDate>());
    assigned_ = true;
}

void Param::setAsDateTime(const QDateTime& v) {
    type_ = ParamType::DateTime;
    value_ = v.isValid() ? QVariant(v) : QVariant(QMetaType::fromType<QDateTime>());
    assigned_ = true;
}

void Param::setAsString(const QString& v) {
    type_ = ParamType::String;
    value_ = v;
    assigned_ = true;
}

void Param::setValue(const QVariant& v) {
    assigned_ = true;
    if (!v.isValid()) {
        value_ = QVariant();
        return;
    }
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        type_ = ParamType::Float;
        value_ = v.isNull() ? QVariant(QMetaType::fromType<double>()) : QVariant(v.toDouble());
        return;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        type_ = ParamType::Integer;
        value_ = v.isNull() ? QVariant(QMetaType::fromType<int>()) : QVariant(v.toInt());
        return;
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        type_ = ParamType::Integer;
        value_ = v.isNull() ? QVariant(QMetaType::fromType<qlonglong>()) : QVariant(v.toLongLong());
        return;
    case QMetaType::Bool:
        type_ = ParamType::Integer;
        value_ = v.isNull() ? QVariant(QMetaType::fromType<int>()) : QVariant(v.toBool() ? 1 : 0);
        return;
    case QMetaType::QDate:
        type_ = ParamType::Date;
        break;
    case QMetaType::QDateTime:
        type_ = ParamType::DateTime;
        break;
    case QMetaType::QByteArray:
        type_ = ParamType::Blob;
        break;
    default:
        type_ = ParamType::String;
        value_ = v.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(v.toString());
        return;
    }
    value_ = v;
}

void Param::clear() {
    assigned_ = true;
    switch (type_) {
    case ParamType::Float: value_ = QVariant(QMetaType::fromType<double>()); break;
    case ParamType::Integer: value_ = QVariant(QMetaType::fromType<int>()); break;
    case ParamType::Date: value_ = QVariant(QMetaType::fromType<QDate>()); break;
    case ParamType::DateTime: value_ = QVariant(QMetaType::fromType<QDateTime>()); break;
    case ParamType::String: value_ = QVariant(QMetaType::fromType<QString>()); break;
    case ParamType::Blob: value_ = QVariant(QMetaType::fromType<QByteArray>()); break;
    case ParamType::Unknown: value_ = QVariant(); break;
    }
}

Query::Query(Connection* connection) : connection_(connection) {}

void Query::setConnection(Connection* connection) { connection_ = connection; }
Connection* Query::connection() const { return connection_; }

const QStringList& Query::sql() const { return lines_; }

void Query::setSql(const QStringList& lines) {
    lines_ = lines;
    refreshParams();
}

void Query::setSqlText(const QString& text) {
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    setSql(normalized.split(u'\n'));
}

void Query::clearSql() {
    lines_.clear();
    refreshParams();
}

void Query::addLine(const QString& line) {
    lines_.append(line);
    refreshParams();
}

QString Query::sqlText() const { return lines_.join(u'\n'); }

QStringList Query::paramNames() const {
    QStringList names;
    names.reserve(qsizetype(params_.size()));
    for (const Param& p : params_)
        names.append(p.name());
    return names;
}

Param* Query::findParam(const QString& name) {
    for (Param& p : params_)
        if (p.name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

Param& Query::paramByName(const QString& name) {
    if (Param* p = findParam(name))
        return *p;
    throw DatabaseError(QStringLiteral("Parâmetro \"%1\" não encontrado").arg(name));
}

void Query::refreshParams() {
    std::vector<Param> next;
    for (const QString& name : scanParamNames(sqlText())) {
        if (Param* old = findParam(name))
            next.push_back(*old);
        else
            next.emplace_back(name);
    }
    params_ = std::move(next);
}

BoundParams Query::boundParams() const {
    BoundParams out;
    out.reserve(params_.size());
    for (const Param& p : params_) {
        if (!p.isAssigned())
            throw DatabaseError(QStringLiteral("O parâmetro \"%1\" não recebeu valor").arg(p.name()));
        out.push_back({p.name(), p.value()});
    }
    return out;
}

namespace {
Connection& require(Connection* connection) {
    if (!connection)
        throw DatabaseError(QStringLiteral("Consulta sem conexão com o banco de dados"));
    return *connection;
}
}  // namespace

ResultSet Query::open() {
    ResultSetSink sink;
    open(sink);
    return std::move(sink.result);
}

void Query::open(RowSink& sink) { require(connection_).select(sqlText(), boundParams(), sink); }

int Query::execute() { return require(connection_).execute(sqlText(), boundParams()); }

}  // namespace dataset
