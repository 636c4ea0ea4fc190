#pragma once
// The small database routines shared by the report window and the library's
// entry code. Every database routine runs its own temporary statement on
// Global_Library->DBXConnection and releases it on every path.
#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QVariant>
#include <optional>

namespace dataset { class Query; }

// The current company's logo (column LOGOTIPO of ZOLTA_FIS.EMPRESA), or nothing:
// a missing row, a null column, an unreadable picture or any database error
// all give nothing, never an error.
std::optional<QImage> GetLogotipoEmpresa();

// The database server's current date and time. Errors propagate.
QDateTime GetDataHoraServidor();
// The same instant as a count of days since 30/12/1899, the fraction being the time of day.
double GetDataHoraServidorDias();

// Empties the value list of one key in ZOLTA.CLAUSULA_IN. Errors propagate.
void DeleteClausulaIn(qint32 chave);

// Adds one value under a key to ZOLTA.CLAUSULA_IN, into NUMERO, DATA or CARACTER
// by the value's type; any other type raises "Tipo de dado inválido!" before
// anything runs. Errors propagate.
void InsertClausulaIn(qint32 chave, const QVariant& valor);

// Rewrites the value list of one key: its rows are deleted and the values
// inserted (as InsertClausulaIn would) through one prepared statement per
// value column, all in one transaction, so a failure leaves the key's rows as
// they were. Every value's type is checked before anything runs. With
// `pularFalhas` a value whose insert fails is left out and the rest are written.
void GravarClausulaIn(qint32 chave, const QVariantList& valores, bool pularFalhas = false);

// Replaces a marker in every line of a query's SQL text, line by line (a marker
// split across two lines is not found).
void ReplaceInSQL(dataset::Query& query, const QString& marcador, const QString& substituto);

// Replaces every occurrence (exact case) of `procurado` in `texto`; replaced text
// is never searched again. An empty `procurado` returns `texto` unchanged.
QString ReplaceAllText(const QString& texto, const QString& procurado, const QString& substituto);

// --- pieces of the routines above, exposed for callers and tests ---

// The value-list column chosen for a value's type: "NUMERO", "DATA", "CARACTER",
// or nothing for a type the scratch table does not take.
std::optional<QString> ColunaClausulaIn(const QVariant& valor);

// The bitmap bytes of a logo column: the 8-byte graphic header (count 1, type
// 0x0100, length = total - 8, little-endian) is skipped when present.
QByteArray BytesBitmapLogotipo(const QByteArray& coluna);
// A Windows bitmap read from a logo column (header rule above), or nothing.
std::optional<QImage> CarregarBitmapLogotipo(const QByteArray& coluna);

// Days since 30/12/1899 (the fraction is the time of day) and back, local time.
double DateTimeParaDias(const QDateTime& momento);
QDateTime DiasParaDateTime(double dias);
