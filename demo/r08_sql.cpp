// r08-sql: runs one Oracle-dialect statement on a demo database through the
// library's connection code and prints the result as tab-separated text, each
// row as it comes.
#include "data/ConfiguracaoImplantacao.h"
#include "data/HostSchemas.h"
#include "demo/HostRoutines.h"
#include "platform/dataset/Connection.h"
#include "platform/io/StandardStreams.h"
#include "platform/dataset/RowSink.h"
#include "platform/UserError.h"
#include "platform/oracle_sqlite/SqliteOraDialect.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

constexpr const char* kUsage =
    "uso: r08-sql --db ARQUIVO [--company N] [--bind NOME=VALOR ...] [--] \"COMANDO\"\n"
    "Depois de --, o que vem é o comando, mesmo que comece por \"--\" (um comentário).\n"
    "VALOR: número, data dd/mm/aaaa [hh:mm:ss], NULL, ou texto.\n"
    "Com R08_ROLE_PASSWORD definida, a sessão habilita o papel ZOLTA_USER como a biblioteca.\n";

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Bind values: numbers go as floating point and dates as date-times, as the
// library binds them; NULL is a null; anything else is text.
QVariant bindValue(const QString& text)
{
    if (text.compare("NULL", Qt::CaseInsensitive) == 0)
        return QVariant();
    bool number = false;
    const double value = text.toDouble(&number);
    if (number)
        return value;
    for (const char* format : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy"}) {
        const QDateTime when = QDateTime::fromString(text, QString::fromLatin1(format));
        if (when.isValid())
            return when;
    }
    return text;
}

QString cellText(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString("dd/MM/yyyy HH:mm:ss");
    case QMetaType::QDate:
        return value.toDate().toString("dd/MM/yyyy") + " 00:00:00";
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QByteArray:
        return QString("<BLOB %1 bytes>").arg(value.toByteArray().size());
    default: {
        // One row per line: tabs and line breaks inside a value are escaped.
        QString text = value.toString();
        text.replace('\\', "\\\\").replace('\t', "\\t").replace('\n', "\\n").replace('\r', "\\r");
        return text;
    }
    }
}

// Prints each row as soon as the database hands it over, so a long result
// shows from its first row and is never held whole in memory.
class RowPrinter : public dataset::RowSink {
public:
    explicit RowPrinter(QTextStream& out) : out_(out) {}

    void begin(const QVector<dataset::ColumnInfo>& columns) override
    {
        // A retry after a lost link starts over; rows already printed cannot be taken back.
        if (rows_ > 0)
            throw platform::UserError(QStringLiteral(
                "a conexão caiu depois de %1 linhas; as linhas acima estão incompletas, rode o comando de novo")
                                          .arg(rows_));
        QStringList header;
        for (const dataset::ColumnInfo& column : columns)
            header << column.name;
        out_ << header.join('\t') << '\n';
        out_.flush();
    }
    void addValue(int column, const QVariant& value) override
    {
        if (column > 0)
            out_ << '\t';
        out_ << cellText(value);
    }
    void endRow() override
    {
        out_ << '\n';
        ++rows_;
        if (rows_ % 256 == 0)
            out_.flush();
    }
    void end() override { out_.flush(); }

private:
    QTextStream& out_;
    qint64 rows_ = 0;
};

bool returnsRows(const QString& statement)
{
    static const QRegularExpression leading(R"(^\s*(?:(?:--[^\n]*\n|/\*.*?\*/)\s*)*(\w+))",
                                            QRegularExpression::DotMatchesEverythingOption);
    const QString word = leading.match(statement).captured(1).toUpper();
    return word == "SELECT" || word == "WITH";
}

}  // namespace

int main(int argc, char** argv)
{
    io::reserveClosedStandardStreams();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QString database;
    QString company;
    QString statement;
    dataset::BoundParams params;
    try {
        const QStringList args = app.arguments();
        QStringList seen;
        bool optionsEnded = false;
        for (int i = 1; i < args.size(); ++i) {
            const QString& arg = args[i];
            if (optionsEnded || (!arg.startsWith("--") && arg != "-h")) {
                if (!statement.isEmpty())
                    throw UsageError("informe um único comando (entre aspas)");
                statement = arg;
                continue;
            }
            if (arg == "--") {
                optionsEnded = true;
                continue;
            }
            if (arg == "--help" || arg == "-h") {
                out << kUsage;
                return 0;
            }
            if (arg == "--db" || arg == "--company" || arg == "--bind") {
                // --bind names one parameter each time; the others take one value.
                if (arg != "--bind" && seen.contains(arg))
                    throw UsageError("opção repetida: " + arg.toStdString());
                seen << arg;
                if (i + 1 >= args.size())
                    throw UsageError("falta o valor de " + arg.toStdString());
                const QString value = args[++i];
                if (arg == "--db") {
                    database = value;
                } else if (arg == "--company") {
                    bool ok = false;
                    value.toDouble(&ok);
                    if (!ok)
                        throw UsageError("empresa inválida: " + value.toStdString());
                    company = value;
                } else {
                    const qsizetype eq = value.indexOf('=');
                    if (eq <= 0)
                        throw UsageError("use --bind NOME=VALOR: " + value.toStdString());
                    QString name = value.left(eq);
                    if (name.startsWith(':'))
                        name.remove(0, 1);
                    for (const auto& p : params)
                        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
                            throw UsageError("parâmetro repetido: " + name.toStdString());
                    params.push_back({name, bindValue(value.mid(eq + 1))});
                }
            } else {
                throw UsageError("opção desconhecida: " + arg.toStdString());
            }
        }
        if (database.isEmpty())
            throw UsageError("informe o banco com --db");
        if (statement.trimmed().isEmpty())
            throw UsageError("informe o comando");
        // Opening a missing file would create an empty database.
        if (!QFileInfo(database).isFile()) {
            err << "r08-sql: banco não encontrado: " << database << "\n";
            return 1;
        }
    } catch (const UsageError& e) {
        err << "r08-sql: " << QString::fromStdString(e.what()) << "\n" << kUsage;
        return 2;
    }

    try {
        oraclesqlite::registerDriver("SQLiteOra", hostSchemaNames(), {demo::installHostDatabase});
        dataset::Connection connection;
        connection.setDriverName("SQLiteOra");
        connection.setDatabase(database);
        const QByteArray rolePassword = qgetenv("R08_ROLE_PASSWORD");
        // The session as the library prepares it after connecting.
        connection.setAfterConnect([&](dataset::Connection& c) {
            // Written as the library writes it: a password can only ever be a password.
            if (!rolePassword.isEmpty())
                c.execute(ComandoSetRole(QString::fromUtf8(rolePassword)), {});
            c.execute("BEGIN ZOLTA.SET_NLS_PARAMETERS; END;", {});
            c.execute("BEGIN ZOLTA.PKG_ZOLTA.SET_EMPRESA(:empresa); END;",
                      {{"empresa", company.isEmpty() ? 0.0 : company.toDouble()}});
        });
        connection.open();

        if (!returnsRows(statement)) {
            const int affected = connection.execute(statement, params);
            out << affected << (affected == 1 ? " linha afetada\n" : " linhas afetadas\n");
            return 0;
        }
        RowPrinter printer(out);
        connection.select(statement, params, printer);
    } catch (const platform::UserError& e) {
        out.flush();
        err << "r08-sql: " << e.message() << "\n";
        return 1;
    } catch (const std::exception& e) {
        out.flush();
        err << "r08-sql: " << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
    return 0;
}
