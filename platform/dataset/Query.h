#pragma once
#include "Connection.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QVariant>

namespace dataset {

enum class ParamType { Unknown, Float, Integer, Date, DateTime, String, Blob };

// A named parameter of a query. Names compare ignoring case.
class Param {
public:
    explicit Param(QString name = {}) : name_(std::move(name)) {}
    const QString& name() const { return name_; }
    ParamType type() const { return type_; }
    const QVariant& value() const { return value_; }
    bool isNull() const { return value_.isNull(); }

    void setAsFloat(double v);
    void setAsInteger(qint32 v);
    void setAsDate(const QDate& v);
    void setAsDateTime(const QDateTime& v);
    void setAsString(const QString& v);
    void setValue(const QVariant& v);  // type taken from the variant
    void clear();                      // NULL, keeps the type
    // False until a value (NULL included) was given; running a statement with
    // such a parameter is an error rather than a silent NULL.
    bool isAssigned() const { return assigned_; }

private:
    QString name_;
    ParamType type_ = ParamType::Unknown;
    QVariant value_;
    bool assigned_ = false;
};

// A statement held as lines of text, with named parameters (:NAME) taken from
// the text (never from inside string literals or comments).
class Query {
public:
    explicit Query(Connection* connection = nullptr);
    void setConnection(Connection* connection);
    Connection* connection() const;

    // The text, line by line. Changing it keeps the values of parameters whose
    // names are still present.
    const QStringList& sql() const;
    void setSql(const QStringList& lines);
    void setSqlText(const QString& text);  // split at line breaks
    void clearSql();
    void addLine(const QString& line);
    QString sqlText() const;  // lines joined with "\n"

    QStringList paramNames() const;           // in order of first appearance
    Param& paramByName(const QString& name);  // ignoring case; throws DatabaseError if absent
    Param* findParam(const QString& name);

    // The values the statement would be sent now, in order of first appearance;
    // throws DatabaseError for a parameter that was never given a value.
    BoundParams boundParams() const;

    ResultSet open();  // runs a statement that returns rows
    void open(RowSink& sink);  // same, handing the rows to `sink` as they arrive
    int execute();     // runs a statement without rows; returns rows affected

private:
    void refreshParams();

    Connection* connection_ = nullptr;
    QStringList lines_;
    std::vector<Param> params_;
};

}  // namespace dataset
