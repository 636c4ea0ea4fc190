#pragma once
// The destination and lot memos turned into what a run needs: the values
// for the scratch-table key, the 0/1 filter flag bound beside it, and the
// filter text printed in the report header.

#include <QList>
#include <QString>
#include <QStringList>

namespace chambermapping {

inline const QString kAllFeminine = QStringLiteral("<Todas>");  // destinations, chambers, lots in print
inline const QString kAllMasculine = QStringLiteral("<Todos>");  // the lots label on screen

struct DestinationFilter {
    QStringList values;  // key 3, each line as typed (blanks kept)
    qint16 flag = 0;     // :filtrarProcedencia
    QString headerText;  // values joined by ", ", or "<Todas>"
};

struct LotFilter {
    QList<qint64> values;  // key 4, each line as an integer
    qint16 flag = 0;       // :FILTRARLOTE
    QString headerText;    // lines as typed joined by ", ", or "<Todas>"
};

// Lines empty once trimmed are skipped.
DestinationFilter destinationFilter(const QStringList& memoLines);

// Throws ConversionError at the first line that is not a whole number.
LotFilter lotFilter(const QStringList& memoLines);

// The state label beside a memo: the placeholder when the memo's whole text
// is empty once trimmed, else the empty text.
QString memoStateText(const QString& memoText, const QString& placeholder);

}  // namespace chambermapping
